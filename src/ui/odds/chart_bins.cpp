/*
 * Lays the two chance curves on one shared set of whole-number bins so that their heights compare,
 * and turns a bin row into chances of at least each bin. shareBins rounds each curve's first and
 * last averages to find the joint span, picks the width, aligns the first bin to a multiple of it,
 * then adds each point's chance to its bin. atLeast sums from the highest bin down.
 */
#include "ui/odds/chart_bins.h"

#include <algorithm>
#include <cmath>

namespace zarn::ui {

namespace {

// Rounds toward negative infinity: floorDiv(-7, 3) is -3, where -7 / 3 gives -2, so negative
// averages still land in the right bin.
long floorDiv(long a, long b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

} // namespace

ChartBins shareBins(const ChanceCurve& twoHanded, const ChanceCurve& oneHanded, int most) {
    ChartBins bins;
    long low = 0, high = 0;
    bool any = false;
    for (const ChanceCurve* curve : {&twoHanded, &oneHanded}) {
        // An empty curve adds nothing to the range; when both are empty the bins stay empty.
        if (curve->empty()) continue;
        const long front = std::lround(curve->front().first);
        const long back = std::lround(curve->back().first);
        low = any ? std::min(low, front) : front;
        high = any ? std::max(high, back) : back;
        any = true;
    }
    if (!any) return bins;
    const long span = high - low + 1;
    // Ceiling of span over most, at least 1. Averages 10 to 259 give a span of 250 and, with most
    // 100, a width of 3; first becomes floor(10 / 3) * 3 = 9, and the count is 86 - 3 + 1 = 84.
    bins.width = std::max(1L, (span + most - 1) / most);
    bins.first = floorDiv(low, bins.width) * bins.width;
    // Aligned to the width, the range may need one bin more than `most`.
    const long count = floorDiv(high, bins.width) - floorDiv(low, bins.width) + 1;
    bins.twoHanded.assign(static_cast<std::size_t>(count), 0.0);
    bins.oneHanded.assign(static_cast<std::size_t>(count), 0.0);
    const std::pair<const ChanceCurve*, std::vector<double>*> fill[] = {
        {&twoHanded, &bins.twoHanded}, {&oneHanded, &bins.oneHanded}};
    for (const auto& [curve, chances] : fill)
        for (const auto& [average, chance] : *curve)
            (*chances)[static_cast<std::size_t>(
                floorDiv(std::lround(average) - bins.first, bins.width))] += chance;
    return bins;
}

std::vector<double> atLeast(const std::vector<double>& chances) {
    std::vector<double> out(chances.size());
    double above = 0;
    // The test i-- > 0 walks from the last index down to 0 without wrapping the unsigned index;
    // the min keeps rounding drift from going past 1.
    for (std::size_t i = chances.size(); i-- > 0;) {
        above += chances[i];
        out[i] = std::min(1.0, above);
    }
    return out;
}

} // namespace zarn::ui
