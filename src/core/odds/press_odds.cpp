/*
 * Works out the odds of one press by running the press's gates in the same order: the input check,
 * the hit percentages, the swing counts and the loop stops, returning the first stop met. The 2
 * Handed distribution and range are built and checked first, and only then the 1 Handed ones.
 * through either completes a distribution's lowest and highest or turns it into a stop. The stop
 * chances, the comparison and the certainties are filled last. The remaining functions turn
 * chances into the sentences and cells shown to a player.
 */
#include "core/odds/press_odds.h"

#include "core/numbers.h"
#include "core/odds/average_chances.h"
#include "core/odds/average_ranges.h"
#include "core/press_steps.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace zarn {

namespace {

// Leaves odds unset, so the outcome reads as a stop at this step.
OddsOutcome stopped(PressStop stop) {
    OddsOutcome out;
    out.stoppedAt = stop.step;
    out.message = std::move(stop.message);
    return out;
}

// Some press gets through, but every kept count stops: the presses that get
// through are too rare for their chances to be told.
OddsOutcome nearlyAllStop(PressStop stop) {
    stop.message = "All but fewer than 1 press in a thousand trillion stop. " + stop.message;
    return stopped(std::move(stop));
}

// The distribution of the presses that get through, with the lowest and
// highest any of them can give; or how every press stops.
std::optional<OddsOutcome> through(AverageDistribution& d, const AverageRange& range,
                                   PressStop stop) {
    // If no count can complete the average, every press stops here. If some can but none was kept,
    // only presses too rare to keep get through. Otherwise lowest and highest are replaced by the
    // range's, and nullopt lets the caller carry on.
    if (!range.completes) return stopped(std::move(stop));
    if (d.values.empty()) return nearlyAllStop(std::move(stop));
    d.lowest = range.lowest;
    d.highest = range.highest;
    return std::nullopt;
}

void decideCertainties(PressOdds& odds) {
    const auto& two = odds.twoHanded;
    const auto& one = odds.oneHanded;
    auto certainty = [](bool always, bool never) {
        return always ? Certainty::Always : never ? Certainty::Never : Certainty::Possible;
    };
    // Decided from the ranges alone. Example: 2 Handed 10..20 and 1 Handed 21..30 give above
    // Never, below Always and tie Never. A tie is Always only when both ranges are the same single
    // value.
    odds.aboveCertainty = certainty(two.lowest > one.highest, two.highest <= one.lowest);
    odds.belowCertainty = certainty(two.highest < one.lowest, two.lowest >= one.highest);
    odds.tieCertainty = certainty(two.lowest == two.highest && one.lowest == one.highest &&
                                      two.lowest == one.lowest,
                                  two.highest < one.lowest || one.highest < two.lowest);
}

std::string wholeText(double value) {
    // 24 characters hold any long long, sign included.
    char digits[24];
    char* end =
        std::to_chars(digits, digits + sizeof digits, static_cast<long long>(std::nearbyint(value)))
            .ptr;
    return std::string(digits, end);
}

// 22 million, 4.5 thousand, 230: two figures or more, in words past a thousand.
std::string manyText(double count) {
    // Units run largest first, so the first one reached wins. Example: 4,460 gives 4.46, which is
    // 45 tenths, read "4.5 thousand". 999,700 gives 0.9997, which is 10 tenths: whole 1, tenth 0,
    // read "1 million".
    static const struct {
        double size;
        const char* name;
    } units[] = {{1e12, " trillion"}, {1e9, " billion"}, {1e6, " million"}, {1e3, " thousand"}};
    for (const auto& unit : units) {
        if (count < unit.size * 0.9995) continue; // 999,700 reads "1 million"
        const double value = count / unit.size;
        if (value >= 10) return wholeText(value) + unit.name;
        const double tenths = std::nearbyint(value * 10);
        const std::string whole = wholeText(std::floor(tenths / 10));
        const int tenth = static_cast<int>(tenths) % 10;
        return tenth == 0 ? whole + unit.name : whole + "." + char('0' + tenth) + unit.name;
    }
    return wholeText(count);
}

} // namespace

double rollChance(std::int16_t percent) {
    // Example: 51 gives 0.5; 1 or less gives 0; 101 or more gives 1.
    if (percent <= 1) return 0.0;
    if (percent >= 101) return 1.0;
    return (percent - 1) / 100.0;
}

OddsOutcome pressOdds(const TotalDamageInputs& in) {
    // A failed check returns only the check message, with no stoppedAt.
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
    const double p0 = parseLeading(in.perSecond[0]);
    const double p1 = parseLeading(in.perSecond[1]);
    const double p2 = parseLeading(in.perSecond[2]);
    const int rolls2h = rollsOf(swings.swings2h);
    const int rolls1h = rollsOf(swings.swings1h);
    // If every 2 Handed press stops, the function returns before any 1 Handed distribution is
    // built.
    odds.twoHanded = twoHandedDistribution(
        twoHandedLoopChances(rolls2h, odds.daChance, in.accountDA2h), p0, s, in.accountDA2h);
    const AverageRange range2h = twoHandedRange(rolls2h, odds.daChance, p0, s, in.accountDA2h);
    if (auto out = through(odds.twoHanded, range2h, twoHandedAverageStop())) return *out;
    odds.oneHanded = oneHandedDistribution(
        oneHandedLoopChances(rolls1h, odds.dwChance, odds.daChance, in.accountDW1h, in.accountDA1h),
        p1, p2, s);
    const AverageRange range1h = oneHandedRange(rolls1h, odds.dwChance, odds.daChance, p1, p2, s,
                                                in.accountDW1h, in.accountDA1h);
    if (auto out = through(odds.oneHanded, range1h, oneHandedAverageStop())) return *out;

    // The 1 Handed average is only reached by presses the 2 Handed one lets through.
    const double stop2h = odds.twoHanded.stopChance;
    // Example: a 2 Handed stop chance of 0.1 and a 1 Handed one of 0.2 give 0.9 * 0.2 = 0.18 for
    // the 1 Handed step.
    if (range2h.stops)
        odds.stops.push_back({RunStep::TwoHandedAverage, twoHandedAverageStop().message, stop2h});
    if (range1h.stops)
        odds.stops.push_back({RunStep::OneHandedAverage, oneHandedAverageStop().message,
                              (1.0 - stop2h) * odds.oneHanded.stopChance});

    const Comparison c = compareAverages(odds.twoHanded, odds.oneHanded);
    odds.twoHandedAbove = c.above;
    odds.tie = c.tie;
    odds.twoHandedBelow = c.below;
    decideCertainties(odds);
    OddsOutcome out;
    out.odds = std::move(odds);
    return out;
}

std::string percentText(double probability, Certainty certainty) {
    if (certainty == Certainty::Always) return "100 %";
    if (certainty == Certainty::Never) return "0 %";
    // Tenths of a percent, halves to even as everywhere in the program.
    const double tenths = std::nearbyint(probability * 1000.0);
    if (tenths <= 0.0 && probability > 0.0) return "< 0.1 %";
    if (tenths >= 1000.0 && probability < 1.0) return "> 99.9 %";
    const auto whole = static_cast<std::int16_t>(std::clamp(tenths, 0.0, 1000.0));
    return integerText(static_cast<std::int16_t>(whole / 10)) + "." +
           static_cast<char>('0' + whole % 10) + " %";
}

std::string exactPercentText(double probability) {
    return percentText(probability, probability <= 0.0   ? Certainty::Never
                                    : probability >= 1.0 ? Certainty::Always
                                                         : Certainty::Possible);
}

std::string oddsSentence(const PressOdds& odds) {
    // Checked first, so "always tie" needs no percentages.
    if (odds.tieCertainty == Certainty::Always) return "2 Handed and 1 Handed always tie";
    const std::string ties = " of presses (ties " + percentText(odds.tie, odds.tieCertainty) + ")";
    // Closer than this is rounding, not a side ahead.
    if (std::abs(odds.twoHandedAbove - odds.twoHandedBelow) < 1e-9)
        return "2 Handed and 1 Handed are even: each comes out above in " +
               percentText(odds.twoHandedAbove, odds.aboveCertainty) + ties;
    const bool twoAhead = odds.twoHandedAbove > odds.twoHandedBelow;
    return std::string(twoAhead ? "2 Handed beats 1 Handed" : "1 Handed beats 2 Handed") + " in " +
           (twoAhead ? percentText(odds.twoHandedAbove, odds.aboveCertainty)
                     : percentText(odds.twoHandedBelow, odds.belowCertainty)) +
           ties;
}

namespace {

// Past this, "1 in ..." would outgrow its words.
bool tooRareToTell(double chance) {
    // Written as a negation so that a NaN chance also counts as too rare. Above this, 1 / chance
    // would round to 1000 trillion or more.
    return !(chance * 999.5e12 >= 1.0);
}

} // namespace

std::string stoppingText(double chance) {
    if (chance >= 0.01) return percentText(chance) + " of presses stop";
    if (tooRareToTell(chance)) return "Fewer than 1 press in a thousand trillion stops";
    // Example: 4.5e-8 gives about 22.2 million, and 22.2 is at least 10, so it reads "1 press in
    // 22 million stops".
    return "1 press in " + manyText(1.0 / chance) + " stops";
}

std::string stopChanceText(double chance) {
    // Zero or a negative chance gives an empty cell.
    if (chance <= 0.0) return {};
    if (chance >= 0.01) return percentText(chance);
    if (tooRareToTell(chance)) return "< 1 in a thousand trillion";
    return "1 in " + manyText(1.0 / chance);
}

std::string stopsText(const PressOdds& odds) {
    std::string text;
    for (const AverageStop& stop : odds.stops) {
        // Lines follow the order of odds.stops, with no trailing newline.
        if (!text.empty()) text += '\n';
        text += stoppingText(stop.chance) + ": " + stop.message;
    }
    return text;
}

} // namespace zarn
