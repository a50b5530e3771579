#include "core/random_roll.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using namespace zarn;

namespace {

TEST(PercentRoll, CoversOneToHundredAtTheEdges) {
    const struct {
        double r;
        int roll;
    } cases[] = {
        {0.0, 1},    {0.0099, 1},
        {0.5, 51},   {0.989, 99},
        {0.99, 100}, {std::nextafter(1.0, 0.0), 100}, // the largest value below 1 must not give 101
    };
    for (const auto& c : cases)
        EXPECT_EQ(percentRoll(c.r), c.roll) << c.r;
}

TEST(MixingGenerator, ValuesStayInsideTheUnitInterval) {
    MixingGenerator g;
    for (int i = 0; i < 100000; ++i) {
        g.reseed(static_cast<std::uint64_t>(i));
        const double r = g.next();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
    }
}

// Clocks whose reading does not move for a while, as within one tick.
std::uint64_t frozenClock() {
    return 123456789;
}
std::uint64_t coarseTicks = 0;
std::uint64_t coarseClock() {
    return coarseTicks++ / 1000;
}

// Reseeding keeps the state, so rolls taken within one tick do not repeat a
// value; a generator restarted from the reading would give one value per tick.
TEST(ClockSeededRolls, RollsWithinOneTickDoNotRepeat) {
    for (std::uint64_t (*clock)() : {&frozenClock, &coarseClock}) {
        ClockSeededRolls rolls(clock);
        std::array<int, 101> seen{};
        int longestRun = 0;
        int run = 0;
        int previous = 0;
        for (int i = 0; i < 20000; ++i) {
            const int roll = rolls.rollPercent();
            ASSERT_GE(roll, 1);
            ASSERT_LE(roll, 100);
            ++seen[roll];
            run = roll == previous ? run + 1 : 1;
            longestRun = std::max(longestRun, run);
            previous = roll;
        }
        EXPECT_LE(longestRun, 5);
        for (int v = 1; v <= 100; ++v)
            EXPECT_GT(seen[v], 100) << v;
    }
}

// The reading really takes part from the first value on: two generators in
// the same state part ways as soon as they see different clocks, and stay
// apart even when their readings agree again later.
TEST(ClockSeededRolls, TheClockReadingChangesTheRolls) {
    MixingGenerator a;
    MixingGenerator b;
    for (int i = 0; i < 100; ++i) {
        a.reseed(1000);
        b.reseed(static_cast<std::uint64_t>(1000 + (i + 1) % 2));
        // Equal 53-bit values by chance: about 1 in 10^16.
        ASSERT_NE(a.next(), b.next()) << "value " << i;
    }
}

// The first roll of a run depends on the one reading taken before it. Fresh
// generators, one per reading, as at each start of the program; the readings
// are fixed, like those of a clock counting up in ticks of several sizes.
TEST(ClockSeededRolls, FirstRollOfFreshGeneratorsFollowsTheReading) {
    constexpr int kGenerators = 20000;
    for (const std::uint64_t step : {1ull, 3ull, 1000ull, 1ull << 20}) {
        std::array<int, 101> counts{};
        double previousValue = -1;
        int previousRoll = 0;
        int equalNeighbours = 0;
        int equalValues = 0;
        for (int i = 0; i < kGenerators; ++i) {
            MixingGenerator g;
            g.reseed(0x1234'5678'9ABCull + step * static_cast<std::uint64_t>(i));
            const double value = g.next();
            const int roll = percentRoll(value);
            if (value == previousValue) ++equalValues;
            ++counts[roll];
            if (roll == previousRoll) ++equalNeighbours;
            previousValue = value;
            previousRoll = roll;
        }
        // Distinct readings give distinct 53-bit values (equal by chance: about
        // 1 in 10^12 over the whole run).
        EXPECT_EQ(equalValues, 0) << "step " << step;
        // Chi-square with 99 degrees of freedom: mean 99, above 220 with a
        // chance of about 1 in 10^10.
        const double expected = kGenerators / 100.0;
        double chiSquare = 0;
        for (int v = 1; v <= 100; ++v)
            chiSquare += (counts[v] - expected) * (counts[v] - expected) / expected;
        EXPECT_LT(chiSquare, 220.0) << "step " << step;
        // Neighbouring readings give the same roll 1 time in 100: about 200
        // of 20000, with a standard deviation of 14.
        EXPECT_LT(equalNeighbours, 300) << "step " << step;
    }
}

} // namespace
