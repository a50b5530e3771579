/*
 * Builds flat tables of running sums for each dual wield count's kept double attack counts, once
 * per counts. Then, for one pair of per-second figures, it finds for each dual wield count the run
 * of double attack counts that gets through, and takes that run's chance and mean from the tables.
 * The outers and the four sum vectors share one layout: each outer owns size + 1 slots starting at
 * its from.
 */
#include "core/odds/pair_means.h"

#include "core/press_steps.h"

#include <optional>

namespace zarn {

FlatPairs::FlatPairs(const OneHandedCounts& counts) {
    counts.forEachOuter([&](int numDW, double chance, const CountView& numDA1) {
        // Slot layout for this outer: up[from] is 0 and up[from + j + 1] sums chances 0..j.
        // down[from + j] sums chances j..size - 1, and down[from + size] is 0.
        const std::size_t from = chancesUp_.size();
        outers_.push_back(
            {static_cast<std::int16_t>(numDW), chance, numDA1.first, from, numDA1.size});
        auto count = [&](std::size_t j) { return numDA1.first + static_cast<double>(j); };
        double chances = 0, counts = 0;
        chancesUp_.push_back(0.0);
        countsUp_.push_back(0.0);
        for (std::size_t j = 0; j < numDA1.size; ++j) {
            chances += numDA1.chances[j];
            counts += numDA1.chances[j] * count(j);
            chancesUp_.push_back(chances);
            countsUp_.push_back(counts);
        }
        chancesDown_.resize(chancesUp_.size(), 0.0);
        countsDown_.resize(countsUp_.size(), 0.0);
        for (std::size_t j = numDA1.size; j-- > 0;) {
            chancesDown_[from + j] = chancesDown_[from + j + 1] + numDA1.chances[j];
            countsDown_[from + j] = countsDown_[from + j + 1] + numDA1.chances[j] * count(j);
        }
    });
}

QuickOdds FlatPairs::odds(double p1, double p2, double seconds) const {
    QuickOdds out;
    double through = 0, sum = 0;
    // The sum over [from, to) of one of the running sums, from its nearer tail.
    auto runOf = [](const double* up, const double* down, std::size_t from, std::size_t to) {
        // Both sides give the same sum, and the shorter subtraction is used. Example: chances 0.5,
        // 0.3, 0.2 and run [0, 1). up[1] = 0.5 is at most down[0] = 1.0, so 0.5 - 0 is taken.
        return up[to] <= down[from] ? up[to] - up[from] : down[from] - down[to];
    };
    for (const Outer& o : outers_) {
        auto a = dualWieldSum(p1, p2, seconds, true, o.numDW);
        if (!a) {
            (aboveRange(p1 * seconds, p2 * o.numDW) ? out.above : out.below) = true;
            continue;
        }
        // -1 below the range, 0 in it, 1 above, for the j-th kept count.
        auto side = [&](std::size_t j) {
            const int numDA1 = o.firstDA + static_cast<int>(j);
            if (doubleAttackSum(*a, doubleAttackTerm(p1, static_cast<std::int16_t>(numDA1))))
                return 0;
            return aboveRange(*a, p1 * numDA1) ? 1 : -1;
        };
        // The average moves one way with the count: the run that gets
        // through has the counts stopping on one side before it, on the
        // other after it.
        const int before = p1 >= 0 ? -1 : 1;
        auto firstNot = [&](std::size_t from, auto stillBefore) {
            std::size_t to = o.size;
            while (from < to) {
                const std::size_t mid = from + (to - from) / 2;
                if (stillBefore(side(mid)))
                    from = mid + 1;
                else
                    to = mid;
            }
            return from;
        };
        // Example with p1 >= 0 and sides -1, -1, 0, 0, 1: from = 2 and to = 4. Both below and
        // above are set, and the run is counts 2 and 3.
        const std::size_t from = firstNot(0, [&](int s) { return s == before; });
        const std::size_t to = firstNot(from, [](int s) { return s == 0; });
        if (from > 0) (before < 0 ? out.below : out.above) = true;
        if (to < o.size) (before < 0 ? out.above : out.below) = true;
        if (from == to) continue;
        // Every kept chance is above 0.
        out.through = out.through || o.chance > 0.0;
        const double runChance =
            o.chance * runOf(&chancesUp_[o.from], &chancesDown_[o.from], from, to);
        through += runChance;
        // Each press in the run averages a + p1 * count, so its weighted sum is runChance * a plus
        // o.chance * p1 times the run's chance-weighted counts.
        sum += runChance * *a +
               o.chance * p1 * runOf(&countsUp_[o.from], &countsDown_[o.from], from, to);
    }
    out.mean = through > 0.0 ? sum / through : 0.0;
    return out;
}

} // namespace zarn
