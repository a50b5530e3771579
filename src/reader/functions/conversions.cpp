// Access's conversions to Currency, Single and Date, DateValue and
// IsNumeric. A Currency is a whole number of ten-thousandths: CCur scales a
// Double by 10,000 and rounds that half to even, as the automation
// conversion to Currency does, and refuses one too large for its
// ten-thousandths to be kept exactly.

#include "reader/functions/arguments.h"
#include "reader/functions/function_table.h"
#include "reader/query/expression.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace zarn::reader {
namespace {

// 2^53: beyond it a double no longer holds every whole number.
constexpr std::int64_t kExactUnits = std::int64_t{1} << 53;

void toCurrency(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNullValue(argv[0])) return failWith(ctx, "CCur", "a Null where a number is needed");
    Number n;
    if (!numberOf(ctx, argv[0], "CCur", n)) return;
    std::int64_t units = 0;
    if (n.integer) {
        if (n.i > 922337203685477 || n.i < -922337203685477)
            return failWith(ctx, "CCur", "overflow");
        units = n.i * 10000;
    } else if (!currencyUnitsOf(n.d, units)) {
        return failWith(ctx, "CCur", "overflow");
    }
    resultCurrency(ctx, "CCur", units);
}

// CSng: the nearest Single, shown as Access shows a Single, to 7
// significant digits (1 / 3 is 0.3333333); one whose whole part needs more
// is shown with an exponent by Access and is refused.
void toSingle(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNullValue(argv[0])) return failWith(ctx, "CSng", "a Null where a number is needed");
    Number n;
    if (!numberOf(ctx, argv[0], "CSng", n)) return;
    const double v = n.value();
    if (std::fabs(v) > 3.4028234663852886e38) return failWith(ctx, "CSng", "overflow");
    const auto f = static_cast<float>(v);
    char text[48];
    const char* end = std::to_chars(text, text + sizeof text, static_cast<double>(f),
                                    std::chars_format::general, 7)
                          .ptr;
    if (std::find(static_cast<const char*>(text), end, 'e') != end)
        return failWith(ctx, "CSng", "a number Access may write with an exponent");
    double out = 0;
    std::from_chars(text, end, out);
    sqlite3_result_double(ctx, out);
}

// A date from a value: a date itself, a number (days since 1899-12-30), or
// a text in the forms a date literal takes (month first, as the United
// States settings read it) or the kept form.
bool dateFrom(sqlite3_context* ctx, sqlite3_value* v, std::string_view what, Moment& out) {
    if (markedDate(v, out)) return true;
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        if (isYesNo(v)) break;
        if (momentOfSerial(sqlite3_value_double(v), out)) return true;
        failWith(ctx, what, "a date out of range");
        return false;
    case SQLITE_TEXT: {
        const std::string_view t = rawText(v);
        if (readKeptDate(t, out)) return true;
        const std::string kept = t.size() < 40 ? dateLiteralText(t) : std::string();
        if (!kept.empty() && readKeptDate(kept, out)) return true;
        failWith(ctx, what,
                 "the text '" + std::string(t.substr(0, 40)) +
                     "' is no date in the forms read here");
        return false;
    }
    default:
        break;
    }
    failWith(ctx, what, "the value is no date");
    return false;
}

void toDate(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNullValue(argv[0])) return failWith(ctx, "CDate", "a Null where a date is needed");
    Moment m;
    if (!dateFrom(ctx, argv[0], "CDate", m)) return;
    resultDate(ctx, "CDate", m);
}

// DateValue: the date without its time.
void dateValue(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNullValue(argv[0])) return failWith(ctx, "DateValue", "a Null where a date is needed");
    Moment m;
    if (!dateFrom(ctx, argv[0], "DateValue", m)) return;
    resultDate(ctx, "DateValue", Moment{m.day() * 86400});
}

// IsNumeric: numbers and Yes/No are; Null and dates are not; a text is when
// it is a plain decimal. A text with digits in another form ("1,000",
// "$5", "1e3", "&H10") depends on settings and readings not certain here,
// and is refused.
void isNumeric(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Moment m;
    if (isNullValue(argv[0]) || markedDate(argv[0], m)) return resultYesNo(ctx, false);
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER ||
        sqlite3_value_type(argv[0]) == SQLITE_FLOAT)
        return resultYesNo(ctx, true);
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) return resultYesNo(ctx, false);
    const std::string_view t = rawText(argv[0]);
    if (looksLikeDate(t)) return failWith(ctx, "IsNumeric", "a date is not supported here");
    std::string_view s = t;
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    bool digit = false, point = false, plain = true;
    for (; i < s.size(); ++i) {
        if (s[i] >= '0' && s[i] <= '9')
            digit = true;
        else if (s[i] == '.' && !point)
            point = true;
        else
            plain = false;
    }
    if (digit && plain) return resultYesNo(ctx, true);
    const bool anyDigit = t.find_first_of("0123456789") != std::string_view::npos;
    if (anyDigit || t.find('&') != std::string_view::npos)
        return failWith(ctx, "IsNumeric", "a text whose reading as a number is not certain here");
    resultYesNo(ctx, false);
}

constexpr AccessFunction kConversionFunctions[] = {
    {{"CCur", "zarn_ccur", 1, 1, Gives::Currency}, toCurrency},
    {{"CSng", "zarn_csng", 1, 1, Gives::Number}, toSingle},
    {{"CDate", "zarn_cdate", 1, 1, Gives::Date}, toDate},
    {{"DateValue", "zarn_datevalue", 1, 1, Gives::Date}, dateValue},
    {{"IsNumeric", "zarn_isnumeric", 1, 1, Gives::Varies}, isNumeric},
};

} // namespace

bool currencyUnitsOf(double value, std::int64_t& units) {
    const double scaled = value * 10000.0;
    if (!(std::fabs(scaled) < 9.2233720368547758e18)) return false;
    // nearbyint rounds half to even in the default rounding mode.
    units = static_cast<std::int64_t>(std::nearbyint(scaled));
    return true;
}

void resultCurrency(sqlite3_context* ctx, std::string_view what, std::int64_t units) {
    if (units > kExactUnits || units < -kExactUnits)
        return failWith(ctx, what, "a Currency value too large to be kept exactly here");
    // Both are whole and exact: the quotient is the double nearest the
    // decimal, which shows as that decimal.
    sqlite3_result_double(ctx, static_cast<double>(units) / 10000.0);
}

std::span<const AccessFunction> conversionFunctions() {
    return kConversionFunctions;
}

} // namespace zarn::reader
