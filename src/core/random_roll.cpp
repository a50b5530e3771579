#include "core/random_roll.h"

namespace zarn {

namespace {

// SplitMix64 finaliser: four well-spread words to start from.
std::uint64_t spread(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

} // namespace

MixingGenerator::MixingGenerator() : state_{spread(1), spread(2), spread(3), spread(4)} {}

} // namespace zarn
