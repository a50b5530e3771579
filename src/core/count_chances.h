#pragma once
// The chances of the counts of a loop of rolls. The rolls are independent,
// so the count of successes is binomial; in the 1 Handed loop one roll
// decides both tests, so the count of the test with the lower percentage,
// given the count of the other, is binomial over those successes.

#include <cstdint>
#include <vector>

namespace zarn {

// The kept chances of a count, for the counts first, first + 1, ... The
// chances come from a recurrence outwards from the most likely count and are
// scaled by the sum over every count that is not negligible, so they are
// exact up to rounding. Each of the two tails is left out as far as its
// whole chance stays below `tailChance` (a binomial has one peak, so the kept
// counts are one run); `dropped` is the chance left out.
struct CountChances {
    int first = 0;
    std::vector<double> chances;
    double dropped = 0;

    int last() const { return first + static_cast<int>(chances.size()) - 1; }
};

// The count of successes in `trials` rolls, each succeeding with `chance`.
CountChances binomialChances(int trials, double chance, double tailChance);

// The two counts of the 1 Handed loop: the count of the higher percentage
// (`outer`) and, for each of its kept counts, the chances of the other count
// given it (`inner[i]` belongs to the outer count outer.first + i). The tails
// of the outer count, and of the other count given each outer count, are
// left out as binomialChances leaves them, so all that is left out comes to
// less than four times the tail chance.
struct OneHandedCounts {
    bool dualWieldOuter = true; // the outer count is numDW (dwPercent >= daPercent)
    CountChances outer;
    std::vector<CountChances> inner;
    double dropped = 0; // the chance of every pair left out

    // Calls visit(numDW, numDA1, chance) for every kept pair of counts.
    template <class Visit> void forEach(Visit visit) const {
        for (std::size_t i = 0; i < inner.size(); ++i) {
            const int outerCount = outer.first + static_cast<int>(i);
            const CountChances& given = inner[i];
            for (std::size_t j = 0; j < given.chances.size(); ++j) {
                const int innerCount = given.first + static_cast<int>(j);
                const double chance = outer.chances[i] * given.chances[j];
                const auto dw = static_cast<std::int16_t>(dualWieldOuter ? outerCount : innerCount);
                const auto da = static_cast<std::int16_t>(dualWieldOuter ? innerCount : outerCount);
                visit(dw, da, chance);
            }
        }
    }
};

OneHandedCounts oneHandedCounts(int rolls, double dwChance, double daChance, double tailChance);

} // namespace zarn
