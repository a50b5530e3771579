// Access's number functions and conversions. Whole-number conversions round
// half to even and refuse what does not fit; a Null gives Null where Access's
// function passes it on and is refused where Access refuses it. Texts of
// numbers that Access would write in exponent form are refused, as is a half
// that is only nearly one in binary (Round(2.675, 2)).

#include "reader/functions/arguments.h"
#include "reader/functions/function_table.h"
#include "reader/values/number_text.h"

#include <sqlite3.h>

#include <cmath>
#include <limits>

namespace zarn::reader {
namespace {

void resultNumber(sqlite3_context* ctx, const Number& n) {
    if (n.integer)
        sqlite3_result_int64(ctx, n.i);
    else
        sqlite3_result_double(ctx, n.d);
}

// Int (down) and Fix (toward zero); Null gives Null.
template <bool down> void wholePart(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNullValue(argv[0])) return sqlite3_result_null(ctx);
    Number n;
    if (!numberOf(ctx, argv[0], down ? "Int" : "Fix", n)) return;
    if (!n.integer) n.d = down ? std::floor(n.d) : std::trunc(n.d);
    resultNumber(ctx, n);
}

void absolute(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNullValue(argv[0])) return sqlite3_result_null(ctx);
    Number n;
    if (!numberOf(ctx, argv[0], "Abs", n)) return;
    if (n.integer) {
        if (n.i == std::numeric_limits<std::int64_t>::min())
            return failWith(ctx, "Abs", "overflow");
        n.i = n.i < 0 ? -n.i : n.i;
    } else {
        n.d = std::fabs(n.d);
    }
    resultNumber(ctx, n);
}

void sign(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNullValue(argv[0])) return failWith(ctx, "Sgn", "a Null where a number is needed");
    Number n;
    if (!numberOf(ctx, argv[0], "Sgn", n)) return;
    const double v = n.value();
    sqlite3_result_int(ctx, v > 0 ? 1 : v < 0 ? -1 : 0);
}

void squareRoot(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNullValue(argv[0])) return failWith(ctx, "Sqr", "a Null where a number is needed");
    Number n;
    if (!numberOf(ctx, argv[0], "Sqr", n)) return;
    if (n.value() < 0) return failWith(ctx, "Sqr", "a negative number");
    sqlite3_result_double(ctx, std::sqrt(n.value()));
}

// Round(x[, places]): half to even at the given decimal place.
void roundFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    std::int64_t places = 0;
    if (argc == 2) {
        if (isNullValue(argv[1])) return failWith(ctx, "Round", "a Null number of places");
        if (!longOf(ctx, argv[1], "Round", places)) return;
        if (places < 0 || places > 15) return failWith(ctx, "Round", "places outside 0 to 15");
    }
    if (isNullValue(argv[0])) return failWith(ctx, "Round", "a Null where a number is needed");
    Number n;
    if (!numberOf(ctx, argv[0], "Round", n)) return;
    if (n.integer) return resultNumber(ctx, n);
    const double scale = std::pow(10.0, static_cast<double>(places));
    const double scaled = n.d * scale;
    if (!std::isfinite(scaled)) return failWith(ctx, "Round", "overflow");
    if (std::fabs(scaled) >= 4503599627370496.0) return resultNumber(ctx, n); // no fraction left
    // A half is rounded to even only when it is one exactly: the product
    // must have lost nothing (1.2345 * 1000 comes out as 1234.5, though
    // 1.2345 is a little less).
    const double fraction = std::fabs(scaled - std::trunc(scaled));
    const bool exact = std::fma(n.d, scale, -scaled) == 0;
    if ((fraction == 0.5 && !exact) || (fraction != 0.5 && std::fabs(fraction - 0.5) < 1e-9))
        return failWith(ctx, "Round", "a value only nearly halfway in binary");
    sqlite3_result_double(ctx, std::nearbyint(scaled) / scale);
}

// CInt and CLng: half to even, within an Integer's or a Long's range.
template <std::int64_t low, std::int64_t high>
void toWhole(sqlite3_context* ctx, int, sqlite3_value** argv) {
    constexpr const char* what = high == 32767 ? "CInt" : "CLng";
    if (isNullValue(argv[0])) return failWith(ctx, what, "a Null where a number is needed");
    Number n;
    if (!numberOf(ctx, argv[0], what, n)) return;
    const double r = n.integer ? static_cast<double>(n.i) : std::nearbyint(n.d);
    if (!(r >= static_cast<double>(low) && r <= static_cast<double>(high)))
        return failWith(ctx, what, "overflow");
    sqlite3_result_int64(ctx, static_cast<std::int64_t>(r));
}

void toDouble(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNullValue(argv[0])) return failWith(ctx, "CDbl", "a Null where a number is needed");
    Number n;
    if (!numberOf(ctx, argv[0], "CDbl", n)) return;
    sqlite3_result_double(ctx, n.value());
}

// CBool: not zero is True (-1).
void toBool(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNullValue(argv[0])) return failWith(ctx, "CBool", "a Null where a value is needed");
    Number n;
    if (!numberOf(ctx, argv[0], "CBool", n)) return;
    resultYesNo(ctx, n.value() != 0);
}

// A number as CStr and Str write it: digits with '.', where Access would
// not switch to an exponent form.
bool numberText(sqlite3_context* ctx, const Number& n, std::string_view what, std::string& out) {
    if (n.integer) {
        out = displayInteger(n.i);
        return true;
    }
    const double a = std::fabs(n.d);
    if (a != 0 && (a < 0.01 || a >= 1e15)) {
        failWith(ctx, what, "a number Access may write with an exponent");
        return false;
    }
    out = displayDouble(n.d);
    return true;
}

void toText(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNullValue(argv[0])) return failWith(ctx, "CStr", "a Null where a value is needed");
    if (auto marked = markedText(argv[0])) return resultText(ctx, *marked);
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
        std::string s;
        if (!textOf(ctx, argv[0], "CStr", s)) return;
        return resultText(ctx, s);
    }
    Number n;
    std::string s;
    if (!numberOf(ctx, argv[0], "CStr", n) || !numberText(ctx, n, "CStr", s)) return;
    resultText(ctx, s);
}

// Str: a number's text with a space where a sign would be, and no 0 before
// the decimal point (" .5"); a Yes/No its word, as CStr gives it ("True",
// no space).
void strFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNullValue(argv[0])) return failWith(ctx, "Str", "a Null where a number is needed");
    if (isYesNo(argv[0])) return resultText(ctx, *markedText(argv[0]));
    Number n;
    std::string s;
    if (!numberOf(ctx, argv[0], "Str", n) || !numberText(ctx, n, "Str", s)) return;
    const bool negative = s.front() == '-';
    if (negative) s.erase(0, 1);
    if (s.starts_with("0.")) s.erase(0, 1);
    resultText(ctx, (negative ? "-" : " ") + s);
}

// Val: the number at the start of a text, spaces anywhere skipped; 0 when
// there is none. Forms whose reading is not certain here (&H, &O, exponents,
// type marks) are refused.
void valFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNullValue(argv[0])) return failWith(ctx, "Val", "a Null where a text is needed");
    std::string s;
    if (!textOf(ctx, argv[0], "Val", s)) return;
    std::string digits;
    bool point = false, any = false;
    std::size_t i = 0;
    auto skip = [&] {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r'))
            ++i;
    };
    skip();
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
        if (s[i] == '-') digits.push_back('-');
        ++i;
    }
    for (;; ++i) {
        skip();
        if (i >= s.size()) break;
        const char c = s[i];
        if (c >= '0' && c <= '9') {
            digits.push_back(c);
            any = true;
        } else if (c == '.' && !point) {
            digits.push_back(c);
            point = true;
        } else {
            if (std::string_view("eEdD&%!#@^").find(c) != std::string_view::npos)
                return failWith(ctx, "Val", "a form of number not supported here");
            break;
        }
    }
    if (!any) return sqlite3_result_double(ctx, 0.0);
    sqlite3_result_double(ctx, std::strtod(digits.c_str(), nullptr));
}

constexpr AccessFunction kNumberFunctions[] = {
    {{"Int", "zarn_int", 1, 1, Gives::Varies}, wholePart<true>},
    {{"Fix", "zarn_fix", 1, 1, Gives::Varies}, wholePart<false>},
    {{"Abs", "zarn_abs", 1, 1, Gives::Varies}, absolute},
    {{"Sgn", "zarn_sgn", 1, 1, Gives::Number}, sign},
    {{"Sqr", "zarn_sqr", 1, 1, Gives::Number}, squareRoot},
    {{"Round", "zarn_round", 1, 2, Gives::Varies}, roundFunction},
    {{"CInt", "zarn_cint", 1, 1, Gives::Number}, toWhole<-32768, 32767>},
    {{"CLng", "zarn_clng", 1, 1, Gives::Number}, toWhole<-2147483648LL, 2147483647>},
    {{"CDbl", "zarn_cdbl", 1, 1, Gives::Number}, toDouble},
    {{"CBool", "zarn_cbool", 1, 1, Gives::Varies}, toBool},
    {{"CStr", "zarn_cstr", 1, 1, Gives::Text}, toText},
    {{"Str", "zarn_str", 1, 1, Gives::Text}, strFunction},
    {{"Val", "zarn_val", 1, 1, Gives::Number}, valFunction},
};

} // namespace

std::span<const AccessFunction> numberFunctions() {
    return kNumberFunctions;
}

} // namespace zarn::reader
