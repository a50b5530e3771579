#pragma once
// Number text rules shared by every calculator. Figures live as texts in
// fields and labels; these conversions make a figure survive the trip
// through a label. Nothing here depends on the process locale.

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zarn {

// Lenient read of a text's leading number: blanks, tabs and line feeds are
// dropped wherever they stand, "&H"/"&O" prefixes read hex/octal, trailing
// rubbish is ignored, no digit at all reads as 0. Never fails; a value beyond
// the double range reads as the largest finite double of its sign.
double parseLeading(std::string_view text);

// Strict test: the whole text, spaces around it aside, is one plain decimal
// number (sign, digits with an optional point and fraction, optional
// exponent) whose value lies within the double range.
bool looksNumeric(std::string_view text);

// The value of a text that looksNumeric accepts; fails on every other text.
std::optional<double> toNumber(std::string_view text);

// Shortest form with at most 15 significant digits ("%.15G" in the C locale):
// '21', '2.8', '0.666666666666667', '1E-05', '1E+15'.
std::string numberText(double value);

std::string integerText(std::int16_t value);

// Round half to even; fails outside -32768..32767. Inline, as are the checked
// operations below: the odds of a press run them a million times.
inline std::optional<std::int16_t> roundToInt16(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    double lower = std::floor(value);
    double diff = value - lower;
    double rounded = lower;
    if (diff > 0.5 || (diff == 0.5 && std::fmod(lower, 2.0) != 0.0)) rounded = lower + 1.0;
    if (rounded < -32768.0 || rounded > 32767.0) return std::nullopt;
    return static_cast<std::int16_t>(rounded);
}

double floorOf(double value);

// Checked double arithmetic: a zero divisor (0/0 too) or a result beyond the
// double range fails, so no infinity or NaN ever reaches a label.
inline std::optional<double> finiteResult(double v) {
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}
inline std::optional<double> checkedAdd(double a, double b) {
    return finiteResult(a + b);
}
inline std::optional<double> checkedSub(double a, double b) {
    return finiteResult(a - b);
}
inline std::optional<double> checkedMul(double a, double b) {
    return finiteResult(a * b);
}
inline std::optional<double> checkedDiv(double a, double b) {
    if (b == 0.0) return std::nullopt;
    return finiteResult(a / b);
}

} // namespace zarn
