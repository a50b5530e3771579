#pragma once
// The number types of Access arithmetic that decide a result's type and
// value: an Integer (a literal that fits one, a Byte or an Integer field),
// a Long (a larger literal, a Long field: Whole), a Single, a Currency, and
// anything else (a Double, or not known before the row is read). Multiplication ranks them Integer,
// Long, Single, Currency, Double; addition and subtraction rank them Integer, Long, Single, Double,
// Currency; but a Currency times a Single is a Double (seen in Access: 2000 times the Single 0.9
// shows 1799.99995231628). Division gives a Double, but a Single divided by a Single or an Integer,
// or an Integer by a Single, is a Single (seen in Access: the Single 85 divided by 100 shows
// 0.850000023841858). The operands are converted to the result's type and the operation is done in
// it: Currency in whole ten-thousandths, Single in single precision.

namespace zarn::reader {

enum class NumberKind { Other = 0, Integer = 1, Whole = 2, Single = 3, Currency = 4 };

enum class Arithmetic { Add = 0, Subtract = 1, Multiply = 2, Divide = 3 };

// The type of `a op b` where it is certain from the operands' kinds alone:
// Currency or Single; Other when it is neither or depends on the row (a
// Currency times a value not known before the row is read gives Currency
// for a whole number and Double for a Double).
constexpr NumberKind resultKind(Arithmetic op, NumberKind a, NumberKind b) {
    const bool currency = a == NumberKind::Currency || b == NumberKind::Currency;
    const NumberKind other = a == NumberKind::Currency ? b : a;
    if (currency) {
        if (op == Arithmetic::Divide) return NumberKind::Other;
        if (op != Arithmetic::Multiply) return NumberKind::Currency;
        return other == NumberKind::Other || other == NumberKind::Single ? NumberKind::Other
                                                                         : NumberKind::Currency;
    }
    // A Single with an Integer or a Single stays Single; with a Long it is a
    // Double.
    const bool single = a == NumberKind::Single || b == NumberKind::Single;
    const bool narrow = (a == NumberKind::Single || a == NumberKind::Integer) &&
                        (b == NumberKind::Single || b == NumberKind::Integer);
    return single && narrow ? NumberKind::Single : NumberKind::Other;
}

} // namespace zarn::reader
