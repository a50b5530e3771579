#include "core/odds/count_chances.h"

#include "core/odds/careful_sum.h"

#include <algorithm>
#include <cmath>

namespace zarn {

namespace {

// Weights below this, against 1 at the peak, are not worked out at all: the
// tail beyond falls off faster than a geometric series, so what is left out
// does not change the sum in the last digit.
constexpr double kNegligibleWeight = 1e-24;

// Chances below this are not carried from one number of trials to the next.
constexpr double kNegligibleChance = 1e-30;

CountChances certain(int count) {
    return {count, {1.0}, 0.0};
}

// The chances of the counts first, first + 1, ... (`size` of them, one peak)
// with each tail left out as far as its whole chance stays below tailChance;
// `dropped` gets the chance left out.
CountView cutTails(int first, const double* chances, std::size_t size, double tailChance,
                   double& dropped) {
    CarefulSum left;
    std::size_t low = 0, high = size; // kept: [low, high)
    double beyond = 0;
    while (low + 1 < high && beyond + chances[low] < tailChance) {
        beyond += chances[low];
        left.add(chances[low++]);
    }
    beyond = 0;
    while (high > low + 1 && beyond + chances[high - 1] < tailChance) {
        beyond += chances[high - 1];
        left.add(chances[--high]);
    }
    dropped = left.value();
    return {first + static_cast<int>(low), chances + low, high - low};
}

// Every chance of a binomial count that is not negligible, lowest count first.
CountChances fullBinomial(int trials, double chance) {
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
    std::vector<double> weights(below.rbegin(), below.rend());
    weights.push_back(1.0);
    w = 1.0;
    for (int k = peak; k < trials && w >= kNegligibleWeight; ++k) {
        w *= (n - k) / (k + 1.0) * odds;
        weights.push_back(w);
    }
    // Smallest first from both ends, so the sum keeps the digits of the tails.
    CarefulSum total;
    const std::size_t top = below.size();
    for (std::size_t i = 0; i < top; ++i)
        total.add(weights[i]);
    for (std::size_t i = weights.size(); i-- > top;)
        total.add(weights[i]);
    const double scale = 1.0 / total.value();
    for (double& x : weights)
        x *= scale;
    return {peak - static_cast<int>(top), std::move(weights), 0.0};
}

// The chances of a count over a growing number of trials: Bin(k + 1, q)
// from Bin(k, q), as the count of k + 1 trials is the count of the first k
// plus the last trial. Every chance is a mix of two with weights 1 - q and q,
// so rounding errors do not grow. Chances that fall below the negligible are
// let go at either end.
class GrowingBinomial {
public:
    GrowingBinomial(int trials, double q, std::size_t moreTrials) : q_(q) {
        CountChances start = fullBinomial(trials, q);
        first_ = start.first;
        c_ = std::move(start.chances);
        c_.reserve(c_.size() + moreTrials + 1);
    }

    void addTrial() {
        c_.push_back(0.0);
        const double stay = 1.0 - q_;
        for (std::size_t j = c_.size() - 1; j > begin_; --j)
            c_[j] = stay * c_[j] + q_ * c_[j - 1];
        c_[begin_] *= stay;
        while (begin_ + 1 < c_.size() && c_[begin_] < kNegligibleChance) {
            ++begin_;
            ++first_;
        }
        while (c_.size() > begin_ + 1 && c_.back() < kNegligibleChance)
            c_.pop_back();
    }

    int first() const { return first_; }
    const double* chances() const { return c_.data() + begin_; }
    std::size_t size() const { return c_.size() - begin_; }

private:
    double q_;
    int first_ = 0;
    std::size_t begin_ = 0; // chances before this have been let go
    std::vector<double> c_;
};

} // namespace

CountChances binomialChances(int trials, double chance, double tailChance) {
    CountChances full = fullBinomial(trials, chance);
    CountChances out;
    const CountView kept =
        cutTails(full.first, full.chances.data(), full.chances.size(), tailChance, out.dropped);
    out.first = kept.first;
    out.chances.assign(kept.chances, kept.chances + kept.size);
    return out;
}

OneHandedCounts::OneHandedCounts(int rolls, double dwChance, double daChance, double tailChance)
    : dualWieldOuter_(dwChance >= daChance), tailChance_(tailChance) {
    const double higher = std::max(dwChance, daChance);
    const double lower = std::min(dwChance, daChance);
    // A roll below the lower percentage is also below the higher one.
    given_ = higher > 0.0 ? lower / higher : 0.0;
    outer_ = binomialChances(rolls, higher, tailChance);
}

double OneHandedCounts::forEachOuter(
    const std::function<void(int, double, const CountView&)>& visit) const {
    CarefulSum dropped;
    dropped.add(outer_.dropped);
    GrowingBinomial other(outer_.first, given_, outer_.chances.size());
    for (std::size_t i = 0; i < outer_.chances.size(); ++i) {
        if (i > 0) other.addTrial();
        double otherDropped = 0;
        const CountView kept =
            cutTails(other.first(), other.chances(), other.size(), tailChance_, otherDropped);
        dropped.add(outer_.chances[i] * otherDropped);
        visit(outer_.first + static_cast<int>(i), outer_.chances[i], kept);
    }
    return dropped.value();
}

} // namespace zarn
