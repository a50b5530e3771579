#pragma once
// The 1 Handed average of one right hand with many lefts, quickly. With both
// boxes ticked the kept pairs of counts are laid flat once per swing count,
// with running sums of the chances of the double attacks given each dual
// wield count. For one left the first rounding is the press's own; the
// double attacks that get through are a run, found by halving through the
// press's own steps; their mean is taken before the second rounding, so it
// may be off by up to kQuickSlack. The ranking uses it to pass over lefts
// that cannot be best, never to rank them. Whether some press gets through,
// stops above or stops below is exact.

#include "core/odds/average_chances.h"

#include <cstdint>
#include <vector>

namespace zarn {

// How far the quick mean may be from the distribution's: the second rounding.
constexpr double kQuickSlack = 0.5;

struct QuickOdds {
    bool through = false;              // some kept press gets through
    bool above = false, below = false; // some kept press stops above / below the range
    double mean = 0;                   // of the kept presses that get through

    bool allAbove() const { return above && !through && !below; }
    bool allBelow() const { return below && !through && !above; }
};

class FlatPairs {
public:
    // Only both boxes with the dual wields as the outer count are laid flat.
    static bool applies(const OneHandedLoopChances& loop) {
        return loop.accountDW1h && loop.accountDA1h && loop.both.dualWieldOuter();
    }
    explicit FlatPairs(const OneHandedCounts& counts);

    QuickOdds odds(double p1, double p2, double seconds) const;

private:
    struct Outer {
        std::int16_t numDW;
        double chance;
        int firstDA;      // the first kept double attack count given numDW
        std::size_t from; // its chance in given_
        std::size_t size;
    };
    std::vector<Outer> outers_;
    // For each numDW, sums over its kept double attack counts of their
    // chances and of chance times count, from the first up (each starting at
    // 0) and from the last down (each ending at 0): a run in either tail is
    // taken from the sums of its own tail, so that its small chance keeps
    // its digits.
    std::vector<double> chancesUp_, countsUp_, chancesDown_, countsDown_;
};

} // namespace zarn
