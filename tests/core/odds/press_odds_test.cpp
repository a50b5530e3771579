#include "core/odds/press_odds.h"

#include "support/scripted_rolls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numeric>

using namespace zarn;
using zarn::testing::ScriptedRolls;

namespace {

TotalDamageInputs inputs(const char* level, const char* seconds, const char* delay2h,
                         const char* delay1h, std::array<std::string, 3> perSecond, bool da2h,
                         bool da1h, bool dw1h) {
    TotalDamageInputs in;
    in.level = level;
    in.seconds = seconds;
    in.delaySeconds = {delay2h, delay1h, "3"};
    in.perSecond = std::move(perSecond);
    in.accountDA2h = da2h;
    in.accountDA1h = da1h;
    in.accountDW1h = dw1h;
    return in;
}

using Chances = std::map<std::int16_t, double>;

// One class of rolls: the rolls 1..100 a loop cannot tell apart, one of
// them to hand to the press, and how many there are.
struct RollClass {
    std::int16_t roll;
    int count;
};

// Rolls 1..100 grouped by what a pass of a loop tests: below each of the
// percentages or not.
std::vector<RollClass> rollClasses(const std::vector<std::int16_t>& percents) {
    std::map<std::vector<bool>, RollClass> classes;
    for (std::int16_t roll = 1; roll <= 100; ++roll) {
        std::vector<bool> key;
        for (std::int16_t p : percents)
            key.push_back(roll < p);
        auto [at, fresh] = classes.try_emplace(key, RollClass{roll, 0});
        ++at->second.count;
    }
    std::vector<RollClass> out;
    for (const auto& [key, c] : classes)
        out.push_back(c);
    return out;
}

// Calls visit(rolls, chance) for every sequence of `length` rolls, one
// representative per class, with the chance of all the sequences it stands for.
void everySequence(const std::vector<RollClass>& classes, int length,
                   const std::function<void(const std::vector<std::int16_t>&, double)>& visit) {
    std::vector<std::size_t> digit(length, 0);
    while (true) {
        std::vector<std::int16_t> rolls;
        double chance = 1;
        for (std::size_t d : digit) {
            rolls.push_back(classes[d].roll);
            chance *= classes[d].count / 100.0;
        }
        visit(rolls, chance);
        int pos = 0;
        while (pos < length && ++digit[pos] == classes.size())
            digit[pos++] = 0;
        if (pos == length) return;
    }
}

// The chances of both averages found by running the real press on every
// sequence of rolls (by class), each loop by itself.
struct Enumerated {
    Chances twoHanded, oneHanded;
};

Enumerated enumeratePresses(const TotalDamageInputs& in) {
    ScriptedRolls probe({});
    const TotalDamageOutcome first = calculateTotalDamage(in, probe);
    EXPECT_TRUE(first.run);
    if (!first.run) return {};
    const DamageRun& run = *first.run;
    const int rolls2h = std::max(0, run.swings2h + 1);
    const int rolls1h = std::max(0, run.swings1h + 1);
    Enumerated out;
    auto press = [&](std::vector<std::int16_t> rolls) {
        ScriptedRolls scripted(std::move(rolls));
        TotalDamageOutcome o = calculateTotalDamage(in, scripted);
        EXPECT_TRUE(o.run);
        return o.run ? *o.run : DamageRun{};
    };
    everySequence(rollClasses({run.daPercent}), rolls2h, [&](const auto& rolls, double chance) {
        std::vector<std::int16_t> all = rolls;
        all.insert(all.end(), rolls1h, 100);
        out.twoHanded[press(all).average2h] += chance;
    });
    everySequence(rollClasses({run.dwPercent, run.daPercent}), rolls1h,
                  [&](const auto& rolls, double chance) {
                      std::vector<std::int16_t> all(rolls2h, 100);
                      all.insert(all.end(), rolls.begin(), rolls.end());
                      out.oneHanded[press(all).average1h] += chance;
                  });
    return out;
}

double meanOf(const Chances& c) {
    double m = 0;
    for (const auto& [v, p] : c)
        m += v * p;
    return m;
}

// The smallest value whose cumulative chance reaches q.
std::int16_t quantileOf(const Chances& c, double q) {
    double cumulative = 0;
    for (const auto& [v, p] : c) {
        cumulative += p;
        if (cumulative >= q - 1e-12) return v;
    }
    return c.rbegin()->first;
}

void expectSameDistribution(const AverageDistribution& d, const Chances& expected,
                            const std::string& what) {
    Chances got;
    for (std::size_t i = 0; i < d.values.size(); ++i)
        got[d.values[i]] = d.probabilities[i];
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (const auto& [v, p] : expected) {
        ASSERT_TRUE(got.count(v)) << what << " lacks " << v;
        EXPECT_NEAR(got[v], p, 1e-12) << what << " value " << v;
    }
    EXPECT_TRUE(std::is_sorted(d.values.begin(), d.values.end())) << what;
    EXPECT_NEAR(d.mean, meanOf(expected), 1e-9) << what;
    EXPECT_EQ(d.lowest, expected.begin()->first) << what;
    EXPECT_EQ(d.highest, expected.rbegin()->first) << what;
    EXPECT_EQ(d.p5, quantileOf(expected, 0.05)) << what;
    EXPECT_EQ(d.median, quantileOf(expected, 0.5)) << what;
    EXPECT_EQ(d.p95, quantileOf(expected, 0.95)) << what;
    EXPECT_EQ(d.droppedMass, 0.0) << what;
}

TEST(PressOdds, MatchEveryRollSequenceOfTheRealPress) {
    const std::array<std::string, 3> sevens{"7", "7", "3"};
    const std::array<std::string, 3> fractions{"2.7", "5.7", "1.3"};
    const struct {
        const char* name;
        TotalDamageInputs in;
    } cases[] = {
        {"level 50, all boxes", inputs("50", "6", "2", "2", sevens, true, true, true)},
        {"level 50, fractions", inputs("50", "5", "1", "1", fractions, true, true, true)},
        {"dual wield only", inputs("50", "5", "1", "1", fractions, true, false, true)},
        {"double attack only", inputs("50", "5", "1", "1", fractions, false, true, false)},
        {"no boxes", inputs("50", "5", "1", "1", fractions, false, false, false)},
        {"level 0: no chance at all", inputs("0", "4", "1", "1", fractions, true, true, true)},
        {"level 2: equal percentages", inputs("2", "4", "1", "1", fractions, true, true, true)},
        {"level 1.5", inputs("1.5", "4", "1", "1", fractions, true, true, true)},
        {"level 82: dual wield 98 in 100", inputs("82", "4", "1", "1", sevens, true, true, true)},
        {"level 83: every dual wield", inputs("83", "4", "1", "1", fractions, true, true, true)},
        {"level 100: every roll succeeds", inputs("100", "4", "1", "1", sevens, true, true, true)},
        {"level -3: double attack above dual wield",
         inputs("-3", "4", "1", "1", fractions, true, true, true)},
        {"negative seconds", inputs("50", "-10", "3", "4", sevens, true, true, true)},
        {"less than half a swing", inputs("50", "1", "3", "4", sevens, true, true, true)},
        {"negative damage",
         inputs("30", "4", "1", "1", {"-2.5", "-1.5", "-0.5"}, true, true, true)},
        // 26.5 goes to 26, then 28.5 to 28, where rounding once would give 29.
        {"rounded after each term",
         inputs("50", "10", "10", "10", {"1", "2.5", "1.5"}, true, true, true)},
    };
    for (const auto& c : cases) {
        const Enumerated expected = enumeratePresses(c.in);
        const OddsOutcome out = pressOdds(c.in);
        ASSERT_TRUE(out.odds) << c.name << ": " << out.message.value_or("");
        EXPECT_FALSE(out.message) << c.name;
        expectSameDistribution(out.odds->twoHanded, expected.twoHanded,
                               c.name + std::string(" 2h"));
        expectSameDistribution(out.odds->oneHanded, expected.oneHanded,
                               c.name + std::string(" 1h"));
        double above = 0, tie = 0, below = 0;
        for (const auto& [v2, p2] : expected.twoHanded)
            for (const auto& [v1, p1] : expected.oneHanded)
                (v2 > v1 ? above : v2 == v1 ? tie : below) += p2 * p1;
        EXPECT_NEAR(out.odds->twoHandedAbove, above, 1e-12) << c.name;
        EXPECT_NEAR(out.odds->tie, tie, 1e-12) << c.name;
        EXPECT_NEAR(out.odds->twoHandedBelow, below, 1e-12) << c.name;
    }
}

TEST(PressOdds, ShowThePressFiguresAndTheChancesOfARoll) {
    const struct {
        const char* level;
        int dw, da;
        double dwChance, daChance;
    } cases[] = {
        {"50", 61, 51, 0.60, 0.50}, {"1.5", 3, 2, 0.02, 0.01}, {"0", 1, 1, 0, 0},
        {"82", 99, 83, 0.98, 0.82}, {"83", 101, 84, 1, 0.83},  {"100", 121, 101, 1, 1},
        {"-10", -11, -9, 0, 0},
    };
    for (const auto& c : cases) {
        const OddsOutcome out =
            pressOdds(inputs(c.level, "60", "3", "4", {"7", "7", "3"}, true, true, true));
        ASSERT_TRUE(out.odds) << c.level;
        EXPECT_EQ(out.odds->dwPercent, c.dw) << c.level;
        EXPECT_EQ(out.odds->daPercent, c.da) << c.level;
        EXPECT_DOUBLE_EQ(out.odds->dwChance, c.dwChance) << c.level;
        EXPECT_DOUBLE_EQ(out.odds->daChance, c.daChance) << c.level;
        EXPECT_EQ(out.odds->swings2h, 20);
        EXPECT_EQ(out.odds->swings1h, 15);
    }
}

// Whole damages per second leave nothing to round, so the means are those of
// the binomial counts: n p per count.
TEST(PressOdds, MeansOfLongPressesFollowTheCountsAndTheChancesSumToOne) {
    const struct {
        const char* level;
        const char* seconds;
        const char* delay;
    } cases[] = {
        {"50", "32766", "1"}, {"1.5", "32766", "1"}, {"82", "32766", "1"},
        {"99", "32766", "1"}, {"10", "3000", "3"},   {"50", "0", "3"},
    };
    for (const auto& c : cases) {
        const TotalDamageInputs in =
            inputs(c.level, c.seconds, c.delay, c.delay, {"0", "0", "1"}, true, true, true);
        const OddsOutcome out = pressOdds(in);
        ASSERT_TRUE(out.odds) << c.level << ' ' << out.message.value_or("");
        const PressOdds& o = *out.odds;
        const double rolls = o.swings1h + 1.0;
        // 2 Handed: no damage at all; 1 Handed: 1 per dual wield.
        EXPECT_EQ(o.twoHanded.values, std::vector<std::int16_t>{0});
        EXPECT_NEAR(o.oneHanded.mean, rolls * o.dwChance, 1e-9 * rolls) << c.level;
        for (const AverageDistribution* d : {&o.twoHanded, &o.oneHanded}) {
            const double kept =
                std::accumulate(d->probabilities.begin(), d->probabilities.end(), 0.0);
            EXPECT_NEAR(kept + d->droppedMass, 1.0, 1e-12) << c.level;
            EXPECT_LT(d->droppedMass, 4 * kDroppedTailChance) << c.level;
        }
        EXPECT_NEAR(o.twoHandedAbove + o.tie + o.twoHandedBelow, 1.0, 1e-12) << c.level;
    }
    // Double attacks of both hands at 32767 rolls (1 in 100 at level 1.5), at 1
    // per double attack over 16383 seconds.
    const OddsOutcome out =
        pressOdds(inputs("1.5", "16383", "0.5", "0.5", {"1", "1", "0"}, true, true, true));
    ASSERT_TRUE(out.odds) << out.message.value_or("");
    EXPECT_EQ(out.odds->swings1h, 32766);
    EXPECT_NEAR(out.odds->twoHanded.mean, 16383 + 32767 * 0.01, 1e-8);
    EXPECT_NEAR(out.odds->oneHanded.mean, 16383 + 32767 * 0.01, 1e-8);
}

TEST(PressOdds, StopWhereAndWhyThePressStops) {
    const std::array<std::string, 3> sevens{"7", "7", "3"};
    const struct {
        const char* name;
        TotalDamageInputs in;
        std::int16_t roll; // the rolls of a press that stops so
    } cases[] = {
        {"empty seconds", inputs("50", "", "3", "3", sevens, true, true, true), 100},
        {"empty label", inputs("50", "60", "3", "3", {"7", "", "3"}, true, true, true), 100},
        {"level out of range", inputs("6553", "60", "3", "3", sevens, true, true, true), 100},
        {"right hand delay 0", inputs("50", "60", "3", "0", sevens, true, true, true), 100},
        {"two hands delay 0", inputs("50", "60", "0", "3", sevens, true, true, true), 100},
        {"swings beyond 16 bits", inputs("50", "40000", "1", "3", sevens, true, true, true), 100},
        {"two-handed loop", inputs("50", "32767", "1", "2", sevens, true, true, true), 100},
        {"one-handed loop", inputs("50", "32767", "2", "1", sevens, true, true, true), 100},
        {"two-handed average whatever the rolls",
         inputs("50", "60", "3", "3", {"1000", "7", "3"}, false, true, true), 100},
        // 60 s at 500 per second is 30000; 3 double attacks more leave the range.
        {"two-handed average after double attacks",
         inputs("50", "60", "3", "3", {"500", "7", "3"}, true, true, true), 1},
        {"one-handed average after dual wields",
         inputs("50", "60", "3", "3", {"7", "7", "-2000"}, true, true, true), 1},
        {"one-handed average after double attacks",
         inputs("50", "60", "3", "3", {"7", "500", "3"}, true, true, false), 1},
    };
    for (const auto& c : cases) {
        ScriptedRolls rolls({}, c.roll);
        const TotalDamageOutcome press = calculateTotalDamage(c.in, rolls);
        ASSERT_FALSE(press.run) << c.name;
        const OddsOutcome odds = pressOdds(c.in);
        EXPECT_FALSE(odds.odds) << c.name;
        EXPECT_EQ(odds.stoppedAt, press.stoppedAt) << c.name;
        EXPECT_EQ(odds.message, press.message) << c.name;
    }
}

// A count whose chance is left out does not stop the odds, though a press
// that rolls it stops. 60 rolls at 1 in 2: 59 or 60 double attacks (together
// 5.3e-17) are left out, 58 (1.6e-15) is kept; at 278 per second 59 + 58
// double attacks stay in range, 59 + 59 do not.
TEST(PressOdds, ACountLeftOutForItsChanceDoesNotStopTheOdds) {
    const TotalDamageInputs in =
        inputs("50", "59", "1", "1", {"278", "0", "0"}, true, false, false);
    auto pressWith = [&](int successes) {
        std::vector<std::int16_t> rolls(successes, 1);
        ScriptedRolls scripted(rolls, 100);
        return calculateTotalDamage(in, scripted);
    };
    ASSERT_EQ(pressWith(59).stoppedAt, RunStep::TwoHandedAverage);
    const TotalDamageOutcome kept = pressWith(58);
    ASSERT_TRUE(kept.run);
    const OddsOutcome out = pressOdds(in);
    ASSERT_TRUE(out.odds) << out.message.value_or("");
    EXPECT_EQ(out.odds->twoHanded.highest, kept.run->average2h);
    EXPECT_GT(out.odds->twoHanded.droppedMass, 0.0);
    EXPECT_LT(out.odds->twoHanded.droppedMass, 2 * kDroppedTailChance);
}

TEST(PressOdds, PercentTexts) {
    const struct {
        double chance;
        const char* text;
    } cases[] = {
        {0.732, "73.2 %"},   {0.5, "50.0 %"},     {0.011, "1.1 %"},    {0.0, "0.0 %"},
        {1.0, "100.0 %"},    {0.0004, "< 0.1 %"}, {1e-300, "< 0.1 %"}, {0.9996, "> 99.9 %"},
        {0.99949, "99.9 %"}, {0.00051, "0.1 %"},  {0.12345, "12.3 %"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(percentText(c.chance), c.text) << c.chance;
}

TEST(PressOdds, SentenceNamesTheSideAheadMoreOften) {
    PressOdds odds;
    odds.twoHandedAbove = 0.732;
    odds.tie = 0.011;
    odds.twoHandedBelow = 0.257;
    EXPECT_EQ(oddsSentence(odds), "2 Handed beats 1 Handed in 73.2 % of presses (ties 1.1 %)");
    std::swap(odds.twoHandedAbove, odds.twoHandedBelow);
    EXPECT_EQ(oddsSentence(odds), "1 Handed beats 2 Handed in 73.2 % of presses (ties 1.1 %)");
}

} // namespace
