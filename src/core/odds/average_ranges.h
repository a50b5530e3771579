#pragma once
// The averages a press can give over every count its rolls can make,
// whatever the chance of that count: the chances leave out the far tails,
// these do not. So a result that no count can change (every press ties, no
// press stops) is told from one that is merely very likely.

#include <cstdint>

namespace zarn {

struct AverageRange {
    bool completes = false; // some counts give an average in range
    bool stops = false;     // some counts take the average out of range
    // Of the counts that give an average in range.
    std::int16_t lowest = 0, highest = 0;
};

// The 2 Handed average over every count of double attacks.
AverageRange twoHandedRange(int rolls, double daChance, double p0, double seconds,
                            bool accountDA2h);

// The 1 Handed average over every pair of counts one loop of rolls can make.
AverageRange oneHandedRange(int rolls, double dwChance, double daChance, double p1, double p2,
                            double seconds, bool accountDW1h, bool accountDA1h);

} // namespace zarn
