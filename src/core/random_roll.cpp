#include "core/random_roll.h"

#include "core/numbers.h"

namespace zarn {

namespace {

std::uint64_t rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

// SplitMix64 finaliser: spreads every bit of a clock reading (whose low bits
// change fastest) over the whole word.
std::uint64_t spread(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

} // namespace

MixingGenerator::MixingGenerator() : state_{spread(1), spread(2), spread(3), spread(4)} {}

void MixingGenerator::reseed(std::uint64_t clockReading) {
    state_[0] ^= spread(clockReading);
    // The one state xoshiro cannot leave; practically unreachable, but cheap to rule out.
    if ((state_[0] | state_[1] | state_[2] | state_[3]) == 0) state_[0] = spread(0);
}

std::uint64_t MixingGenerator::nextBits() {
    const std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotl(state_[3], 45);
    return result;
}

double MixingGenerator::next() {
    return static_cast<double>(nextBits() >> 11) * 0x1.0p-53;
}

std::int16_t percentRoll(double r) {
    // floorOf gives a whole number from 1 to 100, so the rounding cannot fail.
    return *roundToInt16(floorOf(100.0 * r + 1.0));
}

std::int16_t ClockSeededRolls::rollPercent() {
    generator_.reseed(clock_());
    return percentRoll(generator_.next());
}

} // namespace zarn
