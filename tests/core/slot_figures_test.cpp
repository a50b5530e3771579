#include "core/slot_figures.h"

#include <gtest/gtest.h>

using namespace zarn;

namespace {

const char* const kNumeric = "Please enter numeric values for weapon Damage and Delay";
const char* const kShort = "Please enter values for weapon Damage and Delay";

TEST(SlotFigures, WorkedExamples) {
    const struct {
        const char* damage;
        const char* delay;
        SlotLabels figures;
    } cases[] = {
        {"10", "30", {"21", "3", "7"}},
        {"20", "40", {"41", "4", "10.25"}},
        {"12", "36", {"25", "3.6", "6.94444444444444"}},
        {"5", "3", {"11", "0.3", "36.6666666666667"}},
        {"-5", "30", {"-9", "3", "-3"}},
        {"1.5", "25", {"4", "2.5", "1.6"}},
        {" 10 ", "30", {"21", "3", "7"}},
        {"0", "10", {"1", "1", "1"}},
    };
    for (const auto& c : cases) {
        for (int slot = 0; slot < kSlotCount; ++slot) {
            ManualResult manual = calculateManualInput(slot, c.damage, c.delay, {});
            EXPECT_EQ(manual.labels, c.figures) << c.damage << '/' << c.delay;
            EXPECT_EQ(manual.message, std::nullopt);
        }
        EXPECT_EQ(recalculateSlotFigures(c.damage, c.delay, {}), c.figures);
    }
}

TEST(SlotFigures, ManualChecksUseTheSlotsOwnMessageAndChangeNothing) {
    const SlotLabels before{"21", "3", "7"};
    const struct {
        const char* damage;
        const char* delay;
    } rejected[] = {{"10", ""},      {"", "30"},    {"", ""},        {"10", "abc"}, {"abc", "30"},
                    {"12abc", "30"}, {"   ", "30"}, {"1e309", "30"}, {"10", "."}};
    for (const auto& c : rejected) {
        for (int slot = 0; slot < kSlotCount; ++slot) {
            ManualResult r = calculateManualInput(slot, c.damage, c.delay, before);
            EXPECT_EQ(r.labels, before);
            EXPECT_EQ(r.message, slot == 2 ? kShort : kNumeric)
                << slot << ": '" << c.damage << "' '" << c.delay << '\'';
        }
    }
}

TEST(SlotFigures, ManualStopsAtTheFailingStepKeepingEarlierLabels) {
    // Delay 0: the first two figures are written, the per-second one keeps its text.
    ManualResult zero = calculateManualInput(0, "10", "0", {"x", "y", "z"});
    EXPECT_EQ(zero.labels, (SlotLabels{"21", "0", "z"}));
    ASSERT_TRUE(zero.message);
    EXPECT_NE(zero.message->find("must not be 0"), std::string::npos);

    // A damage whose maximum leaves the double range: nothing is written.
    ManualResult huge = calculateManualInput(1, "1e308", "30", {"x", "y", "z"});
    EXPECT_EQ(huge.labels, (SlotLabels{"x", "y", "z"}));
    ASSERT_TRUE(huge.message);
    EXPECT_NE(huge.message->find("too large"), std::string::npos);

    // A delay so small that the quotient overflows.
    ManualResult tiny = calculateManualInput(2, "1e300", "1e-300", {"x", "y", "z"});
    EXPECT_EQ(tiny.labels.maxDamage, "2E+300");
    EXPECT_EQ(tiny.labels.delaySeconds, "1E-301");
    EXPECT_EQ(tiny.labels.perSecond, "z");
    ASSERT_TRUE(tiny.message);
    EXPECT_NE(tiny.message->find("too small"), std::string::npos);
}

TEST(SlotFigures, SelectionPathSkipsEachFailingStep) {
    // Empty damage: the previous maximum damage stays and feeds the new quotient.
    EXPECT_EQ(recalculateSlotFigures("", "40", {"21", "3", "7"}), (SlotLabels{"21", "4", "5.25"}));
    // A fresh slot with an empty damage: the empty label reads as 0.
    EXPECT_EQ(recalculateSlotFigures("", "30", {}), (SlotLabels{"", "3", "0"}));
    // Delay 0: the per-second label keeps its text, empty on a fresh slot.
    EXPECT_EQ(recalculateSlotFigures("10", "0", {}), (SlotLabels{"21", "0", ""}));
    EXPECT_EQ(recalculateSlotFigures("10", "0", {"5", "1", "5"}), (SlotLabels{"21", "0", "5"}));
    // Neither field a number: labels keep their texts; a stale delay label still divides.
    EXPECT_EQ(recalculateSlotFigures("abc", "", {"41", "4", "x"}),
              (SlotLabels{"41", "4", "10.25"}));
    EXPECT_EQ(recalculateSlotFigures("1e308", "30", {}), (SlotLabels{"", "3", "0"}));
}

} // namespace
