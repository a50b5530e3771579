#include "ui/odds/odds_text.h"

#include "core/numbers.h"

#include <cmath>

namespace zarn::ui {

QString fromStd(const std::string& text) {
    return QString::fromStdString(text);
}

// Halves to even, as every rounding in the program.
QString meanText(double mean) {
    return fromStd(numberText(std::nearbyint(mean * 10) / 10));
}

QString rangeText(std::int16_t p5, std::int16_t p95) {
    return fromStd(integerText(p5)) + QStringLiteral(" \u2013 ") + fromStd(integerText(p95));
}

} // namespace zarn::ui
