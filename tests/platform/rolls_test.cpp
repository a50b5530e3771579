// The program's real rolls, judged by statistics. Counts are fixed and the
// bounds lie many standard deviations out, so a sound generator never fails
// them while a biased or stuck one fails them by far.

#include "core/total_damage.h"
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <array>

using namespace zarn;

namespace {

TEST(ProgramRolls, SpreadEvenlyOverOneToHundred) {
    constexpr int kRolls = 100000;
    std::array<int, 102> counts{};
    int longestRun = 0;
    int run = 0;
    int previous = 0;
    RollSource& rolls = platform::programRolls();
    for (int i = 0; i < kRolls; ++i) {
        const int roll = rolls.rollPercent();
        ASSERT_GE(roll, 1);
        ASSERT_LE(roll, 100);
        ++counts[roll];
        run = roll == previous ? run + 1 : 1;
        longestRun = std::max(longestRun, run);
        previous = roll;
    }
    // Chi-square with 99 degrees of freedom: mean 99, above 220 with a chance
    // of about 1 in 10^10.
    const double expected = kRolls / 100.0;
    double chiSquare = 0;
    for (int v = 1; v <= 100; ++v)
        chiSquare += (counts[v] - expected) * (counts[v] - expected) / expected;
    EXPECT_LT(chiSquare, 220.0);
    // These rolls come far faster than any clock would let a reseed change
    // them; a run of 7 equal values has a chance of about 1 in 10^7 here.
    EXPECT_LE(longestRun, 6);
}

// Over many presses the mean count is the rolls times (percentage - 1) / 100.
TEST(ProgramRolls, MeanCountsOfManyPressesMatchThePercentages) {
    constexpr int kPresses = 2000;
    TotalDamageInputs in;
    in.level = "20"; // dual wield 25, double attack 21
    in.seconds = "99";
    in.delaySeconds = {"1", "1", "1"}; // 100 rolls per loop
    in.perSecond = {"1", "1", "1"};
    double sumDA2 = 0, sumDA1 = 0, sumDW = 0;
    for (int press = 0; press < kPresses; ++press) {
        TotalDamageOutcome out = calculateTotalDamage(in, platform::programRolls());
        ASSERT_TRUE(out.run);
        ASSERT_LE(out.run->numDA1, out.run->numDW); // one roll decides both
        sumDA2 += out.run->numDA2;
        sumDA1 += out.run->numDA1;
        sumDW += out.run->numDW;
    }
    // Standard deviation of a mean: 0.09 for 20 in 100, 0.1 for 24 in 100.
    EXPECT_NEAR(sumDA2 / kPresses, 100 * (21 - 1) / 100.0, 1.0);
    EXPECT_NEAR(sumDA1 / kPresses, 100 * (21 - 1) / 100.0, 1.0);
    EXPECT_NEAR(sumDW / kPresses, 100 * (25 - 1) / 100.0, 1.0);
}

} // namespace
