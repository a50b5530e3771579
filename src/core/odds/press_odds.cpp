#include "core/odds/press_odds.h"

#include "core/numbers.h"
#include "core/odds/average_chances.h"
#include "core/press_steps.h"

#include <algorithm>
#include <cmath>

namespace zarn {

namespace {

OddsOutcome stopped(PressStop stop) {
    OddsOutcome out;
    out.stoppedAt = stop.step;
    out.message = std::move(stop.message);
    return out;
}

} // namespace

double rollChance(std::int16_t percent) {
    if (percent <= 1) return 0.0;
    if (percent >= 101) return 1.0;
    return (percent - 1) / 100.0;
}

OddsOutcome pressOdds(const TotalDamageInputs& in) {
    if (!totalDamageInputsPass(in)) {
        OddsOutcome out;
        out.message = kTotalDamageCheckMessage;
        return out;
    }
    auto hitStep = hitPercentages(in.level);
    if (auto* stop = std::get_if<PressStop>(&hitStep)) return stopped(std::move(*stop));
    const auto hit = std::get<HitPercentages>(hitStep);
    auto swingStep = swingCounts(in);
    if (auto* stop = std::get_if<PressStop>(&swingStep)) return stopped(std::move(*stop));
    const auto swings = std::get<SwingCounts>(swingStep);
    if (auto stop = twoHandedLoopStop(swings.swings2h)) return stopped(std::move(*stop));
    if (auto stop = oneHandedLoopStop(swings.swings1h)) return stopped(std::move(*stop));

    PressOdds odds;
    odds.dwPercent = hit.dwPercent;
    odds.daPercent = hit.daPercent;
    odds.swings2h = swings.swings2h;
    odds.swings1h = swings.swings1h;
    odds.dwChance = rollChance(hit.dwPercent);
    odds.daChance = rollChance(hit.daPercent);

    const double s = swings.secondsValue;
    auto two = twoHandedDistribution(
        twoHandedLoopChances(rollsOf(swings.swings2h), odds.daChance, in.accountDA2h),
        parseLeading(in.perSecond[0]), s, in.accountDA2h);
    if (!two) return stopped(twoHandedAverageStop());
    auto one =
        oneHandedDistribution(oneHandedLoopChances(rollsOf(swings.swings1h), odds.dwChance,
                                                   odds.daChance, in.accountDW1h, in.accountDA1h),
                              parseLeading(in.perSecond[1]), parseLeading(in.perSecond[2]), s);
    if (!one) return stopped(oneHandedAverageStop());
    odds.twoHanded = std::move(*two);
    odds.oneHanded = std::move(*one);
    const Comparison c = compareAverages(odds.twoHanded, odds.oneHanded);
    odds.twoHandedAbove = c.above;
    odds.tie = c.tie;
    odds.twoHandedBelow = c.below;
    OddsOutcome out;
    out.odds = std::move(odds);
    return out;
}

std::string percentText(double probability) {
    // Tenths of a percent, halves to even as everywhere in the program.
    const double tenths = std::nearbyint(probability * 1000.0);
    if (tenths <= 0.0 && probability > 0.0) return "< 0.1 %";
    if (tenths >= 1000.0 && probability < 1.0) return "> 99.9 %";
    const auto whole = static_cast<std::int16_t>(std::clamp(tenths, 0.0, 1000.0));
    return integerText(static_cast<std::int16_t>(whole / 10)) + "." +
           static_cast<char>('0' + whole % 10) + " %";
}

std::string oddsSentence(const PressOdds& odds) {
    const bool twoAhead = odds.twoHandedAbove >= odds.twoHandedBelow;
    return std::string(twoAhead ? "2 Handed beats 1 Handed" : "1 Handed beats 2 Handed") + " in " +
           percentText(twoAhead ? odds.twoHandedAbove : odds.twoHandedBelow) +
           " of presses (ties " + percentText(odds.tie) + ")";
}

} // namespace zarn
