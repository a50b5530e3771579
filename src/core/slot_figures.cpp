/*
 * Works out a slot's three figures: maximum damage as 2 * damage + 1, delay in seconds as delay /
 * 10, and damage per second as their quotient, each kept as label text. recalculateSlotFigures
 * runs every step on its own and keeps the old label when a step fails. calculateManualInput
 * checks the inputs first, then stops at the first failing step with its own message. The third
 * step reads the label texts rather than the computed doubles, so it uses whatever the labels hold
 * at that moment.
 */
#include "core/slot_figures.h"

#include "core/numbers.h"

namespace zarn {

// Damage 12 gives 25; overflow in either the doubling or the addition gives nothing.
std::optional<double> maxDamageFigure(double damage) {
    auto doubled = checkedMul(2.0, damage);
    if (!doubled) return std::nullopt;
    return checkedAdd(*doubled, 1.0);
}

// A delay of 25 gives 2.5 seconds; this step cannot fail.
double delaySecondsFigure(double delay) {
    return delay / 10.0;
}

// For example, 25 over 2.5 gives 10 per second.
std::optional<double> damagePerSecondFigure(double maxDamage, double delaySeconds) {
    return checkedDiv(maxDamage, delaySeconds);
}

namespace {

std::optional<std::string> stepMaxDamage(const std::string& damageText) {
    auto damage = toNumber(damageText);
    // Text that toNumber refuses leaves the label as it was.
    if (!damage) return std::nullopt;
    auto figure = maxDamageFigure(*damage);
    if (!figure) return std::nullopt;
    return numberText(*figure);
}

std::optional<std::string> stepDelaySeconds(const std::string& delayText) {
    auto delay = toNumber(delayText);
    if (!delay) return std::nullopt;
    return numberText(delaySecondsFigure(*delay));
}

// Works from the labels as they stand now, never from values of steps 1 and 2.
std::optional<std::string> stepPerSecond(const SlotLabels& labels) {
    double delaySeconds = parseLeading(labels.delaySeconds);
    double maxDamage = parseLeading(labels.maxDamage);
    auto figure = damagePerSecondFigure(maxDamage, delaySeconds);
    if (!figure) return std::nullopt;
    return numberText(*figure);
}

} // namespace

SlotLabels recalculateSlotFigures(const std::string& damageText, const std::string& delayText,
                                  SlotLabels labels) {
    if (auto text = stepMaxDamage(damageText)) labels.maxDamage = *text;
    if (auto text = stepDelaySeconds(delayText)) labels.delaySeconds = *text;
    // This must come after the two lines above, because it reads the labels they have just
    // rewritten. If either of them failed, it reads the old label instead.
    if (auto text = stepPerSecond(labels)) labels.perSecond = *text;
    return labels;
}

std::string manualInputMessage(int slot) {
    // The left hand's button has always carried the shorter wording.
    if (slot == 2) return "Please enter values for weapon Damage and Delay";
    return "Please enter numeric values for weapon Damage and Delay";
}

ManualResult calculateManualInput(int slot, const std::string& damageText,
                                  const std::string& delayText, SlotLabels labels) {
    // All four tests run on every press.
    const bool damageEmpty = damageText.empty();
    const bool delayEmpty = delayText.empty();
    const bool damageNumeric = looksNumeric(damageText);
    const bool delayNumeric = looksNumeric(delayText);
    // When a check fails, the labels go back untouched.
    if (damageEmpty || delayEmpty || !damageNumeric || !delayNumeric)
        return {std::move(labels), manualInputMessage(slot)};

    auto maxDamage = stepMaxDamage(damageText);
    if (!maxDamage)
        return {std::move(labels),
                "The weapon's Damage is too large: its Maximum Damage is beyond the range "
                "of numbers this program can work with"};
    labels.maxDamage = *maxDamage;

    auto delaySeconds = stepDelaySeconds(delayText);
    // On this failure the max damage label has already been replaced, and it stays replaced in the
    // result.
    if (!delaySeconds) return {std::move(labels), manualInputMessage(slot)};
    labels.delaySeconds = *delaySeconds;

    auto perSecond = stepPerSecond(labels);
    if (!perSecond) {
        // A delay label that reads as 0 is reported as a zero delay; any other failure of the
        // quotient is reported as being out of range.
        if (parseLeading(labels.delaySeconds) == 0.0)
            return {std::move(labels),
                    "The weapon's Delay must not be 0: Max Damage/Second cannot be calculated"};
        return {std::move(labels),
                "The weapon's Delay is too small: its Max Damage/Second is beyond the range "
                "of numbers this program can work with"};
    }
    labels.perSecond = *perSecond;
    return {std::move(labels), std::nullopt};
}

} // namespace zarn
