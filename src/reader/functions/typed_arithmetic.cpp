// +, -, * and / where a Currency or a Single decides the result's type (the
// ranks in number_kinds.h). The operands are converted to that type and the
// operation is done in it: a Currency sum or product in whole
// ten-thousandths (so 0.1 times 3 is 0.3 exactly), a Single one in single
// precision. A Currency times a Double or a Single is a Double.

#include "reader/functions/arguments.h"
#include "reader/functions/function_table.h"
#include "reader/query/helper_functions.h"
#include "reader/query/number_kinds.h"
#include "reader/values/number_text.h"

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <cstdint>

namespace zarn::reader {
namespace {

// Two Currencies' product needs more than 64 bits before it is rounded.
__extension__ typedef __int128 Wide;

// One operand as the row gives it: a whole number, or a double with the
// kind the translation knew.
struct Operand {
    NumberKind kind = NumberKind::Other;
    bool whole = false;
    std::int64_t i = 0;
    double d = 0;
};

const char* opName(Arithmetic op) {
    switch (op) {
    case Arithmetic::Add:
        return "+";
    case Arithmetic::Subtract:
        return "-";
    case Arithmetic::Multiply:
        return "*";
    case Arithmetic::Divide:
        break;
    }
    return "/";
}

bool operandOf(sqlite3_context* ctx, sqlite3_value* v, NumberKind known, Arithmetic op,
               Operand& out) {
    Moment m;
    if (markedDate(v, m)) {
        failWith(ctx, opName(op), "Currency or Single arithmetic with a date is not supported");
        return false;
    }
    Number n;
    if (!numberOf(ctx, v, opName(op), n)) return false;
    out.whole = n.integer;
    out.i = n.i;
    out.d = n.d;
    // A Currency or Single keeps its kind; of the rest, a whole number is an
    // Integer where the translation saw a literal that fits one and a Long
    // otherwise, and any other number a Double.
    if (known == NumberKind::Currency || known == NumberKind::Single)
        out.kind = known;
    else if (n.integer)
        out.kind = known == NumberKind::Integer ? known : NumberKind::Whole;
    else
        out.kind = NumberKind::Other;
    return true;
}

// A Single as it is kept: the double nearest its shortest text, so that it
// shows as Access shows a Single.
void resultSingle(sqlite3_context* ctx, float value) {
    const std::string text = displaySingle(value);
    double kept = 0;
    std::from_chars(text.data(), text.data() + text.size(), kept);
    sqlite3_result_double(ctx, kept);
}

// a op b, done in T (a divisor checked already).
template <class T> T applied(Arithmetic op, T a, T b) {
    switch (op) {
    case Arithmetic::Add:
        return a + b;
    case Arithmetic::Subtract:
        return a - b;
    case Arithmetic::Multiply:
        return a * b;
    case Arithmetic::Divide:
        break;
    }
    return a / b;
}

// An operand as a Double. A Single converts from its own value, not from
// the text it shows.
double doubleOf(const Operand& x) {
    return x.whole                        ? static_cast<double>(x.i)
           : x.kind == NumberKind::Single ? static_cast<float>(x.d)
                                          : x.d;
}

// An operand converted to Currency.
bool unitsOf(const Operand& x, std::int64_t& units) {
    if (x.whole) return !__builtin_mul_overflow(x.i, std::int64_t{10000}, &units);
    return currencyUnitsOf(doubleOf(x), units);
}

void currencyResult(sqlite3_context* ctx, Arithmetic op, const Operand& a, const Operand& b) {
    std::int64_t ua = 0, ub = 0, out = 0;
    if (!unitsOf(a, ua) || !unitsOf(b, ub)) return failWith(ctx, opName(op), "overflow");
    bool overflow = false;
    if (op == Arithmetic::Add) {
        overflow = __builtin_add_overflow(ua, ub, &out);
    } else if (op == Arithmetic::Subtract) {
        overflow = __builtin_sub_overflow(ua, ub, &out);
    } else if (a.whole || b.whole) {
        // A whole number times a Currency is exact: no ten-thousandths to round.
        overflow = __builtin_mul_overflow(a.whole ? a.i : ua, a.whole ? ub : b.i, &out);
    } else {
        // Two Currencies: the exact product has eight decimals, rounded half
        // to even back to four.
        const Wide product = static_cast<Wide>(ua) * ub;
        Wide q = product / 10000, r = product % 10000;
        if (r < 0) r = -r;
        if (r > 5000 || (r == 5000 && q % 2 != 0)) q += product < 0 ? -1 : 1;
        overflow = q > INT64_MAX || q < INT64_MIN;
        out = static_cast<std::int64_t>(q);
    }
    if (overflow) return failWith(ctx, opName(op), "overflow");
    resultCurrency(ctx, opName(op), out);
}

// zarn_arith(op, kind of a, a, kind of b, b).
void arithmetic(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const auto op = static_cast<Arithmetic>(sqlite3_value_int(argv[0]));
    if (isNullValue(argv[2]) || isNullValue(argv[4])) return sqlite3_result_null(ctx);
    Operand a, b;
    if (!operandOf(ctx, argv[2], static_cast<NumberKind>(sqlite3_value_int(argv[1])), op, a) ||
        !operandOf(ctx, argv[4], static_cast<NumberKind>(sqlite3_value_int(argv[3])), op, b))
        return;
    switch (resultKind(op, a.kind, b.kind)) {
    case NumberKind::Currency:
        return currencyResult(ctx, op, a, b);
    case NumberKind::Single: {
        const auto fa = a.whole ? static_cast<float>(a.i) : static_cast<float>(a.d);
        const auto fb = b.whole ? static_cast<float>(b.i) : static_cast<float>(b.d);
        if (op == Arithmetic::Divide && fb == 0) return failWith(ctx, "/", "division by zero");
        const float r = applied(op, fa, fb);
        // A Single quotient is shown as the Double it widens to (0.85 as
        // 0.850000023841858, as Access shows it).
        if (std::isfinite(r) && op == Arithmetic::Divide)
            return sqlite3_result_double(ctx, static_cast<double>(r));
        // A Single result beyond its range becomes a Double.
        if (std::isfinite(r)) return resultSingle(ctx, r);
        break;
    }
    default:
        break;
    }
    // A Double: a Currency times a Double or a Single, or a Single beside a
    // Long, each operand as its own value.
    if (op == Arithmetic::Divide && doubleOf(b) == 0) return failWith(ctx, "/", "division by zero");
    const double r = applied(op, doubleOf(a), doubleOf(b));
    if (!std::isfinite(r)) return failWith(ctx, opName(op), "overflow");
    sqlite3_result_double(ctx, r);
}

constexpr AccessFunction kArithmeticFunctions[] = {
    {{nullptr, kArithmeticFunction, 5, 5, Gives::Varies}, arithmetic},
};

} // namespace

std::span<const AccessFunction> arithmeticFunctions() {
    return kArithmeticFunctions;
}

} // namespace zarn::reader
