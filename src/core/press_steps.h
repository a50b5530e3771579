#pragma once
// The steps of a press of "Calculate Total Damage" one by one, apart from the
// two loops of rolls: the press runs them on its rolls, the odds on every
// count the rolls can give. Each step either gives its figures or says where
// and why a press stops.

#include "core/numbers.h"
#include "core/total_damage.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace zarn {

// Where a press stops after the checks passed, and the message it shows.
struct PressStop {
    RunStep step;
    std::string message;
};

// The weapons as the press's messages name them.
inline constexpr const char* kTwoHandedWeapon = "2 Handed";
inline constexpr const char* kRightHandWeapon = "1 Handed (Right Hand)";

template <class Figures> using StepResult = std::variant<Figures, PressStop>;

struct HitPercentages {
    double levelValue = 0;
    std::int16_t dwPercent = 0;
    std::int16_t daPercent = 0;
};

// Step 3, from the text of txtLevel.
StepResult<HitPercentages> hitPercentages(const std::string& levelText);

struct SwingCounts {
    double secondsValue = 0;
    std::int16_t swings2h = 0;
    std::int16_t swings1h = 0;
};

// Step 4, from the text of txtSeconds and the delay in seconds labels; the
// right hand's count is worked out first.
StepResult<SwingCounts> swingCounts(const TotalDamageInputs& inputs);

// One weapon's part of step 4: its swing count over the seconds from the text
// of its delay in seconds label; `weapon` names it in the message.
StepResult<std::int16_t> swingCount(double seconds, const std::string& delaySecondsText,
                                    const char* weapon);

// Steps 5 and 6 before their first roll: the 16-bit loop counter cannot pass
// 32767, so a loop may end at 32766 at most.
std::optional<PressStop> twoHandedLoopStop(std::int16_t swings2h);
std::optional<PressStop> oneHandedLoopStop(std::int16_t swings1h);

// The number of rolls of a loop over a swing count: one more than the
// swings, none when the count is negative.
int rollsOf(std::int16_t swings);

// Step 7 from a double attack count; nothing when the average leaves the
// 16-bit range (or the double range on the way).
std::optional<std::int16_t> twoHandedAverage(double p0, double seconds, bool accountDA2h,
                                             std::int16_t numDA2);

// Step 8's first rounding: the right hand over the seconds and, with dual
// wield, the left hand's damage per second for each dual wield.
std::optional<std::int16_t> dualWieldSum(double p1, double p2, double seconds, bool accountDW1h,
                                         std::int16_t numDW);

// roundToInt16 of the sum of two checked figures; nothing when either is missing.
inline std::optional<std::int16_t> roundedSumOf(std::optional<double> first,
                                                std::optional<double> second) {
    if (!first || !second) return std::nullopt;
    auto sum = checkedAdd(*first, *second);
    if (!sum) return std::nullopt;
    return roundToInt16(*sum);
}

// Step 8's double attack term: the right hand's damage per second for each
// double attack.
inline std::optional<double> doubleAttackTerm(double p1, std::int16_t numDA1) {
    return checkedMul(p1, numDA1);
}

// Step 8's second rounding, with double attack: the first sum plus the term.
// Inline: the odds of a long press run it for a million pairs of counts.
inline std::optional<std::int16_t> doubleAttackSum(std::int16_t dualWieldSum,
                                                   std::optional<double> term) {
    return roundedSumOf(checkedMul(1.0, dualWieldSum), term);
}

// Step 8 whole: both roundings as the boxes ask.
std::optional<std::int16_t> oneHandedAverage(double p1, double p2, double seconds, bool accountDW1h,
                                             bool accountDA1h, std::int16_t numDW,
                                             std::int16_t numDA1);

// How a press stops at step 7 or 8 when the average leaves the range.
PressStop twoHandedAverageStop();
PressStop oneHandedAverageStop();

} // namespace zarn
