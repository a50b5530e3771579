#include "core/odds/average_ranges.h"

#include "core/press_steps.h"

#include <algorithm>
#include <optional>

namespace zarn {

namespace {

// The counts of successes that `trials` rolls can make at `chance`.
struct Counts {
    int low = 0, high = 0;
};

Counts countsOf(int trials, double chance) {
    if (trials <= 0 || chance <= 0.0) return {0, 0};
    if (chance >= 1.0) return {trials, trials};
    return {0, trials};
}

void take(AverageRange& range, std::optional<std::int16_t> average) {
    if (!average) {
        range.stops = true;
        return;
    }
    if (!range.completes) {
        range.completes = true;
        range.lowest = range.highest = *average;
        return;
    }
    range.lowest = std::min(range.lowest, *average);
    range.highest = std::max(range.highest, *average);
}

// Both boxes with the dual wields as the higher count. Given the first
// rounding, the average moves one way with the double attacks and is that
// rounding itself at none, so the double attacks that get through are those
// from 0 up to a last one, found by halving.
void dualWieldOuterRange(AverageRange& range, Counts dualWields, double given, double p1, double p2,
                         double seconds) {
    for (int numDW = dualWields.low; numDW <= dualWields.high; ++numDW) {
        auto a = dualWieldSum(p1, p2, seconds, true, static_cast<std::int16_t>(numDW));
        if (!a) {
            range.stops = true;
            continue;
        }
        auto average = [&](int numDA1) {
            return doubleAttackSum(*a, doubleAttackTerm(p1, static_cast<std::int16_t>(numDA1)));
        };
        const Counts doubles = countsOf(numDW, given);
        if (doubles.low == doubles.high) {
            take(range, average(doubles.low));
            continue;
        }
        int through = 0, beyond = doubles.high + 1; // average(through) is in range
        while (beyond - through > 1) {
            const int mid = through + (beyond - through) / 2;
            (average(mid) ? through : beyond) = mid;
        }
        take(range, average(0));
        take(range, average(through));
        if (through < doubles.high) range.stops = true;
    }
}

} // namespace

AverageRange twoHandedRange(int rolls, double daChance, double p0, double seconds,
                            bool accountDA2h) {
    AverageRange range;
    const Counts counts = accountDA2h ? countsOf(rolls, daChance) : Counts{};
    for (int count = counts.low; count <= counts.high; ++count)
        take(range, twoHandedAverage(p0, seconds, accountDA2h, static_cast<std::int16_t>(count)));
    return range;
}

AverageRange oneHandedRange(int rolls, double dwChance, double daChance, double p1, double p2,
                            double seconds, bool accountDW1h, bool accountDA1h) {
    AverageRange range;
    auto average = [&](int numDW, int numDA1) {
        return oneHandedAverage(p1, p2, seconds, accountDW1h, accountDA1h,
                                static_cast<std::int16_t>(numDW),
                                static_cast<std::int16_t>(numDA1));
    };
    if (accountDW1h && accountDA1h) {
        const double higher = std::max(dwChance, daChance);
        const double given = higher > 0.0 ? std::min(dwChance, daChance) / higher : 0.0;
        const Counts outer = countsOf(rolls, higher);
        if (dwChance >= daChance) {
            dualWieldOuterRange(range, outer, given, p1, p2, seconds);
            return range;
        }
        // More double attacks than dual wields: a level the hit percentages
        // never give, so every pair is tried.
        for (int numDA1 = outer.low; numDA1 <= outer.high; ++numDA1) {
            const Counts dualWields = countsOf(numDA1, given);
            for (int numDW = dualWields.low; numDW <= dualWields.high; ++numDW)
                take(range, average(numDW, numDA1));
        }
        return range;
    }
    const Counts counts = accountDW1h   ? countsOf(rolls, dwChance)
                          : accountDA1h ? countsOf(rolls, daChance)
                                        : Counts{};
    for (int count = counts.low; count <= counts.high; ++count)
        take(range, average(accountDW1h ? count : 0, accountDA1h ? count : 0));
    return range;
}

} // namespace zarn
