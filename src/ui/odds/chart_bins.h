#pragma once
// The bins of the odds chart: both averages counted on the same bins, so
// that their heights compare; one whole average a bin while the two ranges
// together are narrow enough, else bins of equal width, as few as needed.

#include <utility>
#include <vector>

namespace zarn::ui {

// One average and its chance (0 to 1), in rising order of the average.
using ChanceCurve = std::vector<std::pair<double, double>>;

struct ChartBins {
    long first = 0;                           // the lowest average of the first bin
    long width = 1;                           // averages a bin holds
    std::vector<double> twoHanded, oneHanded; // the chance (0 to 1) of each bin

    long start(std::size_t bin) const { return first + static_cast<long>(bin) * width; }
    std::size_t size() const { return twoHanded.size(); }
};

// About `most` bins over both curves (one more where aligning each bin's
// start to a multiple of its width needs it); none when both are empty.
ChartBins shareBins(const ChanceCurve& twoHanded, const ChanceCurve& oneHanded, int most = 100);

// Each bin's chance made the chance of at least its lowest average.
std::vector<double> atLeast(const std::vector<double>& chances);

} // namespace zarn::ui
