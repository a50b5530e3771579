// Format(value[, format[, firstday[, firstweek]]]): a value's text by a
// named or a custom format (the week settings as DatePart reads them), in
// the English (United States) settings. Null gives Null; a format or a
// value this program does not read with certainty is refused by name.

#include "reader/values/format.h"

#include "core/ascii_case.h"
#include "reader/functions/arguments.h"
#include "reader/functions/function_table.h"
#include "reader/values/number_text.h"

#include <sqlite3.h>

#include <charconv>
#include <cmath>

namespace zarn::reader {
namespace {

const char* const kDateNames[] = {"General Date", "Long Date",   "Medium Date", "Short Date",
                                  "Long Time",    "Medium Time", "Short Time"};

bool isDateName(std::string_view name) {
    for (const char* n : kDateNames)
        if (equalsIgnoringAsciiCase(name, n)) return true;
    return false;
}

// A value as a date for a date format: a date, a text in the kept form, or
// a number (days since 1899-12-30).
bool asDate(sqlite3_value* v, Moment& m) {
    if (markedDate(v, m)) return true;
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_TEXT) return readKeptDate(rawText(v), m);
    if ((type == SQLITE_INTEGER || type == SQLITE_FLOAT) && !isYesNo(v))
        return momentOfSerial(sqlite3_value_double(v), m);
    return false;
}

// A value as a number for a number format: numbers, Yes/No and plain
// decimal texts.
bool asNumber(sqlite3_value* v, double& out) {
    Moment m;
    if (markedDate(v, m)) return false;
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        out = sqlite3_value_double(v);
        return true;
    }
    if (type != SQLITE_TEXT) return false;
    // A plain decimal without an exponent.
    const std::string_view t = rawText(v);
    return t.find_first_of("eE") == std::string_view::npos && plainDecimal(t, out);
}

void formatFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    constexpr std::string_view what = "Format";
    std::string format;
    if (argc >= 2 && !isNullValue(argv[1]) && !textOf(ctx, argv[1], what, format)) return;
    WeekRule weeks;
    if (!weekOptions(ctx, argc, argv, 2, what, weeks)) return;
    std::string out, why;
    if (isNullValue(argv[0])) {
        // Null shows a custom format's section for Null, else stays Null.
        bool shown = false;
        if (format::isTextFormat(format))
            shown = format::textNullSection(format, out, why);
        else if (!isDateName(format) && !format::isNumberName(format) &&
                 !format::isDateFormat(format))
            shown = format::nullSection(format, out, why);
        if (shown) return resultText(ctx, out);
        if (!why.empty())
            return failWith(ctx, what,
                            "the format '" + format.substr(0, 40) + "' is not supported (" + why +
                                ")");
        return sqlite3_result_null(ctx);
    }
    // No format: the value's own text, as CStr gives it; General Number
    // the same of a number.
    const bool general = equalsIgnoringAsciiCase(format, "General Number");
    if (format.empty() || general) {
        double n = 0;
        if (general && !asNumber(argv[0], n))
            return failWith(ctx, what, "General Number of a value that is no number");
        if (general && sqlite3_value_type(argv[0]) == SQLITE_INTEGER && !isYesNo(argv[0]))
            return resultText(ctx, displayInteger(sqlite3_value_int64(argv[0])));
        if (!general) {
            if (!textOf(ctx, argv[0], what, out)) return;
            if (sqlite3_value_type(argv[0]) != SQLITE_FLOAT) return resultText(ctx, out);
            n = sqlite3_value_double(argv[0]);
        }
        const double a = std::fabs(n);
        if (a != 0 && (a < 0.01 || a >= 1e15))
            return failWith(ctx, what, "a number Access may write with an exponent");
        return resultText(ctx, displayDouble(n));
    }
    Moment m;
    double n = 0;
    bool done = false;
    if (isDateName(format)) {
        if (!asDate(argv[0], m))
            return failWith(ctx, what, "a date format of a value that is no date");
        done = format::namedDate(m, format, out, why);
    } else if (format::isNumberName(format)) {
        if (!asNumber(argv[0], n))
            return failWith(ctx, what, "a number format of a value that is no number");
        done = format::namedNumber(n, format, out, why);
    } else if (format::isTextFormat(format)) {
        std::string text;
        if (!textOf(ctx, argv[0], what, text)) return;
        done = format::customText(text, format, out, why);
    } else if (format::isDateFormat(format)) {
        if (!asDate(argv[0], m))
            return failWith(ctx, what, "a date format of a value that is no date");
        done = format::customDate(m, format, out, why, weeks);
    } else {
        if (!asNumber(argv[0], n))
            return failWith(ctx, what, "a number format of a value that is no number");
        done = format::customNumber(n, format, out, why);
    }
    if (!done)
        return failWith(ctx, what,
                        "the format '" + format.substr(0, 40) + "' is not supported" +
                            (why.empty() ? std::string() : " (" + why + ")"));
    resultText(ctx, out);
}

constexpr AccessFunction kFormatFunctions[] = {
    {{"Format", "zarn_format", 1, 4, Gives::Text}, formatFunction},
};

} // namespace

std::span<const AccessFunction> formatFunctions() {
    return kFormatFunctions;
}

std::size_t format::quotedLiteral(std::string_view f, std::size_t at, std::string& out,
                                  std::string& why) {
    const std::size_t close = f.find('"', at + 1);
    if (close == std::string_view::npos) {
        why = "a quoted text without its end";
        return close;
    }
    out += f.substr(at + 1, close - at - 1);
    return close;
}

} // namespace zarn::reader
