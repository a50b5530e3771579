/*
 * Carries out the single steps of a press. The level gives the dual wield and double attack
 * percentages, and the seconds over each weapon's delay label give its swing count. The loop
 * guards refuse counts above 32766, and the averages of steps 7 and 8 are rounded to 16-bit
 * integers. A step returns either its figures or a PressStop naming the step and its message. The
 * averages return nothing on overflow, and the caller pairs that with twoHandedAverageStop or
 * oneHandedAverageStop.
 */
#include "core/press_steps.h"

#include "core/numbers.h"

namespace zarn {

namespace {

// The loop counter is a 16-bit integer too, so a loop may end at 32766 at most.
constexpr std::int16_t kMostSwings = 32766;

const char* const kLevelOutOfRange =
    "The character's level is out of range: please enter a level from -6554 to 6552.";

std::string delayZeroMessage(const char* weapon) {
    return std::string("The Delay in Seconds of the ") + weapon +
           " weapon is 0, so its number of swings cannot be calculated.";
}

std::string swingsOutOfRange(const char* weapon) {
    return std::string("The number of swings of the ") + weapon +
           " weapon is out of range: the seconds divided by its Delay in Seconds must come to "
           "between -32768 and 32766.";
}

std::string averageOutOfRange(const char* hands) {
    return std::string("The average maximum damage for ") + hands +
           " is out of range: it must lie between -32768 and 32767.";
}

// roundToInt16 of a sum of two checked products.
std::optional<std::int16_t> roundedSum(double a, double b, double c, double d) {
    return roundedSumOf(checkedMul(a, b), checkedMul(c, d));
}

std::optional<std::int16_t> roundedProduct(double a, double b) {
    auto product = checkedMul(a, b);
    if (!product) return std::nullopt;
    return roundToInt16(*product);
}

} // namespace

// The base is round((level + 1) * 5), and the sum of base and level gives the two percentages. For
// level 10: 11 * 5 gives base 55, the sum is 65, dual wield is 65 / 5 = 13 and double attack is
// round(10.83) = 11. A failure while forming the base means the level is out of range.
StepResult<HitPercentages> hitPercentages(const std::string& levelText) {
    HitPercentages hit;
    hit.levelValue = parseLeading(levelText);
    const double level = hit.levelValue;
    auto plusOne = checkedAdd(level, 1.0);
    auto scaled = plusOne ? checkedMul(*plusOne, 5.0) : std::nullopt;
    auto base = scaled ? roundToInt16(*scaled) : std::nullopt;
    if (!base) return PressStop{RunStep::HitPercentages, kLevelOutOfRange};
    // With base in range the level is small, so neither quotient can fail.
    const double sum = static_cast<double>(*base) + level;
    auto dw = roundToInt16(sum / 5.0);
    auto da = roundToInt16(sum / 6.0);
    if (!dw || !da) return PressStop{RunStep::HitPercentages, kLevelOutOfRange};
    hit.dwPercent = *dw;
    hit.daPercent = *da;
    return hit;
}

StepResult<std::int16_t> swingCount(double seconds, const std::string& delaySecondsText,
                                    const char* weapon) {
    const double delay = parseLeading(delaySecondsText);
    // Zero is caught before dividing, so its message speaks of a zero delay and not of a range.
    if (delay == 0.0) return PressStop{RunStep::SwingCounts, delayZeroMessage(weapon)};
    // A failed division and a quotient outside the 16-bit range give the same message. For
    // example, 3000 seconds over a 2.5 delay gives 1200 swings.
    auto quotient = checkedDiv(seconds, delay);
    auto swings = quotient ? roundToInt16(*quotient) : std::nullopt;
    if (!swings) return PressStop{RunStep::SwingCounts, swingsOutOfRange(weapon)};
    return *swings;
}

StepResult<SwingCounts> swingCounts(const TotalDamageInputs& in) {
    SwingCounts counts;
    counts.secondsValue = parseLeading(in.seconds);
    // Each entry binds a reference into counts, so the loop fills both fields. The right hand
    // (slot 1) comes first. When both delays are bad, the press shows the right hand's message and
    // never looks at the two-handed one.
    const struct {
        int slot;
        const char* weapon;
        std::int16_t& swings;
    } loops[] = {{1, kRightHandWeapon, counts.swings1h}, {0, kTwoHandedWeapon, counts.swings2h}};
    for (const auto& loop : loops) {
        auto step = swingCount(counts.secondsValue, in.delaySeconds[loop.slot], loop.weapon);
        if (auto* stop = std::get_if<PressStop>(&step)) return std::move(*stop);
        loop.swings = std::get<std::int16_t>(step);
    }
    return counts;
}

std::optional<PressStop> twoHandedLoopStop(std::int16_t swings2h) {
    // Negative counts pass this guard; rollsOf then gives them no rolls.
    if (swings2h <= kMostSwings) return std::nullopt;
    return PressStop{RunStep::TwoHandedLoop, swingsOutOfRange(kTwoHandedWeapon)};
}

std::optional<PressStop> oneHandedLoopStop(std::int16_t swings1h) {
    if (swings1h <= kMostSwings) return std::nullopt;
    return PressStop{RunStep::OneHandedLoop, swingsOutOfRange(kRightHandWeapon)};
}

int rollsOf(std::int16_t swings) {
    // The loop runs from 0 to swings inclusive. So 3 swings take 4 rolls, the most (32766) take
    // 32767, and -1 takes none.
    return swings < 0 ? 0 : swings + 1;
}

std::optional<std::int16_t> twoHandedAverage(double p0, double seconds, bool accountDA2h,
                                             std::int16_t numDA2) {
    // Without double attack this is round(p0 * seconds). With it, the double attack count adds one
    // more p0 each. For example, p0 = 2, 100 seconds and 5 double attacks give 200 + 10 = 210.
    return accountDA2h ? roundedSum(p0, seconds, p0, numDA2) : roundedProduct(p0, seconds);
}

std::optional<std::int16_t> dualWieldSum(double p1, double p2, double seconds, bool accountDW1h,
                                         std::int16_t numDW) {
    // With dual wield, the left hand's p2 is added once for each dual wield to the right hand's p1
    // times the seconds, and the whole is rounded once.
    return accountDW1h ? roundedSum(p1, seconds, p2, numDW) : roundedProduct(p1, seconds);
}

std::optional<std::int16_t> oneHandedAverage(double p1, double p2, double seconds, bool accountDW1h,
                                             bool accountDA1h, std::int16_t numDW,
                                             std::int16_t numDA1) {
    auto a = dualWieldSum(p1, p2, seconds, accountDW1h, numDW);
    // The double attack term is added to the already rounded dual wield sum and rounded again. If
    // the first rounding failed, the second is skipped and nothing comes back.
    if (a && accountDA1h) a = doubleAttackSum(*a, doubleAttackTerm(p1, numDA1));
    return a;
}

PressStop twoHandedAverageStop() {
    return {RunStep::TwoHandedAverage, averageOutOfRange("2 Handed")};
}

PressStop oneHandedAverageStop() {
    return {RunStep::OneHandedAverage, averageOutOfRange("1 Handed")};
}

} // namespace zarn
