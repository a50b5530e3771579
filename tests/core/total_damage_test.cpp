/*
 * Tests calculateTotalDamage. It first checks the level, the seconds, and each slot's delay and
 * per-second texts, then runs its steps in order: hit percentages, swing counts, the two-handed
 * roll loop, the one-handed roll loop, and the two averages. Each label it sets is recorded in
 * outcome.writes. ScriptedRolls supplies fixed percent rolls and counts how many were taken, so a
 * test can decide which rolls succeed. A failed check gives a message with no writes, no run, no
 * stoppedAt and no rolls taken. A step that cannot be computed sets stoppedAt and keeps the writes
 * of earlier steps.
 */
#include "core/total_damage.h"

#include "support/scripted_rolls.h"

#include <gtest/gtest.h>

#include <functional>

using namespace zarn;
using zarn::testing::ScriptedRolls;

namespace {

// Level 50, 60 seconds, every slot 3 seconds and 7 damage per second.
TotalDamageInputs usable() {
    // Delay 3 over 60 seconds gives 20 swings, so each loop takes 21 rolls.
    TotalDamageInputs in;
    in.level = "50";
    in.seconds = "60";
    in.delaySeconds = {"3", "3", "3"};
    in.perSecond = {"7", "7", "7"};
    return in;
}

// Returns the last text written to the label, or nullopt if it was never written, so an unwritten
// label differs from one written as empty.
std::optional<std::string> written(const TotalDamageOutcome& out, ResultLabel label) {
    std::optional<std::string> text;
    for (const LabelWrite& w : out.writes)
        if (w.label == label) text = w.text;
    return text;
}

// Keeps duplicates and order, so tests can compare the exact sequence of writes.
std::vector<ResultLabel> labelsWritten(const TotalDamageOutcome& out) {
    std::vector<ResultLabel> labels;
    for (const LabelWrite& w : out.writes)
        labels.push_back(w.label);
    return labels;
}

TEST(TotalDamageChecks, EachOfTheSixteenConditionsRefusesThePress) {
    const std::string message =
        "Please enter numeric values for your character's level and seconds to calculate for."
        "\r\nAlso make sure that you have selected weapons to calculate for and calculated their "
        "damage over time.";
    std::vector<std::pair<const char*, std::function<std::string&(TotalDamageInputs&)>>> fields = {
        {"txtLevel", [](TotalDamageInputs& in) -> std::string& { return in.level; }},
        {"txtSeconds", [](TotalDamageInputs& in) -> std::string& { return in.seconds; }},
    };
    for (int slot = 0; slot < kSlotCount; ++slot) {
        // slot is captured by value, so each lambda keeps its own index after the loop variable
        // moves on.
        fields.push_back({"lblDelaySecond", [slot](TotalDamageInputs& in) -> std::string& {
                              return in.delaySeconds[slot];
                          }});
        fields.push_back({"lblDelayPerSecond", [slot](TotalDamageInputs& in) -> std::string& {
                              return in.perSecond[slot];
                          }});
    }
    // Two fixed fields plus two per slot; 8 holds only while kSlotCount is 3.
    ASSERT_EQ(fields.size(), 8u);
    // Eight fields times five bad texts: each must yield the same combined message, write nothing,
    // and take no roll.
    for (const auto& [name, field] : fields) {
        for (const char* bad : {"", "abc", "12abc", "   ", "."}) {
            TotalDamageInputs in = usable();
            field(in) = bad;
            ScriptedRolls rolls({});
            TotalDamageOutcome out = calculateTotalDamage(in, rolls);
            EXPECT_EQ(out.message, message) << name << " '" << bad << '\'';
            EXPECT_TRUE(out.writes.empty());
            EXPECT_FALSE(out.run);
            EXPECT_FALSE(out.stoppedAt);
            EXPECT_EQ(rolls.taken, 0u);
        }
    }
    // Blanks around a number are fine, as everywhere.
    TotalDamageInputs in = usable();
    // totalDamageInputsPass is the check alone, without running any step.
    in.seconds = " 60 ";
    EXPECT_TRUE(totalDamageInputsPass(in));
}

// The table fits dual wield = level × 1.2 + 1 and double attack = level + 1, rounded half to even.
// For example, 1.5 gives 2.8 → 3 and 2.5 → 2, and 83 gives 100.6 → 101. DAPercent is always
// written before DWPercent.
TEST(TotalDamage, HitPercentagesFollowTheLevel) {
    const struct {
        const char* level;
        const char* dw;
        const char* da;
    } cases[] = {
        {"50", "61", "51"}, {"1.5", "3", "2"},   {"0", "1", "1"},       {"2", "3", "3"},
        {"82", "99", "83"}, {"83", "101", "84"}, {"100", "121", "101"}, {"-10", "-11", "-9"},
    };
    for (const auto& c : cases) {
        TotalDamageInputs in = usable();
        in.level = c.level;
        ScriptedRolls rolls({});
        TotalDamageOutcome out = calculateTotalDamage(in, rolls);
        ASSERT_GE(out.writes.size(), 2u);
        EXPECT_EQ(out.writes[0], (LabelWrite{ResultLabel::DAPercent, c.da})) << c.level;
        EXPECT_EQ(out.writes[1], (LabelWrite{ResultLabel::DWPercent, c.dw})) << c.level;
    }
}

// Swings are seconds divided by the slot's delay, rounded half to even, and each loop takes swings
// + 1 rolls. So 10/4 = 2.5 → 2 swings and 3 rolls, while -10/3 → -3 gives no rolls at all. Slot
// 2's delay of "0" passes the checks and is never divided by.
TEST(TotalDamage, SwingCountsGiveOneRollPerPassAndOnePassMore) {
    const struct {
        const char* seconds;
        const char* delay2h;
        const char* delay1h;
        int swings2h;
        int swings1h;
    } cases[] = {
        {"60", "3", "4", 20, 15},   // 21 and 16 rolls
        {"10", "4", "3", 2, 3},     // 2.5 goes to the even 2
        {"1", "3", "2.5", 0, 0},    // less than half a swing: still one roll
        {"-10", "3", "4", -3, -2},  // no rolls at all
        {"30", "2", "0.5", 15, 60}, // slot 2's delay takes no part
    };
    for (const auto& c : cases) {
        TotalDamageInputs in = usable();
        in.seconds = c.seconds;
        in.delaySeconds = {c.delay2h, c.delay1h, "0"};
        ScriptedRolls rolls({});
        TotalDamageOutcome out = calculateTotalDamage(in, rolls);
        ASSERT_TRUE(out.run) << c.seconds;
        EXPECT_EQ(out.run->swings2h, c.swings2h);
        EXPECT_EQ(out.run->swings1h, c.swings1h);
        // A negative swing count gives zero rolls, not a negative number: -3 + 1 is clamped to 0.
        EXPECT_EQ(rolls.taken, static_cast<std::size_t>(std::max(0, c.swings2h + 1) +
                                                        std::max(0, c.swings1h + 1)))
            << c.seconds;
    }
}

// Two-handed loop first, then the one-handed loop, one roll per pass.
TEST(TotalDamage, ARollSucceedsOnlyBelowThePercentage) {
    // Two hands (3 rolls) use only the double attack percentage, 51, so only the 50 counts. Each
    // one-handed roll is tested against both 61 and 51.
    TotalDamageInputs in = usable(); // level 50: dual wield 61, double attack 51
    in.seconds = "6";
    in.delaySeconds = {"3", "2", "3"}; // 3 rolls for two hands, 4 for one hand
    in.accountDA2h = in.accountDA1h = in.accountDW1h = true;
    ScriptedRolls rolls({50, 51, 100, /* one hand: */ 60, 61, 50, 51});
    TotalDamageOutcome out = calculateTotalDamage(in, rolls);
    ASSERT_TRUE(out.run);
    EXPECT_EQ(rolls.taken, 7u);
    EXPECT_EQ(out.run->numDA2, 1);
    EXPECT_EQ(out.run->numDW, 3);  // 60, 50 and 51 against 61
    EXPECT_EQ(out.run->numDA1, 1); // the same rolls against 51: only 50
    EXPECT_EQ(written(out, ResultLabel::NumDA2), "1");
    EXPECT_EQ(written(out, ResultLabel::NumDW), "3");
    EXPECT_EQ(written(out, ResultLabel::NumDA1), "1");
}

// With an empty script every roll comes back as c.roll, and a roll succeeds only when strictly
// below the percentage. At level 82, 98 < 99 is a dual wield but not a double attack (83), while
// 99 is neither. Level 0 gives percentages of 1, so a roll of 1 fails.
TEST(TotalDamage, HighLevelsMakeEveryRollSucceed) {
    const struct {
        const char* level;
        std::int16_t roll;
        int dw;
        int da;
    } cases[] = {
        {"82", 98, 1, 0},  {"82", 99, 0, 0},   {"83", 100, 1, 0},
        {"99", 100, 1, 0}, {"100", 100, 1, 1}, {"0", 1, 0, 0},
    };
    for (const auto& c : cases) {
        TotalDamageInputs in = usable();
        in.level = c.level;
        in.seconds = "1"; // one roll per loop
        ScriptedRolls rolls({}, c.roll);
        TotalDamageOutcome out = calculateTotalDamage(in, rolls);
        ASSERT_TRUE(out.run);
        EXPECT_EQ(out.run->numDW, c.dw) << c.level << " rolls " << c.roll;
        EXPECT_EQ(out.run->numDA1, c.da) << c.level << " rolls " << c.roll;
        EXPECT_EQ(out.run->numDA2, c.da) << c.level << " rolls " << c.roll;
    }
}

// The base is seconds × slot 0's per-second for two hands and seconds × slot 1's per-second for
// one hand. Each success adds one per-second value: slot 0's for a two-handed double attack, slot
// 1's for a one-handed double attack, slot 2's for a dual wield. All boxes, one hand: 420 + 21×3 +
// 21×7 = 630.
TEST(TotalDamage, AveragesAndTheirRoundingOrder) {
    const struct {
        const char* name;
        const char* seconds;
        const char* delay;
        std::array<std::string, 3> perSecond;
        bool da2h, da1h, dw1h;
        const char* average2h;
        const char* average1h;
    } cases[] = {
        // 60 s at 7/s; two hands: 21 rolls all succeeding, one hand: 21 each.
        {"no boxes", "60", "3", {"7", "7", "3"}, false, false, false, "420", "420"},
        {"all boxes", "60", "3", {"7", "7", "3"}, true, true, true, "567", "630"},
        {"dual wield only", "60", "3", {"7", "7", "3"}, false, false, true, "420", "483"},
        {"double attack only", "60", "3", {"7", "7", "3"}, true, true, false, "567", "567"},
        // Two hands, one roll: 2.5 + 0.5 x 1 rounded once is 3 (each term rounded: 2).
        {"two hands rounded once", "5", "10", {"0.5", "1", "1"}, true, false, false, "3", "5"},
        {"negative seconds", "-10", "3", {"7", "7", "3"}, true, true, true, "-70", "-70"},
    };
    for (const auto& c : cases) {
        TotalDamageInputs in = usable();
        // Level 100 gives percentages of 121 and 101, so every roll from 1 to 100 succeeds.
        in.level = "100"; // every roll succeeds
        in.seconds = c.seconds;
        in.delaySeconds = {c.delay, c.delay, c.delay};
        in.perSecond = c.perSecond;
        in.accountDA2h = c.da2h;
        in.accountDA1h = c.da1h;
        in.accountDW1h = c.dw1h;
        ScriptedRolls rolls({});
        TotalDamageOutcome out = calculateTotalDamage(in, rolls);
        ASSERT_TRUE(out.run) << c.name;
        EXPECT_EQ(written(out, ResultLabel::Average2h), c.average2h) << c.name;
        EXPECT_EQ(written(out, ResultLabel::Average1h), c.average1h) << c.name;
    }
}

// P1 = 2.5, S = 10, P2 = 1.5 and one dual wield and one double attack:
// 26.5 goes to 26, then 28.5 to 28, where rounding the sum 29 once would give 29.
TEST(TotalDamage, OneHandedAverageIsRoundedAfterEachTerm) {
    TotalDamageInputs in = usable(); // level 50
    in.seconds = "10";
    in.delaySeconds = {"10", "10", "10"}; // one swing, two rolls per loop
    in.perSecond = {"1", "2.5", "1.5"};
    in.accountDA1h = in.accountDW1h = true;
    // At level 50 the two-handed rolls of 100 fail. The one-handed roll of 1 is below both 61 and
    // 51, and the 100 is below neither, so there is exactly one dual wield and one double attack,
    // with the dual wield term added first.
    ScriptedRolls rolls({100, 100, /* one hand: */ 1, 100});
    TotalDamageOutcome out = calculateTotalDamage(in, rolls);
    ASSERT_TRUE(out.run);
    EXPECT_EQ(out.run->numDW, 1);
    EXPECT_EQ(out.run->numDA1, 1);
    EXPECT_EQ(out.run->average1h, 28);
}

// The run keeps the raw tallies, while each count label shows 0 unless its box is ticked.
TEST(TotalDamage, UntickedBoxesShowZeroButTheRunKeepsRawCounts) {
    TotalDamageInputs in = usable();
    in.level = "100"; // every roll succeeds: 21 of each
    ScriptedRolls rolls({});
    TotalDamageOutcome out = calculateTotalDamage(in, rolls);
    ASSERT_TRUE(out.run);
    EXPECT_EQ(out.run->numDA2, 21);
    EXPECT_EQ(out.run->numDA1, 21);
    EXPECT_EQ(out.run->numDW, 21);
    EXPECT_EQ(written(out, ResultLabel::NumDA2), "0");
    EXPECT_EQ(written(out, ResultLabel::NumDA1), "0");
    EXPECT_EQ(written(out, ResultLabel::NumDW), "0");
}

TEST(TotalDamage, WritesEveryLabelInStepOrderWithCaptionsOfTheSeconds) {
    TotalDamageInputs in = usable();
    in.seconds = " 60 ";
    ScriptedRolls rolls({});
    TotalDamageOutcome out = calculateTotalDamage(in, rolls);
    // Each caption follows its average, and the seconds appear as a reformatted number: " 60 "
    // becomes 60 and "7.50" becomes 7.5.
    EXPECT_EQ(labelsWritten(out),
              (std::vector<ResultLabel>{
                  ResultLabel::DAPercent, ResultLabel::DWPercent, ResultLabel::NumDA2,
                  ResultLabel::NumDA1, ResultLabel::NumDW, ResultLabel::Average2h,
                  ResultLabel::Label2h, ResultLabel::Average1h, ResultLabel::Label1h}));
    EXPECT_EQ(written(out, ResultLabel::Label2h),
              "Average maximum damage for 2 Handed for 60 seconds:");
    EXPECT_EQ(written(out, ResultLabel::Label1h),
              "Average maximum damage for 1 Handed for 60 seconds:");
    EXPECT_FALSE(out.message);
    ASSERT_TRUE(out.run);
    EXPECT_EQ(out.run->secondsValue, 60.0);
    EXPECT_EQ(out.run->levelValue, 50.0);

    in.seconds = "7.50";
    // The same ScriptedRolls is reused; with an empty script it keeps answering with its default
    // roll.
    out = calculateTotalDamage(in, rolls);
    EXPECT_EQ(written(out, ResultLabel::Label2h),
              "Average maximum damage for 2 Handed for 7.5 seconds:");
}

// What the checks let through but cannot be computed stops the run at its
// step with a message; the labels of earlier steps stay written.
TEST(TotalDamage, StopsAtTheStepThatCannotBeComputed) {
    using L = ResultLabel;
    // Expected write prefixes: nothing before the percentages, NumDA2 after the two-handed loop,
    // all three counts after both loops.
    const std::vector<L> percentages{L::DAPercent, L::DWPercent};
    const std::vector<L> throughLoops{L::DAPercent, L::DWPercent, L::NumDA2, L::NumDA1, L::NumDW};
    const std::vector<L> throughTwoHands{L::DAPercent, L::DWPercent, L::NumDA2, L::NumDA1,
                                         L::NumDW,     L::Average2h, L::Label2h};
    const struct {
        const char* name;
        std::function<void(TotalDamageInputs&)> change;
        RunStep step;
        std::vector<L> writes;
        const char* says;
    } cases[] = {
        {"level 6553",
         [](auto& in) { in.level = "6553"; },
         RunStep::HitPercentages,
         {},
         "level is out of range"},
        {"level -6555",
         [](auto& in) { in.level = "-6555"; },
         RunStep::HitPercentages,
         {},
         "-6554 to 6552"},
        {"level 1E308", [](auto& in) { in.level = "1E308"; }, RunStep::HitPercentages, {}, "level"},
        {"right hand delay 0", [](auto& in) { in.delaySeconds[1] = "0"; }, RunStep::SwingCounts,
         percentages, "1 Handed (Right Hand) weapon is 0"},
        {"two hands delay 0", [](auto& in) { in.delaySeconds[0] = "0"; }, RunStep::SwingCounts,
         percentages, "2 Handed weapon is 0"},
        {"swings beyond 16 bits",
         [](auto& in) {
             // 40000 / 1 = 40000 swings, which the step rejects as out of range.
             in.seconds = "40000";
             in.delaySeconds[0] = "1";
         },
         RunStep::SwingCounts, percentages, "swings of the 2 Handed weapon is out of range"},
        {"two-handed loop would pass 32767",
         [](auto& in) {
             // 32767 swings still pass the swing count step, but the two-handed loop needs 32768
             // rolls.
             in.seconds = "32767";
             in.delaySeconds = {"1", "2", "1"};
         },
         RunStep::TwoHandedLoop, percentages, "swings of the 2 Handed weapon"},
        {"one-handed loop would pass 32767",
         [](auto& in) {
             // Two hands get 32767 / 2 = 16383.5 → 16384 swings and finish their loop, so NumDA2
             // is written before the one-handed loop stops.
             in.seconds = "32767";
             in.delaySeconds = {"2", "1", "1"};
         },
         RunStep::OneHandedLoop,
         {L::DAPercent, L::DWPercent, L::NumDA2},
         "swings of the 1 Handed (Right Hand) weapon"},
        {"two-handed average", [](auto& in) { in.perSecond[0] = "1000"; },
         RunStep::TwoHandedAverage, throughLoops, "average maximum damage for 2 Handed"},
        {"two-handed product beyond doubles", [](auto& in) { in.perSecond[0] = "1E308"; },
         RunStep::TwoHandedAverage, throughLoops, "for 2 Handed is out of range"},
        {"one-handed average", [](auto& in) { in.perSecond[1] = "-1000"; },
         RunStep::OneHandedAverage, throughTwoHands, "average maximum damage for 1 Handed"},
    };
    // Over 60 seconds, 1000 per second makes 60000 and -1000 makes -60000, both rejected. 1E308 ×
    // 60 leaves the double range.
    for (const auto& c : cases) {
        TotalDamageInputs in = usable();
        c.change(in);
        ScriptedRolls rolls({});
        TotalDamageOutcome out = calculateTotalDamage(in, rolls);
        EXPECT_EQ(out.stoppedAt, c.step) << c.name;
        EXPECT_FALSE(out.run) << c.name;
        EXPECT_EQ(labelsWritten(out), c.writes) << c.name;
        ASSERT_TRUE(out.message) << c.name;
        EXPECT_NE(out.message->find(c.says), std::string::npos) << c.name << ": " << *out.message;
    }
}

// The 1 Handed average can leave the range only through its second rounding.
TEST(TotalDamage, OneHandedDoubleAttackTermCanStopTheRun) {
    TotalDamageInputs in = usable();
    in.level = "100";
    in.seconds = "10";
    in.delaySeconds = {"10", "1", "10"}; // 11 one-handed rolls, all double attacks
    in.perSecond = {"1", "3000", "1"};   // 30000 before the term, 63000 after
    in.accountDA1h = true;
    ScriptedRolls rolls({});
    TotalDamageOutcome out = calculateTotalDamage(in, rolls);
    // With 11 double attacks each adding 3000, the term takes the average past the range that
    // 30000 still fits.
    EXPECT_EQ(out.stoppedAt, RunStep::OneHandedAverage);
    // With the box unticked the double attack term is skipped, and 30000 passes.
    in.accountDA1h = false;
    out = calculateTotalDamage(in, rolls);
    ASSERT_TRUE(out.run);
    EXPECT_EQ(out.run->average1h, 30000);
}

TEST(TotalDamage, LevelBoundsThatStillWork) {
    // The level range named in the messages is -6554 to 6552; 6552.4 is still accepted.
    for (const char* level : {"6552", "-6554", "6552.4"}) {
        TotalDamageInputs in = usable();
        in.level = level;
        ScriptedRolls rolls({});
        EXPECT_TRUE(calculateTotalDamage(in, rolls).run) << level;
    }
}

} // namespace
