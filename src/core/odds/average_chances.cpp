#include "core/odds/average_chances.h"

#include "core/odds/careful_sum.h"
#include "core/press_steps.h"

#include <algorithm>

namespace zarn {

namespace {

// A cumulative chance this close under a quantile counts as reaching it, so
// that 0.5 summed from halves in another order still gives the lower median.
constexpr double kQuantileSlack = 1e-12;

// The chances of an average, value by value over the values seen so far.
class ValueChances {
public:
    void add(std::int16_t value, double chance) {
        if (byValue_.empty()) {
            low_ = value;
        } else if (value < low_) {
            // Room below for as many values again, so that values that come
            // downwards do not move the others every time.
            const int more = std::max(low_ - value, static_cast<int>(byValue_.size()));
            byValue_.insert(byValue_.begin(), static_cast<std::size_t>(more), 0.0);
            low_ -= more;
        }
        const auto at = static_cast<std::size_t>(value - low_);
        if (at >= byValue_.size()) byValue_.resize(at + 1, 0.0);
        byValue_[at] += chance;
    }

    // Counts whose press stops at this average, above or below the range.
    void stop(bool above, double chance) {
        stopped_.add(chance);
        (above ? stopsAbove_ : stopsBelow_) = true;
    }

    // The chances of the presses that get through, scaled up to the whole of
    // the kept chances: the odds of a press that completes.
    AverageDistribution finish(double dropped) const {
        AverageDistribution d;
        d.droppedMass = dropped;
        d.stopChance = stopped_.value();
        d.stopsAbove = stopsAbove_;
        d.stopsBelow = stopsBelow_;
        CarefulSum through;
        for (double chance : byValue_)
            through.add(chance);
        const double scale =
            d.stopChance > 0.0 ? (through.value() + d.stopChance) / through.value() : 1.0;
        for (std::size_t at = 0; at < byValue_.size(); ++at) {
            if (byValue_[at] <= 0.0) continue;
            d.values.push_back(static_cast<std::int16_t>(low_ + static_cast<int>(at)));
            d.probabilities.push_back(byValue_[at] * scale);
        }
        describe(d);
        return d;
    }

private:
    // Mean, quantiles and range of the kept values, their chances taken as
    // the whole.
    static void describe(AverageDistribution& d) {
        if (d.values.empty()) return;
        double kept = 0, weighted = 0;
        for (std::size_t i = 0; i < d.values.size(); ++i) {
            kept += d.probabilities[i];
            weighted += d.probabilities[i] * d.values[i];
        }
        d.mean = weighted / kept;
        d.lowest = d.values.front();
        d.highest = d.values.back();
        d.p5 = quantile(d, kept, 0.05);
        d.median = quantile(d, kept, 0.5);
        d.p95 = quantile(d, kept, 0.95);
    }

    static std::int16_t quantile(const AverageDistribution& d, double kept, double q) {
        double cumulative = 0;
        for (std::size_t i = 0; i < d.values.size(); ++i) {
            cumulative += d.probabilities[i] / kept;
            if (cumulative >= q - kQuantileSlack) return d.values[i];
        }
        return d.values.back();
    }

    std::vector<double> byValue_; // the chance of low_ + i at i
    int low_ = 0;
    CarefulSum stopped_;
    bool stopsAbove_ = false, stopsBelow_ = false;
};

CountChances noCount() {
    return {0, {1.0}, 0.0};
}

} // namespace

CountChances twoHandedLoopChances(int rolls, double daChance, bool accountDA2h) {
    return accountDA2h ? binomialChances(rolls, daChance, kDroppedTailChance) : noCount();
}

OneHandedLoopChances oneHandedLoopChances(int rolls, double dwChance, double daChance,
                                          bool accountDW1h, bool accountDA1h) {
    OneHandedLoopChances out;
    out.accountDW1h = accountDW1h;
    out.accountDA1h = accountDA1h;
    if (accountDW1h && accountDA1h)
        out.both = OneHandedCounts(rolls, dwChance, daChance, kDroppedTailChance);
    else if (accountDW1h)
        out.single = binomialChances(rolls, dwChance, kDroppedTailChance);
    else if (accountDA1h)
        out.single = binomialChances(rolls, daChance, kDroppedTailChance);
    else
        out.single = noCount();
    return out;
}

AverageDistribution twoHandedDistribution(const CountChances& numDA2, double p0, double seconds,
                                          bool accountDA2h) {
    ValueChances values;
    for (std::size_t i = 0; i < numDA2.chances.size(); ++i) {
        const auto count = static_cast<std::int16_t>(numDA2.first + static_cast<int>(i));
        if (auto average = twoHandedAverage(p0, seconds, accountDA2h, count))
            values.add(*average, numDA2.chances[i]);
        else
            values.stop(aboveRange(p0 * seconds, accountDA2h ? p0 * count : 0.0),
                        numDA2.chances[i]);
    }
    return values.finish(numDA2.dropped);
}

namespace {

// Both boxes with the dual wields as the outer count: the first rounding once
// per dual wield count, the double attack terms once per double attack count.
double dualWieldOuterChances(const OneHandedCounts& counts, double p1, double p2, double seconds,
                             ValueChances& values) {
    std::vector<std::optional<double>> terms;
    return counts.forEachOuter([&](int numDW, double dwChance, const CountView& numDA1) {
        auto a = dualWieldSum(p1, p2, seconds, true, static_cast<std::int16_t>(numDW));
        if (!a) {
            double all = 0;
            for (std::size_t j = 0; j < numDA1.size; ++j)
                all += numDA1.chances[j];
            values.stop(aboveRange(p1 * seconds, p2 * numDW), dwChance * all);
            return;
        }
        const std::size_t last = numDA1.first + numDA1.size;
        for (std::size_t j = terms.size(); j < last; ++j)
            terms.push_back(doubleAttackTerm(p1, static_cast<std::int16_t>(j)));
        for (std::size_t j = 0; j < numDA1.size; ++j) {
            const double chance = dwChance * numDA1.chances[j];
            if (auto average = doubleAttackSum(*a, terms[numDA1.first + j]))
                values.add(*average, chance);
            else
                values.stop(aboveRange(*a, p1 * static_cast<double>(numDA1.first + j)), chance);
        }
    });
}

} // namespace

AverageDistribution oneHandedDistribution(const OneHandedLoopChances& counts, double p1, double p2,
                                          double seconds) {
    ValueChances values;
    if (counts.accountDW1h && counts.accountDA1h && counts.both.dualWieldOuter())
        return values.finish(dualWieldOuterChances(counts.both, p1, p2, seconds, values));
    const double dropped =
        counts.forEach([&](std::int16_t numDW, std::int16_t numDA1, double chance) {
            auto average = oneHandedAverage(p1, p2, seconds, counts.accountDW1h, counts.accountDA1h,
                                            numDW, numDA1);
            if (average) {
                values.add(*average, chance);
                return;
            }
            // Which rounding failed decides the side.
            auto a = dualWieldSum(p1, p2, seconds, counts.accountDW1h, numDW);
            values.stop(a ? aboveRange(*a, p1 * numDA1)
                          : aboveRange(p1 * seconds, counts.accountDW1h ? p2 * numDW : 0.0),
                        chance);
        });
    return values.finish(dropped);
}

Comparison compareAverages(const AverageDistribution& first, const AverageDistribution& second) {
    // The chances of the second below and above each of its values, summed
    // from each end so that a small chance keeps its digits.
    const std::size_t n = second.values.size();
    std::vector<double> under(n + 1, 0.0), over(n + 1, 0.0);
    for (std::size_t j = 0; j < n; ++j)
        under[j + 1] = under[j] + second.probabilities[j];
    for (std::size_t j = n; j > 0; --j)
        over[j - 1] = over[j] + second.probabilities[j - 1];
    Comparison c;
    std::size_t j = 0;
    for (std::size_t i = 0; i < first.values.size(); ++i) {
        while (j < n && second.values[j] < first.values[i])
            ++j;
        const bool equal = j < n && second.values[j] == first.values[i];
        c.above += first.probabilities[i] * under[j];
        if (equal) c.tie += first.probabilities[i] * second.probabilities[j];
        c.below += first.probabilities[i] * over[equal ? j + 1 : j];
    }
    return c;
}

} // namespace zarn
