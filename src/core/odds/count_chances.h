#pragma once
// The chances of the counts of a loop of rolls. The rolls are independent,
// so the count of successes is binomial; in the 1 Handed loop one roll
// decides both tests, so the count of the test with the lower percentage,
// given the count of the other, is binomial over those successes.

#include <cstddef>
#include <cstdint>
#include <functional>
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

// A run of kept chances of a count, held elsewhere.
struct CountView {
    int first = 0;
    const double* chances = nullptr;
    std::size_t size = 0;
};

// The two counts of the 1 Handed loop: the count of the higher percentage
// (the outer count) and, for each of its kept values, the chances of the
// other count given it. The tails of the outer count, and of the other count
// given each outer count, are left out as binomialChances leaves them, so
// all that is left out comes to less than four times the tail chance.
//
// The chances of the other count are worked out one outer count after the
// other while they are visited, never all kept at once: at the most swings
// they would be a million numbers.
class OneHandedCounts {
public:
    OneHandedCounts() = default;
    OneHandedCounts(int rolls, double dwChance, double daChance, double tailChance);

    // The outer count is numDW (dwPercent >= daPercent), else numDA1.
    bool dualWieldOuter() const { return dualWieldOuter_; }
    const CountChances& outer() const { return outer_; }

    // Calls visit(outerCount, outerChance, other) for every kept outer count,
    // lowest first, with the kept chances of the other count given it;
    // gives the chance of every pair of counts left out.
    double forEachOuter(const std::function<void(int outerCount, double outerChance,
                                                 const CountView& other)>& visit) const;

private:
    bool dualWieldOuter_ = true;
    CountChances outer_;
    double given_ = 0; // the chance of the other test given the higher one succeeds
    double tailChance_ = 0;
};

} // namespace zarn
