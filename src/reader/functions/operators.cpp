// Access's operators where SQLite's differ, the tests of IIf, Switch and
// Choose, the Yes/No and date marks, and the exact Currency aggregates.
#include "reader/functions/arguments.h"
#include "reader/functions/function_table.h"
#include "reader/query/helper_functions.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace zarn::reader {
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

constexpr AccessFunction kOperators[] = {
    {{nullptr, kAddFunction, 2, 2, Gives::Varies}, addFunction},
    {{nullptr, kModFunction, 2, 2, Gives::Varies}, modFunction},
    {{nullptr, kIntDivFunction, 2, 2, Gives::Varies}, intDivFunction},
    {{nullptr, kPowerFunction, 2, 2, Gives::Varies}, powerFunction},
    {{nullptr, kXorFunction, 2, 2, Gives::Varies}, bitwiseFunction<Bitwise::Xor>},
    {{nullptr, kEqvFunction, 2, 2, Gives::Varies}, bitwiseFunction<Bitwise::Eqv>},
    {{nullptr, kImpFunction, 2, 2, Gives::Varies}, bitwiseFunction<Bitwise::Imp>},
    {{nullptr, kTruthFunction, 1, 1, Gives::Varies}, truthFunction},
    {{nullptr, kSwitchTruthFunction, 1, 1, Gives::Varies}, switchTruthFunction},
    {{nullptr, kChooseIndexFunction, 1, 1, Gives::Varies}, chooseIndexFunction},
    {{nullptr, kYesNoMarkFunction, 1, 1, Gives::Varies}, markYesNo},
    {{nullptr, kDateMarkFunction, 1, 1, Gives::Varies}, markDate},
};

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

std::span<const AccessFunction> operatorFunctions() {
    return kOperators;
}

std::span<const AccessAggregate> aggregateFunctions() {
    static constexpr AccessAggregate aggregates[] = {
        {kCurrencySumFunction, currencySumStep, currencySumFinal<false>},
        {kCurrencyAvgFunction, currencySumStep, currencySumFinal<true>},
        {kSingleValueFunction, singleValueStep, singleValueFinal},
    };
    return aggregates;
}

} // namespace zarn::reader
