/*
 * Checks pressOdds, which takes only the inputs, against calculateTotalDamage run on scripted
 * rolls. enumeratePresses groups rolls 1..100 into classes a loop cannot tell apart and runs the
 * real press on every class sequence of one loop. It holds the other loop's rolls at 100 and
 * weights each outcome by class sizes. The distributions, stop chances and above/tie/below chances
 * are then compared. Other tests pin the shown percentages, the binomial means of long presses,
 * the cut tails, the texts for percentages and stop chances, the leader sentence and the certainty
 * flags.
 */
#include "core/odds/press_odds.h"

#include "core/press_steps.h"
#include "core/slot_figures.h"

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

// Builds a press from text fields as typed. The third delay is fixed at 3, perSecond is in slot
// order, and the three flags are the account boxes.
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
    // The lowest roll of the class, handed to the press in place of all of them.
    std::int16_t roll;
    // How many of the 100 rolls share the class, so count / 100 is the class's chance.
    int count;
};

// Rolls 1..100 grouped by what a pass of a loop tests: below each of the
// percentages or not.
std::vector<RollClass> rollClasses(const std::vector<std::int16_t>& percents) {
    // Rolls that pass and fail the same tests fall in one class. With percents {61, 51}, rolls
    // 1..50 pass both (50 rolls), 51..60 pass only the first (10) and 61..100 pass neither (40).
    std::map<std::vector<bool>, RollClass> classes;
    for (std::int16_t roll = 1; roll <= 100; ++roll) {
        std::vector<bool> key;
        for (std::int16_t p : percents)
            key.push_back(roll < p);
        // try_emplace leaves an existing class alone, so its roll stays the first and lowest one
        // met.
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
    // digit is an odometer over class indexes, one digit per roll, so classes.size() to the power
    // length sequences are visited. With length 0 the empty sequence is visited once, at chance 1.
    std::vector<std::size_t> digit(length, 0);
    while (true) {
        std::vector<std::int16_t> rolls;
        double chance = 1;
        for (std::size_t d : digit) {
            rolls.push_back(classes[d].roll);
            // The class chances multiply because the rolls are independent, and over all sequences
            // they sum to 1.
            chance *= classes[d].count / 100.0;
        }
        visit(rolls, chance);
        int pos = 0;
        // A digit that wraps to 0 carries into the next; when the last one wraps, every sequence
        // has been seen.
        while (pos < length && ++digit[pos] == classes.size())
            digit[pos++] = 0;
        if (pos == length) return;
    }
}

// The chances of both averages found by running the real press on every
// sequence of rolls (by class), each loop by itself, over the presses that get
// through; and the chance and message of those that stop at each average.
struct Enumerated {
    Chances twoHanded, oneHanded;
    // Each stop chance is that of its own loop alone; each message is the last stopping message
    // seen for that step.
    double stop2h = 0, stop1h = 0;
    std::string message2h, message1h;
};

// The chances of one average given that it is in range.
void keepGiven(Chances& chances, double stop) {
    // Turns the chances of the presses that get through into chances given that they get through,
    // so they sum to 1; stop must be below 1.
    for (auto& [value, chance] : chances)
        chance /= 1.0 - stop;
}

Enumerated enumeratePresses(const TotalDamageInputs& in) {
    // std::get assumes the inputs give a level and swings the press accepts, which every case here
    // does.
    const auto hit = std::get<HitPercentages>(hitPercentages(in.level));
    const auto swings = std::get<SwingCounts>(swingCounts(in));
    // Each loop is handed one roll more than its swing count, and a negative swing count gives no
    // rolls.
    const int rolls2h = std::max(0, swings.swings2h + 1);
    const int rolls1h = std::max(0, swings.swings1h + 1);
    Enumerated out;
    auto press = [&](std::vector<std::int16_t> rolls) {
        ScriptedRolls scripted(std::move(rolls));
        return calculateTotalDamage(in, scripted);
    };
    // The 2 Handed loop tests only the double attack percentage. The 1 Handed rolls are fixed at
    // 100 after it, so only the 2 Handed rolls vary.
    everySequence(rollClasses({hit.daPercent}), rolls2h, [&](const auto& rolls, double chance) {
        std::vector<std::int16_t> all = rolls;
        all.insert(all.end(), rolls1h, 100);
        const TotalDamageOutcome o = press(all);
        if (o.stoppedAt == RunStep::TwoHandedAverage) {
            out.stop2h += chance;
            // One message is kept per step, because a single one is compared with pressOdds.
            out.message2h = o.message.value_or("");
            return;
        }
        EXPECT_TRUE(o.run) << "a press with no 1 Handed success stops";
        // Only presses that get through add to the 2 Handed distribution.
        if (o.run) out.twoHanded[o.run->average2h] += chance;
    });
    // The 1 Handed loop tests dual wield and double attack, so it has three classes at most. The 2
    // Handed rolls come first and are fixed at 100.
    everySequence(rollClasses({hit.dwPercent, hit.daPercent}), rolls1h,
                  [&](const auto& rolls, double chance) {
                      std::vector<std::int16_t> all(rolls2h, 100);
                      all.insert(all.end(), rolls.begin(), rolls.end());
                      const TotalDamageOutcome o = press(all);
                      if (o.stoppedAt == RunStep::OneHandedAverage) {
                          out.stop1h += chance;
                          out.message1h = o.message.value_or("");
                          return;
                      }
                      EXPECT_TRUE(o.run) << "a press with no 2 Handed success stops";
                      if (o.run) out.oneHanded[o.run->average1h] += chance;
                  });
    // Both distributions are taken given that their own loop gets through, which is what pressOdds
    // is held to.
    keepGiven(out.twoHanded, out.stop2h);
    keepGiven(out.oneHanded, out.stop1h);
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
    // Reached only if rounding leaves the total short of q.
    return c.rbegin()->first;
}

void expectSameDistribution(const AverageDistribution& d, const Chances& expected,
                            const std::string& what) {
    // The distribution is rebuilt as a map so its values and chances can be compared one by one.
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
    // These presses are short, and pressOdds is expected to keep every count of them.
    EXPECT_EQ(d.droppedMass, 0.0) << what;
}

// The presses are kept short because the enumeration visits the class count to the power of the
// rolls.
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
        // 3700 a second over 6 seconds is 22200; the third double attack
        // takes it past 32767.
        {"2 Handed stops after three double attacks",
         inputs("50", "6", "2", "2", {"3700", "7", "3"}, true, true, true)},
        {"1 Handed stops above after dual wields and double attacks",
         inputs("50", "6", "2", "2", {"7", "3000", "2000"}, true, true, true)},
        {"1 Handed stops below",
         inputs("50", "6", "2", "2", {"7", "-3000", "-2000"}, true, true, true)},
        {"1 Handed stops at its first rounding",
         inputs("50", "6", "2", "2", {"7", "5000", "2000"}, true, false, true)},
        {"1 Handed stops after double attacks alone",
         inputs("50", "6", "2", "2", {"7", "5000", "2000"}, true, true, false)},
        {"both averages can stop",
         inputs("50", "6", "2", "2", {"3700", "3000", "2000"}, true, true, true)},
        {"every roll succeeds and some presses still get through",
         inputs("83", "6", "2", "2", {"7", "3000", "1000"}, true, true, true)},
    };
    for (const auto& c : cases) {
        const Enumerated expected = enumeratePresses(c.in);
        // pressOdds must give odds for every case, with no message, even where some presses stop.
        const OddsOutcome out = pressOdds(c.in);
        ASSERT_TRUE(out.odds) << c.name << ": " << out.message.value_or("");
        EXPECT_FALSE(out.message) << c.name;
        std::vector<AverageStop> stops;
        // A 2 Handed stop ends the press before its 1 Handed average, so the 1 Handed stop counts
        // only among the 1 - stop2h that get past it. For example, 0.2 and 0.5 give 0.8 × 0.5 =
        // 0.4.
        if (expected.stop2h > 0)
            stops.push_back({RunStep::TwoHandedAverage, expected.message2h, expected.stop2h});
        if (expected.stop1h > 0)
            stops.push_back({RunStep::OneHandedAverage, expected.message1h,
                             (1 - expected.stop2h) * expected.stop1h});
        // Stops are expected in press order, 2 Handed first, and only those with a chance above 0.
        ASSERT_EQ(out.odds->stops.size(), stops.size()) << c.name;
        for (std::size_t i = 0; i < stops.size(); ++i) {
            EXPECT_EQ(out.odds->stops[i].step, stops[i].step) << c.name;
            EXPECT_EQ(out.odds->stops[i].message, stops[i].message) << c.name;
            EXPECT_NEAR(out.odds->stops[i].chance, stops[i].chance, 1e-12) << c.name;
        }
        expectSameDistribution(out.odds->twoHanded, expected.twoHanded,
                               c.name + std::string(" 2h"));
        expectSameDistribution(out.odds->oneHanded, expected.oneHanded,
                               c.name + std::string(" 1h"));
        // The two averages are treated as independent, so each pair's chance is the product of
        // their chances.
        double above = 0, tie = 0, below = 0;
        for (const auto& [v2, p2] : expected.twoHanded)
            for (const auto& [v1, p1] : expected.oneHanded)
                (v2 > v1 ? above : v2 == v1 ? tie : below) += p2 * p1;
        EXPECT_NEAR(out.odds->twoHandedAbove, above, 1e-12) << c.name;
        EXPECT_NEAR(out.odds->tie, tie, 1e-12) << c.name;
        EXPECT_NEAR(out.odds->twoHandedBelow, below, 1e-12) << c.name;
    }
}

// A roll 1..100 passes a test when it is below the percentage, so a percentage p passes p - 1
// rolls. So 61 gives 0.60, 101 and 121 give 1, and 1 or below gives 0.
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
        // With 60 seconds and delays 3 and 4, the swing counts are 20 and 15 at every level.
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
        // Each of the swings1h + 1 rolls may dual wield, so the 1 Handed mean is the rolls times
        // the chance; 32767 rolls at 0.60 give 19660.2.
        const double rolls = o.swings1h + 1.0;
        // 2 Handed: no damage at all; 1 Handed: 1 per dual wield.
        EXPECT_EQ(o.twoHanded.values, std::vector<std::int16_t>{0});
        // The tolerance grows with the rolls, since the mean does.
        EXPECT_NEAR(o.oneHanded.mean, rolls * o.dwChance, 1e-9 * rolls) << c.level;
        for (const AverageDistribution* d : {&o.twoHanded, &o.oneHanded}) {
            const double kept =
                std::accumulate(d->probabilities.begin(), d->probabilities.end(), 0.0);
            EXPECT_NEAR(kept + d->droppedMass, 1.0, 1e-12) << c.level;
            // Long presses cut their far tails, and the cut stays under four tail chances.
            EXPECT_LT(d->droppedMass, 4 * kDroppedTailChance) << c.level;
        }
        // The three comparisons cover every pair of averages between them.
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

// With everyPress set, every press stops, and pressOdds must refuse with the real press's step and
// message. Otherwise the chosen roll is one way to stop, and the odds list it as their single stop
// with a chance above 0.
TEST(PressOdds, StopWhereAndWhyThePressStops) {
    const std::array<std::string, 3> sevens{"7", "7", "3"};
    const struct {
        const char* name;
        TotalDamageInputs in;
        std::int16_t roll; // the rolls of a press that stops so
        bool everyPress;   // or only some: the odds are those of the others
    } cases[] = {
        {"empty seconds", inputs("50", "", "3", "3", sevens, true, true, true), 100, true},
        {"empty label", inputs("50", "60", "3", "3", {"7", "", "3"}, true, true, true), 100, true},
        {"level out of range", inputs("6553", "60", "3", "3", sevens, true, true, true), 100, true},
        {"right hand delay 0", inputs("50", "60", "3", "0", sevens, true, true, true), 100, true},
        {"two hands delay 0", inputs("50", "60", "0", "3", sevens, true, true, true), 100, true},
        {"swings beyond 16 bits", inputs("50", "40000", "1", "3", sevens, true, true, true), 100,
         true},
        {"two-handed loop", inputs("50", "32767", "1", "2", sevens, true, true, true), 100, true},
        {"one-handed loop", inputs("50", "32767", "2", "1", sevens, true, true, true), 100, true},
        {"two-handed average whatever the rolls",
         inputs("50", "60", "3", "3", {"1000", "7", "3"}, false, true, true), 100, true},
        // 60 s at 500 per second is 30000; 3 double attacks more leave the range.
        {"two-handed average after double attacks",
         inputs("50", "60", "3", "3", {"500", "7", "3"}, true, true, true), 1, false},
        {"one-handed average after dual wields",
         inputs("50", "60", "3", "3", {"7", "7", "-2000"}, true, true, true), 1, false},
        {"one-handed average after double attacks",
         inputs("50", "60", "3", "3", {"7", "500", "3"}, true, true, false), 1, false},
    };
    for (const auto& c : cases) {
        // With no scripted rolls, c.roll is what the press draws.
        ScriptedRolls rolls({}, c.roll);
        const TotalDamageOutcome press = calculateTotalDamage(c.in, rolls);
        // The chosen roll must stop the real press, or the case checks nothing.
        ASSERT_FALSE(press.run) << c.name;
        const OddsOutcome odds = pressOdds(c.in);
        if (c.everyPress) {
            EXPECT_FALSE(odds.odds) << c.name;
            EXPECT_EQ(odds.stoppedAt, press.stoppedAt) << c.name;
            EXPECT_EQ(odds.message, press.message) << c.name;
            continue;
        }
        ASSERT_TRUE(odds.odds) << c.name;
        EXPECT_FALSE(odds.message) << c.name;
        ASSERT_EQ(odds.odds->stops.size(), 1u) << c.name;
        EXPECT_EQ(odds.odds->stops[0].step, press.stoppedAt) << c.name;
        EXPECT_EQ(odds.odds->stops[0].message, press.message) << c.name;
        EXPECT_GT(odds.odds->stops[0].chance, 0.0) << c.name;
    }
}

// A count whose chance is left out does not stop the odds, though a press
// that rolls it stops. 60 rolls at 1 in 2: 59 or 60 double attacks (together
// 5.3e-17) are left out, 58 (1.6e-15) is kept; at 278 per second 59 + 58
// double attacks stay in range, 59 + 59 do not.
TEST(PressOdds, ACountLeftOutForItsChanceDoesNotStopTheOdds) {
    // Only the 2 Handed double attack box is on, so only the 2 Handed loop's rolls change the
    // averages.
    const TotalDamageInputs in =
        inputs("50", "59", "1", "1", {"278", "0", "0"}, true, false, false);
    // The first `successes` rolls are 1 and every later roll is 100; at level 50 a 1 passes the
    // double attack test and a 100 fails it.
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
    // 59 successes would stop the press, yet the highest kept average is that of 58. So count 59
    // was cut for its chance, not reported as a stop.
    EXPECT_EQ(out.odds->twoHanded.highest, kept.run->average2h);
    EXPECT_GT(out.odds->twoHanded.droppedMass, 0.0);
    // The dropped mass is bounded by two tail chances.
    EXPECT_LT(out.odds->twoHanded.droppedMass, 2 * kDroppedTailChance);
}

TEST(PressOdds, PercentTexts) {
    using enum Certainty;
    const struct {
        double chance;
        Certainty certainty;
        const char* text;
    } cases[] = {
        {0.732, Possible, "73.2 %"},
        {0.5, Possible, "50.0 %"},
        {0.011, Possible, "1.1 %"},
        {0.0, Possible, "0.0 %"},
        {1.0, Possible, "100.0 %"},
        {0.0004, Possible, "< 0.1 %"},
        {1e-300, Possible, "< 0.1 %"},
        {0.9996, Possible, "> 99.9 %"},
        {0.99949, Possible, "99.9 %"},
        {0.00051, Possible, "0.1 %"},
        {0.12345, Possible, "12.3 %"},
        // What no count can change reads whole, whatever its summed chance.
        {1 - 4e-15, Always, "100 %"},
        {1.0, Always, "100 %"},
        {4e-15, Never, "0 %"},
        {0.0, Never, "0 %"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(percentText(c.chance, c.certainty), c.text) << c.chance;
    const struct {
        double chance;
        const char* text;
    } exact[] = {{0.0, "0 %"}, {1.0, "100 %"}, {0.5, "50.0 %"}, {0.01, "1.0 %"}};
    // exactPercentText prints 0 and 1 whole and anything else with one decimal.
    for (const auto& c : exact)
        EXPECT_EQ(exactPercentText(c.chance), c.text) << c.chance;
}

// The sentence names the side more likely to come out above, unless the two chances are equal up
// to a tolerance: a gap of 2e-8 counts, but 4e-10 and 1e-12 do not. A Never tie reads 0 %, and an
// Always tie gives the tie sentence alone.
TEST(PressOdds, SentenceNamesTheSideAheadMoreOften) {
    using enum Certainty;
    const struct {
        const char* name;
        double above, tie, below;
        Certainty aboveCertainty, tieCertainty, belowCertainty;
        const char* sentence;
    } cases[] = {
        {"2 Handed ahead", 0.732, 0.011, 0.257, Possible, Possible, Possible,
         "2 Handed beats 1 Handed in 73.2 % of presses (ties 1.1 %)"},
        {"1 Handed ahead", 0.257, 0.011, 0.732, Possible, Possible, Possible,
         "1 Handed beats 2 Handed in 73.2 % of presses (ties 1.1 %)"},
        {"2 Handed always ahead", 1 - 3e-15, 0, 3e-15, Always, Never, Never,
         "2 Handed beats 1 Handed in 100 % of presses (ties 0 %)"},
        {"ahead by more than rounding", 0.5 + 1e-8, 0, 0.5 - 1e-8, Possible, Never, Possible,
         "2 Handed beats 1 Handed in 50.0 % of presses (ties 0 %)"},
        {"even up to rounding", 0.4801 + 4e-10, 0.0398, 0.4801, Possible, Possible, Possible,
         "2 Handed and 1 Handed are even: each comes out above in 48.0 % of presses (ties "
         "4.0 %)"},
        {"even, 1 Handed a hair ahead", 0.25, 0.5, 0.25 + 1e-12, Possible, Possible, Possible,
         "2 Handed and 1 Handed are even: each comes out above in 25.0 % of presses (ties "
         "50.0 %)"},
        {"always tie", 2e-15, 1 - 4e-15, 2e-15, Never, Always, Never,
         "2 Handed and 1 Handed always tie"},
    };
    for (const auto& c : cases) {
        PressOdds odds;
        odds.twoHandedAbove = c.above;
        odds.tie = c.tie;
        odds.twoHandedBelow = c.below;
        odds.aboveCertainty = c.aboveCertainty;
        odds.tieCertainty = c.tieCertainty;
        odds.belowCertainty = c.belowCertainty;
        EXPECT_EQ(oddsSentence(odds), c.sentence) << c.name;
    }
}

// The figures of a picked weapon: its delay in seconds and damage per second.
std::pair<std::string, std::string> pickedFigures(const char* damage, const char* delay) {
    // Runs fresh slot labels through recalculateSlotFigures with this damage and delay, then keeps
    // the delay and per-second texts.
    const SlotLabels labels = recalculateSlotFigures(damage, delay, SlotLabels{});
    return {labels.delaySeconds, labels.perSecond};
}

TotalDamageInputs pickedInputs(const char* level, const char* seconds,
                               const std::array<std::pair<const char*, const char*>, 3>& weapons,
                               bool da2h, bool da1h, bool dw1h) {
    TotalDamageInputs in;
    in.level = level;
    in.seconds = seconds;
    for (int slot = 0; slot < 3; ++slot)
        std::tie(in.delaySeconds[slot], in.perSecond[slot]) =
            pickedFigures(weapons[slot].first, weapons[slot].second);
    in.accountDA2h = da2h;
    in.accountDA1h = da1h;
    in.accountDW1h = dw1h;
    return in;
}

// The lowest and highest averages are those of the presses where every roll
// fails or every roll succeeds (the figures here all point one way), however
// unlikely: at 1 in 100 per roll, 25 successes in a row.
TEST(PressOdds, LowestAndHighestAreThoseOfEveryRollFailingOrSucceeding) {
    const struct {
        const char* name;
        TotalDamageInputs in;
    } cases[] = {
        {"level 1, a minute, every box",
         pickedInputs("1", "60", {{{"20", "40"}, {"10", "25"}, {"8", "20"}}}, true, true, true)},
        {"level 50, ten minutes, every box",
         pickedInputs("50", "600", {{{"20", "40"}, {"10", "25"}, {"8", "20"}}}, true, true, true)},
        {"level 20, dual wield only",
         pickedInputs("20", "300", {{{"20", "40"}, {"10", "25"}, {"8", "20"}}}, true, false, true)},
        {"level 70, double attack only",
         pickedInputs("70", "300", {{{"20", "40"}, {"10", "25"}, {"8", "20"}}}, true, true, false)},
        {"negative damages",
         pickedInputs("40", "400", {{{"-20", "40"}, {"-10", "25"}, {"-8", "20"}}}, true, true,
                      true)},
    };
    for (const auto& c : cases) {
        // A roll of 100 every time and a roll of 1 every time give the two extreme presses
        // compared here.
        ScriptedRolls failing({}, 100), succeeding({}, 1);
        const TotalDamageOutcome none = calculateTotalDamage(c.in, failing);
        const TotalDamageOutcome all = calculateTotalDamage(c.in, succeeding);
        ASSERT_TRUE(none.run && all.run) << c.name;
        const OddsOutcome out = pressOdds(c.in);
        ASSERT_TRUE(out.odds) << c.name;
        const auto& o = *out.odds;
        // minmax is used because, with negative damages, the press where every roll fails can be
        // the higher one.
        const auto [low2h, high2h] = std::minmax(none.run->average2h, all.run->average2h);
        const auto [low1h, high1h] = std::minmax(none.run->average1h, all.run->average1h);
        EXPECT_EQ(o.twoHanded.lowest, low2h) << c.name;
        EXPECT_EQ(o.twoHanded.highest, high2h) << c.name;
        EXPECT_EQ(o.oneHanded.lowest, low1h) << c.name;
        EXPECT_EQ(o.oneHanded.highest, high1h) << c.name;
    }
    // The figures a player checked against a model of the press of their own.
    const OddsOutcome out = pressOdds(cases[0].in);
    EXPECT_EQ(out.odds->twoHanded.highest, 779);
    EXPECT_EQ(out.odds->oneHanded.highest, 926);
}

// The chance that Bin(trials, 1/2) is at least `from`, summed in logs.
double binomialTailFrom(int trials, int from) {
    double tail = 0;
    // The loop is empty when from exceeds trials, giving 0, and from 0 gives about 1.
    for (int k = from; k <= trials; ++k)
        tail += std::exp(std::lgamma(trials + 1.0) - std::lgamma(k + 1.0) -
                         std::lgamma(trials - k + 1.0) - trials * std::log(2.0));
    return tail;
}

// 1 damage a second over 32556 seconds leaves room for 211 double attacks;
// 99-second swings make 330 rolls at 1 in 2, of which 212 or more are rare.
TEST(PressOdds, ARareStopLeavesTheOddsOfThePressesThatGetThrough) {
    const TotalDamageInputs in =
        inputs("50", "32556", "99", "99", {"1", "0", "0"}, true, false, false);
    // The stop here is rare but kept, so its chance must be reported beside the distribution of
    // the presses that get through.
    const OddsOutcome out = pressOdds(in);
    ASSERT_TRUE(out.odds) << out.message.value_or("");
    const PressOdds& o = *out.odds;
    // 329 swings give 330 rolls, the trials of the binomial.
    ASSERT_EQ(o.swings2h, 329);
    const double stop = binomialTailFrom(330, 212);
    ASSERT_EQ(o.stops.size(), 1u);
    EXPECT_EQ(o.stops[0].step, RunStep::TwoHandedAverage);
    // Short only by the far tail left out.
    EXPECT_NEAR(o.stops[0].chance, stop, kDroppedTailChance);
    EXPECT_GT(o.stops[0].chance, 1e-7);
    // 32556 plus at most 211 double attacks: 32767 is the top of the range.
    EXPECT_EQ(o.twoHanded.highest, 32767);
    EXPECT_EQ(o.twoHanded.lowest, 32556);
    // The mean of 32556 + k over k <= 211.
    double mean = 0;
    for (int k = 0; k <= 211; ++k)
        mean += (32556 + k) * (binomialTailFrom(330, k) - binomialTailFrom(330, k + 1));
    // The mean is taken given that the press gets through, as the distribution is.
    EXPECT_NEAR(o.twoHanded.mean, mean / (1 - stop), 1e-7);
    EXPECT_EQ(stopsText(o), stoppingText(o.stops[0].chance) + ": " +
                                "The average maximum damage for 2 Handed is out of range: it "
                                "must lie between -32768 and 32767.");
    // rfind at 0 checks that the text starts with "1 press in ".
    EXPECT_EQ(stoppingText(o.stops[0].chance).rfind("1 press in ", 0), 0u);
}

TEST(PressOdds, HowManyPressesStopInAPlayersWords) {
    const struct {
        double chance;
        const char* sentence;
        const char* cell;
    } cases[] = {
        {4.5e-8, "1 press in 22 million stops", "1 in 22 million"},
        {1.0 / 230, "1 press in 230 stops", "1 in 230"},
        {1.0 / 4500, "1 press in 4.5 thousand stops", "1 in 4.5 thousand"},
        {1.0 / 999700, "1 press in 1 million stops", "1 in 1 million"},
        {1e-10, "1 press in 10 billion stops", "1 in 10 billion"},
        {3e-13, "1 press in 3.3 trillion stops", "1 in 3.3 trillion"},
        {1e-16, "Fewer than 1 press in a thousand trillion stops", "< 1 in a thousand trillion"},
        {0.123, "12.3 % of presses stop", "12.3 %"},
        {1 - 1e-12, "> 99.9 % of presses stop", "> 99.9 %"},
        {0.0, "Fewer than 1 press in a thousand trillion stops", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(stoppingText(c.chance), c.sentence) << c.chance;
        EXPECT_EQ(stopChanceText(c.chance), c.cell) << c.chance;
    }
}

// Only when every press stops (or all but too few to tell) is there no odds.
TEST(PressOdds, RefusedOnlyWhenEveryPressStops) {
    const struct {
        const char* name;
        TotalDamageInputs in;
        bool odds;
        std::optional<RunStep> stoppedAt;
    } cases[] = {
        {"every 2 Handed press passes the range",
         inputs("50", "60", "3", "3", {"1000", "7", "3"}, true, true, true), false,
         RunStep::TwoHandedAverage},
        {"no double attack, still past the range",
         inputs("0", "60", "3", "3", {"600", "7", "3"}, true, true, true), false,
         RunStep::TwoHandedAverage},
        {"only presses far too rare to count get through",
         inputs("50", "600", "3", "3", {"53.7", "7", "3"}, true, true, true), false,
         RunStep::TwoHandedAverage},
        {"some get through", inputs("50", "300", "3", "3", {"100", "7", "3"}, true, true, true),
         true, std::nullopt},
        {"every 1 Handed press passes the range",
         inputs("50", "60", "3", "3", {"7", "-600", "3"}, true, true, true), false,
         RunStep::OneHandedAverage},
    };
    for (const auto& c : cases) {
        // Refused odds carry a stop step and a message, while given odds carry neither. Presses
        // whose only ways through are too rare to count are refused too.
        const OddsOutcome out = pressOdds(c.in);
        EXPECT_EQ(out.odds.has_value(), c.odds) << c.name;
        EXPECT_EQ(out.stoppedAt, c.stoppedAt) << c.name;
        EXPECT_EQ(out.message.has_value(), !c.odds) << c.name;
    }
}

// Certain outcomes, told from every count, not from summed chances that the
// tails left out keep short of 1.
TEST(PressOdds, CertainOutcomesReadWhole) {
    using enum Certainty;
    // Puts one weapon, damage and delay, in all three slots.
    const auto allSlots = [](const char* damage, const char* delay) {
        return std::array<std::pair<const char*, const char*>, 3>{
            {{damage, delay}, {damage, delay}, {damage, delay}}};
    };
    const struct {
        const char* name;
        TotalDamageInputs in;
        Certainty above, tie, below;
        const char* sentence; // its start
    } cases[] = {
        {"every average 0", pickedInputs("50", "3000", allSlots("-0.5", "1"), true, true, true),
         Never, Always, Never, "2 Handed and 1 Handed always tie"},
        {"no box: one average each, equal",
         pickedInputs("50", "600", allSlots("10", "30"), false, false, false), Never, Always, Never,
         "2 Handed and 1 Handed always tie"},
        {"alike but for the rolls",
         pickedInputs("50", "600", allSlots("10", "30"), true, true, false), Possible, Possible,
         Possible, "2 Handed and 1 Handed are even: each comes out above in "},
        {"2 Handed far ahead",
         pickedInputs("50", "1000", {{{"40", "30"}, {"5", "30"}, {"5", "30"}}}, true, true, true),
         Always, Never, Never, "2 Handed beats 1 Handed in 100 % of presses (ties 0 %)"},
        {"1 Handed far ahead",
         pickedInputs("50", "1000", {{{"5", "30"}, {"20", "30"}, {"20", "30"}}}, true, true, true),
         Never, Never, Always, "1 Handed beats 2 Handed in 100 % of presses (ties 0 %)"},
    };
    for (const auto& c : cases) {
        const OddsOutcome out = pressOdds(c.in);
        ASSERT_TRUE(out.odds) << c.name << ": " << out.message.value_or("");
        const PressOdds& o = *out.odds;
        EXPECT_EQ(o.aboveCertainty, c.above) << c.name;
        EXPECT_EQ(o.tieCertainty, c.tie) << c.name;
        EXPECT_EQ(o.belowCertainty, c.below) << c.name;
        // Only the start of the sentence is checked, since the even case's percentages depend on
        // the rolls.
        EXPECT_EQ(oddsSentence(o).rfind(c.sentence, 0), 0u) << c.name << ": " << oddsSentence(o);
    }
}

} // namespace
