#include "core/count_chances.h"

#include <algorithm>
#include <cmath>

namespace zarn {

namespace {

// Weights below this, against 1 at the peak, are not worked out at all: the
// tail beyond falls off faster than a geometric series, so what is left out
// does not change the sum in the last digit.
constexpr double kNegligibleWeight = 1e-24;

// Adds many small terms without losing the low digits (Neumaier's sum).
class CarefulSum {
public:
    void add(double term) {
        const double total = sum_ + term;
        carry_ += std::abs(sum_) >= std::abs(term) ? (sum_ - total) + term : (term - total) + sum_;
        sum_ = total;
    }
    double value() const { return sum_ + carry_; }

private:
    double sum_ = 0;
    double carry_ = 0;
};

CountChances certain(int count) {
    return {count, {1.0}, 0.0};
}

} // namespace

CountChances binomialChances(int trials, double chance, double tailChance) {
    if (trials <= 0 || chance <= 0.0) return certain(0);
    if (chance >= 1.0) return certain(trials);
    const double n = trials;
    const double odds = chance / (1.0 - chance);
    const int peak = std::min(trials, static_cast<int>(std::floor((n + 1.0) * chance)));

    // Relative weights, 1 at the peak, from the ratio of neighbouring terms:
    // w(k + 1) / w(k) = (n - k) / (k + 1) * p / (1 - p).
    std::vector<double> below; // peak - 1, peak - 2, ...
    double w = 1.0;
    for (int k = peak; k > 0 && w >= kNegligibleWeight; --k) {
        w *= k / ((n - k + 1.0) * odds);
        below.push_back(w);
    }
    std::vector<double> above; // peak + 1, peak + 2, ...
    w = 1.0;
    for (int k = peak; k < trials && w >= kNegligibleWeight; ++k) {
        w *= (n - k) / (k + 1.0) * odds;
        above.push_back(w);
    }
    // Smallest first, so the sum keeps the digits of the tails.
    CarefulSum total;
    for (auto it = below.rbegin(); it != below.rend(); ++it)
        total.add(*it);
    for (auto it = above.rbegin(); it != above.rend(); ++it)
        total.add(*it);
    total.add(1.0);
    const double scale = 1.0 / total.value();

    // Each tail is cut where what lies beyond stays below the tail chance.
    auto keptOf = [&](const std::vector<double>& side, CarefulSum& dropped) {
        std::size_t kept = side.size();
        double beyond = 0;
        while (kept > 0 && beyond + side[kept - 1] * scale < tailChance) {
            beyond += side[kept - 1] * scale;
            dropped.add(side[--kept] * scale);
        }
        return static_cast<int>(kept);
    };
    CarefulSum dropped;
    const int lowKept = keptOf(below, dropped);
    const int highKept = keptOf(above, dropped);

    CountChances out;
    out.first = peak - lowKept;
    out.chances.reserve(lowKept + 1 + highKept);
    for (int i = lowKept - 1; i >= 0; --i)
        out.chances.push_back(below[i] * scale);
    out.chances.push_back(scale);
    for (int i = 0; i < highKept; ++i)
        out.chances.push_back(above[i] * scale);
    out.dropped = dropped.value();
    return out;
}

OneHandedCounts oneHandedCounts(int rolls, double dwChance, double daChance, double tailChance) {
    OneHandedCounts out;
    out.dualWieldOuter = dwChance >= daChance;
    const double higher = std::max(dwChance, daChance);
    const double lower = std::min(dwChance, daChance);
    // A roll below the lower percentage is also below the higher one.
    const double given = higher > 0.0 ? lower / higher : 0.0;
    out.outer = binomialChances(rolls, higher, tailChance);
    CarefulSum dropped;
    dropped.add(out.outer.dropped);
    out.inner.reserve(out.outer.chances.size());
    for (std::size_t i = 0; i < out.outer.chances.size(); ++i) {
        const double outerChance = out.outer.chances[i];
        out.inner.push_back(
            binomialChances(out.outer.first + static_cast<int>(i), given, tailChance));
        dropped.add(outerChance * out.inner.back().dropped);
    }
    out.dropped = dropped.value();
    return out;
}

} // namespace zarn
