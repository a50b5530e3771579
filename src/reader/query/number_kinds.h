#pragma once
// The number types of Access arithmetic that decide a result's type and
// value: an Integer literal, a whole-number field (Byte, Integer or Long),
// a Single, a Currency, and anything else (a Double, or not known before
// the row is read). Multiplication ranks them Integer, Long, Single,
// Currency, Double; addition and subtraction rank them Integer, Long,
// Single, Double, Currency. The operands are converted to the result's
// type and the operation is done in it: Currency in whole ten-thousandths,
// Single in single precision.

namespace zarn::reader {

enum class NumberKind { Other = 0, Integer = 1, Whole = 2, Single = 3, Currency = 4 };

enum class Arithmetic { Add = 0, Subtract = 1, Multiply = 2 };

// The type of `a op b` where it is certain from the operands' kinds alone:
// Currency or Single; Other when it is neither or depends on the row (a
// Currency times a value not known before the row is read gives Currency
// for a whole number and Double for a Double).
constexpr NumberKind resultKind(Arithmetic op, NumberKind a, NumberKind b) {
    const bool currency = a == NumberKind::Currency || b == NumberKind::Currency;
    const NumberKind other = a == NumberKind::Currency ? b : a;
    if (currency) {
        if (op != Arithmetic::Multiply || other != NumberKind::Other) return NumberKind::Currency;
        return NumberKind::Other;
    }
    // A Single with an Integer or a Single stays Single; with a Long it is a
    // Double, and a whole-number field may be either.
    const bool single = a == NumberKind::Single || b == NumberKind::Single;
    const bool narrow = (a == NumberKind::Single || a == NumberKind::Integer) &&
                        (b == NumberKind::Single || b == NumberKind::Integer);
    return single && narrow ? NumberKind::Single : NumberKind::Other;
}

} // namespace zarn::reader
