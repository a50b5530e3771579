#include "reader/functions/registration.h"

#include "reader/functions/arguments.h"
#include "reader/query/expression.h"
#include "reader/values/number_text.h"

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <limits>

namespace zarn::reader {

bool isNullValue(sqlite3_value* v) {
    return sqlite3_value_type(v) == SQLITE_NULL;
}

bool looksLikeDate(std::string_view t) {
    auto shape = [&](std::string_view pattern) {
        if (t.size() != pattern.size()) return false;
        for (std::size_t k = 0; k < t.size(); ++k)
            if (pattern[k] == '9' ? (t[k] < '0' || t[k] > '9') : t[k] != pattern[k]) return false;
        return true;
    };
    return shape("9999-99-99") || shape("9999-99-99 99:99:99") || shape("99:99:99");
}

void failWith(sqlite3_context* ctx, std::string_view what, std::string_view message) {
    const std::string text = std::string(what) + ": " + std::string(message);
    sqlite3_result_error(ctx, text.c_str(), static_cast<int>(text.size()));
}

std::string_view rawText(sqlite3_value* v) {
    return {reinterpret_cast<const char*>(sqlite3_value_text(v)),
            static_cast<std::size_t>(sqlite3_value_bytes(v))};
}

bool plainDecimal(std::string_view s, double& out) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty() || !(std::isdigit(static_cast<unsigned char>(s.front())) || s.front() == '.'))
        return false;
    double value = 0;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), value);
    if (res.ec != std::errc() || res.ptr != s.data() + s.size() || !std::isfinite(value))
        return false;
    out = negative ? -value : value;
    return true;
}

bool numberOf(sqlite3_context* ctx, sqlite3_value* v, std::string_view what, Number& out) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        out = {true, sqlite3_value_int64(v), 0};
        return true;
    case SQLITE_FLOAT:
        out = {false, 0, sqlite3_value_double(v)};
        return true;
    case SQLITE_TEXT: {
        const std::string_view t = rawText(v);
        if (looksLikeDate(t)) {
            failWith(ctx, what, "a date is not supported here");
            return false;
        }
        out = {};
        if (plainDecimal(t, out.d)) return true;
        failWith(ctx, what, "the text '" + std::string(t.substr(0, 40)) + "' is no number");
        return false;
    }
    default:
        failWith(ctx, what, "the value is no number");
        return false;
    }
}

bool longOf(sqlite3_context* ctx, sqlite3_value* v, std::string_view what, std::int64_t& out) {
    Number n;
    if (!numberOf(ctx, v, what, n)) return false;
    // nearbyint rounds half to even in the default rounding mode.
    const double r = n.integer ? static_cast<double>(n.i) : std::nearbyint(n.d);
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) {
        failWith(ctx, what, "overflow");
        return false;
    }
    out = static_cast<std::int64_t>(r);
    return true;
}

bool textOf(sqlite3_context* ctx, sqlite3_value* v, std::string_view what, std::string& out) {
    if (auto marked = markedText(v)) {
        out = std::move(*marked);
        return true;
    }
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        out = displayInteger(sqlite3_value_int64(v));
        return true;
    case SQLITE_FLOAT:
        out = displayDouble(sqlite3_value_double(v));
        return true;
    case SQLITE_TEXT:
        out.assign(rawText(v));
        if (!looksLikeDate(out)) return true;
        failWith(ctx, what, "a date is not supported here");
        return false;
    default:
        failWith(ctx, what, "the value is no text");
        return false;
    }
}

void resultText(sqlite3_context* ctx, const std::string& text) {
    sqlite3_result_text(ctx, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

namespace {

constexpr unsigned kYesNoMark = 'Y';
constexpr unsigned kDateMark = 'D';

} // namespace

bool isYesNo(sqlite3_value* v) {
    return sqlite3_value_type(v) == SQLITE_INTEGER && sqlite3_value_subtype(v) == kYesNoMark;
}

bool markedDate(sqlite3_value* v, Moment& out) {
    return sqlite3_value_type(v) == SQLITE_TEXT && sqlite3_value_subtype(v) == kDateMark &&
           readKeptDate(rawText(v), out);
}

void resultYesNo(sqlite3_context* ctx, bool value) {
    sqlite3_result_int(ctx, value ? -1 : 0);
    sqlite3_result_subtype(ctx, kYesNoMark);
}

void resultDate(sqlite3_context* ctx, std::string_view what, const Moment& m) {
    if (!inDateRange(m)) return failWith(ctx, what, "a date out of range");
    resultText(ctx, keptDateText(m));
    sqlite3_result_subtype(ctx, kDateMark);
}

std::optional<std::string> markedText(sqlite3_value* v) {
    if (isYesNo(v)) return sqlite3_value_int64(v) != 0 ? "True" : "False";
    Moment m;
    if (markedDate(v, m)) return generalDateText(m);
    return std::nullopt;
}

bool dateArgument(sqlite3_context* ctx, sqlite3_value* v, std::string_view what, bool& isNull,
                  Moment& out) {
    isNull = isNullValue(v);
    if (isNull) return false;
    if (sqlite3_value_type(v) == SQLITE_TEXT && readKeptDate(rawText(v), out)) return true;
    failWith(ctx, what, "a value that is no date in the form dates are kept");
    return false;
}

namespace {

// Marks a Yes/No field's value (the translation wraps the fields it knows).
void markYesNo(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) != SQLITE_INTEGER) return sqlite3_result_value(ctx, argv[0]);
    resultYesNo(ctx, sqlite3_value_int64(argv[0]) != 0);
}

// Marks a date field's value or a date literal.
void markDate(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Moment m;
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT || !readKeptDate(rawText(argv[0]), m))
        return sqlite3_result_value(ctx, argv[0]);
    resultDate(ctx, "a date", m);
}

// +: two texts join; otherwise both are numbers and add. Null gives Null.
void addFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNullValue(argv[0]) || isNullValue(argv[1])) return sqlite3_result_null(ctx);
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT && sqlite3_value_type(argv[1]) == SQLITE_TEXT) {
        std::string a, b;
        if (!textOf(ctx, argv[0], "+", a) || !textOf(ctx, argv[1], "+", b)) return;
        return resultText(ctx, a + b);
    }
    Number a, b;
    if (!numberOf(ctx, argv[0], "+", a) || !numberOf(ctx, argv[1], "+", b)) return;
    if (a.integer && b.integer) {
        std::int64_t sum = 0;
        if (__builtin_add_overflow(a.i, b.i, &sum)) return failWith(ctx, "+", "overflow");
        return sqlite3_result_int64(ctx, sum);
    }
    const double sum = a.value() + b.value();
    if (!std::isfinite(sum)) return failWith(ctx, "+", "overflow");
    sqlite3_result_double(ctx, sum);
}

// Mod and \ round both sides to whole numbers first: 12.6 Mod 5 is 3.
void modFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNullValue(argv[0]) || isNullValue(argv[1])) return sqlite3_result_null(ctx);
    std::int64_t a = 0, b = 0;
    if (!longOf(ctx, argv[0], "Mod", a) || !longOf(ctx, argv[1], "Mod", b)) return;
    if (b == 0) return failWith(ctx, "Mod", "division by zero");
    sqlite3_result_int64(ctx, a % b); // the sign of the dividend, as Access's
}

void intDivFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNullValue(argv[0]) || isNullValue(argv[1])) return sqlite3_result_null(ctx);
    std::int64_t a = 0, b = 0;
    if (!longOf(ctx, argv[0], "\\", a) || !longOf(ctx, argv[1], "\\", b)) return;
    if (b == 0) return failWith(ctx, "\\", "division by zero");
    const std::int64_t q = a / b; // toward zero
    if (q > 2147483647) return failWith(ctx, "\\", "overflow");
    sqlite3_result_int64(ctx, q);
}

void powerFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNullValue(argv[0]) || isNullValue(argv[1])) return sqlite3_result_null(ctx);
    Number a, b;
    if (!numberOf(ctx, argv[0], "^", a) || !numberOf(ctx, argv[1], "^", b)) return;
    const double base = a.value(), exponent = b.value();
    if (base == 0 && exponent < 0) return failWith(ctx, "^", "division by zero");
    if (base < 0 && exponent != std::floor(exponent))
        return failWith(ctx, "^", "a negative number to a fractional power");
    const double r = std::pow(base, exponent);
    if (!std::isfinite(r)) return failWith(ctx, "^", "overflow");
    sqlite3_result_double(ctx, r);
}

// Xor, Eqv and Imp work bit by bit on whole numbers (True is -1, all bits).
enum class Bitwise { Xor, Eqv, Imp };

template <Bitwise op> void bitwiseFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    static constexpr const char* name = op == Bitwise::Xor   ? "Xor"
                                        : op == Bitwise::Eqv ? "Eqv"
                                                             : "Imp";
    const bool nullA = isNullValue(argv[0]), nullB = isNullValue(argv[1]);
    std::int64_t a = 0, b = 0;
    if (!nullA && !longOf(ctx, argv[0], name, a)) return;
    if (!nullB && !longOf(ctx, argv[1], name, b)) return;
    if (nullA || nullB) {
        if (op != Bitwise::Imp || (nullA && nullB)) return sqlite3_result_null(ctx);
        // False Imp Null and Null Imp True are True; True Imp Null and
        // Null Imp False are Null. Other numbers beside a Null are refused.
        const std::int64_t known = nullA ? b : a;
        if (known != 0 && known != -1) return failWith(ctx, name, "a Null beside a number");
        const bool isTrue = nullA ? known == -1 : known == 0;
        if (isTrue) return sqlite3_result_int64(ctx, -1);
        return sqlite3_result_null(ctx);
    }
    const auto x = static_cast<std::int32_t>(a), y = static_cast<std::int32_t>(b);
    std::int32_t r = 0;
    switch (op) {
    case Bitwise::Xor:
        r = x ^ y;
        break;
    case Bitwise::Eqv:
        r = ~(x ^ y);
        break;
    case Bitwise::Imp:
        r = ~x | y;
        break;
    }
    sqlite3_result_int64(ctx, r);
}

// A value deciding IIf: not zero is True, Null is not True.
void truthFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNullValue(argv[0])) return sqlite3_result_null(ctx);
    Number n;
    if (!numberOf(ctx, argv[0], "IIf", n)) return;
    sqlite3_result_int(ctx, n.value() != 0 ? 1 : 0);
}

// A condition of Switch: a Null one is refused.
void switchTruthFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNullValue(argv[0])) return failWith(ctx, "Switch", "a Null condition");
    Number n;
    if (!numberOf(ctx, argv[0], "Switch", n)) return;
    sqlite3_result_int(ctx, n.value() != 0 ? 1 : 0);
}

// Choose's index: a whole number; a Null or fractional one is refused.
void chooseIndexFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNullValue(argv[0])) return failWith(ctx, "Choose", "a Null index");
    Number n;
    if (!numberOf(ctx, argv[0], "Choose", n)) return;
    const double v = n.value();
    if (v != std::floor(v)) return failWith(ctx, "Choose", "an index that is not whole");
    sqlite3_result_int64(ctx, v < 0 ? 0 : v > 1e6 ? 0 : static_cast<std::int64_t>(v));
}

constexpr Registered kOperators[] = {
    {"zarn_add", 2, addFunction},
    {"zarn_mod", 2, modFunction},
    {"zarn_intdiv", 2, intDivFunction},
    {"zarn_pow", 2, powerFunction},
    {"zarn_xor", 2, bitwiseFunction<Bitwise::Xor>},
    {"zarn_eqv", 2, bitwiseFunction<Bitwise::Eqv>},
    {"zarn_imp", 2, bitwiseFunction<Bitwise::Imp>},
    {"zarn_truth", 1, truthFunction},
    {"zarn_switch_truth", 1, switchTruthFunction},
    {"zarn_choose_index", 1, chooseIndexFunction},
    {"zarn_yesno", 1, markYesNo},
    {"zarn_date", 1, markDate},
};

} // namespace

namespace {} // namespace

namespace {

// Sum and Avg of a Currency field: whole ten-thousandths, added exactly.
struct CurrencySum {
    std::int64_t total = 0, count = 0;
    bool failed = false;
};

void currencySumStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* sum = static_cast<CurrencySum*>(sqlite3_aggregate_context(ctx, sizeof(CurrencySum)));
    if (!sum || sum->failed || isNullValue(argv[0])) return;
    Number n;
    if (!numberOf(ctx, argv[0], "Sum", n)) {
        sum->failed = true;
        return;
    }
    const double scaled = n.integer ? static_cast<double>(n.i) * 10000.0 : n.d * 10000.0;
    const double whole = std::nearbyint(scaled);
    std::int64_t next = 0;
    if (!(std::fabs(whole) < 9.0e18) ||
        __builtin_add_overflow(sum->total, static_cast<std::int64_t>(whole), &next)) {
        sum->failed = true;
        return failWith(ctx, "Sum", "overflow");
    }
    sum->total = next;
    ++sum->count;
}

template <bool average> void currencySumFinal(sqlite3_context* ctx) {
    constexpr const char* what = average ? "Avg" : "Sum";
    auto* sum = static_cast<CurrencySum*>(sqlite3_aggregate_context(ctx, 0));
    if (sum && sum->failed) return failWith(ctx, what, "a value that is no Currency");
    if (!sum || sum->count == 0) return sqlite3_result_null(ctx);
    // Beyond 2^53 ten-thousandths a double no longer shows the sum exactly.
    if (sum->total > (std::int64_t{1} << 53) || sum->total < -(std::int64_t{1} << 53))
        return failWith(ctx, what, "a Currency sum too large to be kept exactly here");
    // The sum is a Currency, exact; the average is that sum divided by the
    // count, and a Currency divided is a Double.
    const double total = static_cast<double>(sum->total) / 10000.0;
    sqlite3_result_double(ctx, average ? total / static_cast<double>(sum->count) : total);
}

} // namespace

std::span<const std::span<const Registered>> registeredTables() {
    static const std::span<const Registered> tables[] = {
        kOperators,        textFunctions(),         numberFunctions(),
        dateFunctions(),   dateIntervalFunctions(), conversionFunctions(),
        formatFunctions(), textOperators(),         arithmeticFunctions()};
    return tables;
}

bool isAccessFunction(std::string_view name) {
    for (const char* aggregate : {kCurrencySumFunction, kCurrencyAvgFunction, kSingleValueFunction})
        if (name.size() == std::char_traits<char>::length(aggregate) &&
            sqlite3_strnicmp(aggregate, name.data(), static_cast<int>(name.size())) == 0)
            return true;
    for (const auto& table : registeredTables())
        for (const auto& f : table)
            if (std::char_traits<char>::length(f.name) == name.size() &&
                sqlite3_strnicmp(f.name, name.data(), static_cast<int>(name.size())) == 0)
                return true;
    return false;
}

void registerAccessFunctions(sqlite3* db, const QueryClock& clock) {
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    // Every function gets the clock as its user data; only the clock's own
    // read it.
    void* const clockData = const_cast<QueryClock*>(&clock);
    for (const auto& table : registeredTables())
        for (const auto& f : table)
            sqlite3_create_function_v2(db, f.name, f.args, flags, clockData, f.fn, nullptr, nullptr,
                                       nullptr);
    sqlite3_create_function_v2(db, kCurrencySumFunction, 1, flags, nullptr, nullptr,
                               currencySumStep, currencySumFinal<false>, nullptr);
    sqlite3_create_function_v2(db, kCurrencyAvgFunction, 1, flags, nullptr, nullptr,
                               currencySumStep, currencySumFinal<true>, nullptr);
    sqlite3_create_function_v2(db, kSingleValueFunction, 1, flags, nullptr, nullptr,
                               singleValueStep, singleValueFinal, nullptr);
}

} // namespace zarn::reader
