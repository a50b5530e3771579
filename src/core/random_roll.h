#pragma once
// Percentage rolls. Every roll first stirs a fresh clock reading into the
// generator, so rolls depend on when they are taken; the reading is mixed
// into the state rather than replacing it, so a whole loop that runs within
// one clock tick still gets a fresh value on every pass.
//
// A press at the most swings takes 65534 rolls, each with a clock reading,
// so the per-roll path is kept inline and free of general number rules.

#include <array>
#include <cstdint>

namespace zarn {

// Where a press takes its rolls from; tests hand in rolls of their own.
class RollSource {
public:
    virtual ~RollSource() = default;
    // One roll, 1 to 100.
    virtual std::int16_t rollPercent() = 0;
};

// SplitMix64's finaliser: every bit of the result depends on every bit of x,
// and distinct inputs give distinct results.
inline std::uint64_t spreadBits(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// xoshiro256** with a clock reading folded into its state on reseed.
class MixingGenerator {
public:
    MixingGenerator();

    // Mixes the reading into the state; nothing is thrown away, so the state
    // depends on every reading so far. The reading goes into the word the
    // next value is drawn from: xoshiro's output is a one-to-one function of
    // that word, so the very next value already depends on this reading, and
    // two generators in one state given different readings never give the
    // same next 64 bits. The generator's step carries the word into the
    // other three.
    void reseed(std::uint64_t clockReading) {
        state_[1] ^= spreadBits(clockReading);
        // The one state xoshiro cannot leave; practically unreachable.
        if ((state_[0] | state_[1] | state_[2] | state_[3]) == 0) state_[1] = 1;
    }

    // Uniform over [0, 1), 53 random bits.
    double next() { return static_cast<double>(nextBits() >> 11) * 0x1.0p-53; }

private:
    static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

    std::uint64_t nextBits() {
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

    std::array<std::uint64_t, 4> state_;
};

// The roll of a uniform value r, 0 <= r < 1: floorOf(100 r + 1) made a 16-bit
// integer, 1 to 100. On [1, 101) floor and truncation agree and the value is
// already whole, so the general rounding is not needed.
inline std::int16_t percentRoll(double r) {
    return static_cast<std::int16_t>(100.0 * r + 1.0);
}

// The program's rolls: reseed from the clock, then one value, on every roll.
// Clock is anything callable that gives a reading.
template <class Clock> class ClockSeededRolls final : public RollSource {
public:
    explicit ClockSeededRolls(Clock clock) : clock_(clock) {}
    std::int16_t rollPercent() override {
        generator_.reseed(clock_());
        return percentRoll(generator_.next());
    }

private:
    Clock clock_;
    MixingGenerator generator_;
};

} // namespace zarn
