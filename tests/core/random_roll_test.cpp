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

// The reading really takes part: two generators in the same state part ways
// when they see different clocks.
TEST(ClockSeededRolls, TheClockReadingChangesTheRolls) {
    MixingGenerator a;
    MixingGenerator b;
    int differing = 0;
    for (int i = 0; i < 100; ++i) {
        a.reseed(1000);
        b.reseed(static_cast<std::uint64_t>(1000 + i % 2));
        if (a.next() != b.next()) ++differing;
    }
    EXPECT_GT(differing, 90);
}

} // namespace
