#pragma once
// The chances of the two averages of a press from the chances of its counts:
// every kept count (or pair of counts) goes through the press's own steps 7
// and 8, and the chances of the counts that give one average add up.

#include "core/odds/count_chances.h"
#include "core/odds/press_odds.h"

#include <cstdint>
#include <optional>

namespace zarn {

// The counts of the 2 Handed loop that matter to its average: none without
// double attack (the average is then the same for every count).
CountChances twoHandedLoopChances(int rolls, double daChance, bool accountDA2h);

// The counts of the 1 Handed loop that matter to its average: both counts
// with both boxes ticked, one count with one box, none without.
struct OneHandedLoopChances {
    bool accountDW1h = false;
    bool accountDA1h = false;
    OneHandedCounts both; // with both boxes
    CountChances single;  // with one box: numDW or numDA1; with none: 0

    // Calls visit(numDW, numDA1, chance) for every kept case, a count that
    // does not matter being 0; gives the chance left out.
    template <class Visit> double forEach(Visit visit) const {
        if (accountDW1h && accountDA1h) {
            return both.forEachOuter(
                [&](int outerCount, double outerChance, const CountView& other) {
                    for (std::size_t j = 0; j < other.size; ++j) {
                        const auto o = static_cast<std::int16_t>(outerCount);
                        const auto i = static_cast<std::int16_t>(other.first + static_cast<int>(j));
                        const double chance = outerChance * other.chances[j];
                        if (both.dualWieldOuter())
                            visit(o, i, chance);
                        else
                            visit(i, o, chance);
                    }
                });
        }
        for (std::size_t i = 0; i < single.chances.size(); ++i) {
            const auto count = static_cast<std::int16_t>(single.first + static_cast<int>(i));
            visit(accountDW1h ? count : std::int16_t{0}, accountDA1h ? count : std::int16_t{0},
                  single.chances[i]);
        }
        return single.dropped;
    }
};

OneHandedLoopChances oneHandedLoopChances(int rolls, double dwChance, double daChance,
                                          bool accountDW1h, bool accountDA1h);

// The distribution of average2h over the presses that get through, with the
// chance of the kept counts that take it out of range (a press with such a
// count stops at step 7); no values when every kept count does.
AverageDistribution twoHandedDistribution(const CountChances& numDA2, double p0, double seconds,
                                          bool accountDA2h);

// The same for average1h and step 8.
AverageDistribution oneHandedDistribution(const OneHandedLoopChances& counts, double p1, double p2,
                                          double seconds);

// Whether an average out of range lies above it: the sign of the sum before
// its rounding (an infinite term decides it).
inline bool aboveRange(double first, double second) {
    return !(first + second < 0.0);
}

// The chances that one average is above, equal to and below the other, for
// independent averages.
struct Comparison {
    double above = 0, tie = 0, below = 0;
};
Comparison compareAverages(const AverageDistribution& first, const AverageDistribution& second);

} // namespace zarn
