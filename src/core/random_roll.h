#pragma once
// Percentage rolls. Every roll first stirs a fresh clock reading into the
// generator, so rolls depend on when they are taken; the reading is mixed
// into the state rather than replacing it, so a whole loop that runs within
// one clock tick still gets a fresh value on every pass.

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

// xoshiro256** with a clock reading folded into its first word on reseed.
class MixingGenerator {
public:
    MixingGenerator();
    // Mixes the reading into the state; the other three words stay as they are.
    void reseed(std::uint64_t clockReading);
    // Uniform over [0, 1), 53 random bits.
    double next();

private:
    std::uint64_t nextBits();
    std::array<std::uint64_t, 4> state_;
};

// The roll of a uniform value r, 0 <= r < 1: floorOf(100 r + 1), 1 to 100.
std::int16_t percentRoll(double r);

// The program's rolls: reseed from the clock, then one value, on every roll.
class ClockSeededRolls : public RollSource {
public:
    using Clock = std::uint64_t (*)();
    explicit ClockSeededRolls(Clock clock) : clock_(clock) {}
    std::int16_t rollPercent() override;

private:
    Clock clock_;
    MixingGenerator generator_;
};

} // namespace zarn
