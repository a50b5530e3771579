#pragma once
// The exact odds of one press of "Calculate Total Damage": every value the
// 2 Handed and the 1 Handed average can take and its chance, worked out from
// the same checks, hit percentages, swing counts and roundings a press runs.
// Only the rolls are replaced: a roll succeeds against a percentage p with
// chance (p - 1) / 100, clamped to 0..1, and the rolls are independent, so
// the counts are binomial.
//
// In the 1 Handed loop one roll decides both tests, so a pass either counts
// both, only the test with the higher percentage, or neither. The count of
// the higher percentage is binomial over the rolls, and the other count given
// it is binomial over that many successes.
//
// The far tails of each count are left out as far as their whole chance
// stays below 1e-15 (the tails of numDA2, of the higher count of the 1 Handed
// loop, and of the other count given each value of it), so at most about
// 4e-15 is left out; droppedMass says how much. The mean and the percentiles
// are those of the kept values; the lowest and highest averages, and what is
// certain, come from every count the rolls can make.
//
// A press stops where the odds stop: at the checks, at the hit percentages,
// at the swing counts and before the loops for every roll alike. At an
// average only the presses whose counts take it out of the 16-bit range
// stop: the odds are those of the presses that get through, with the chance
// that a press stops there and the press's message. Only when every press
// stops (or all but a chance too small to keep) do the odds give that step
// and its message instead.

#include "core/total_damage.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zarn {

// The far tails of a count are left out while their whole chance stays below this.
constexpr double kDroppedTailChance = 1e-15;

// One average's distribution.
struct AverageDistribution {
    std::vector<std::int16_t> values;  // ascending, every value with a kept chance
    std::vector<double> probabilities; // same length; sums to 1 - droppedMass
    double droppedMass = 0;            // the chance of the tails left out
    // The chance of the kept counts that take the average out of range, and
    // whether some take it above or below; the values and their chances are
    // those of the presses that get through.
    double stopChance = 0;
    bool stopsAbove = false, stopsBelow = false;
    double mean = 0;
    // The smallest value whose cumulative chance reaches 50 %, 5 %, 95 %.
    std::int16_t median = 0, p5 = 0, p95 = 0;
    // The lowest and highest kept value; in the odds of a press, the lowest
    // and highest that any press getting through can give.
    std::int16_t lowest = 0, highest = 0;
};

// What every count the rolls can make says of an outcome, whatever its
// summed chance.
enum class Certainty { Never, Possible, Always };

// Presses that stop at an average: the step, the press's message and the
// chance that a press stops there.
struct AverageStop {
    RunStep step;
    std::string message;
    double chance = 0;
};

struct PressOdds {
    AverageDistribution twoHanded, oneHanded;
    // The two loops roll independently: P(average2h > average1h), =, <.
    double twoHandedAbove = 0, tie = 0, twoHandedBelow = 0;
    Certainty aboveCertainty = Certainty::Possible, tieCertainty = Certainty::Possible,
              belowCertainty = Certainty::Possible;
    // In the order a press meets them; empty when no press can stop.
    std::vector<AverageStop> stops;
    // The press's figures the chances come from, for display.
    std::int16_t dwPercent = 0, daPercent = 0, swings2h = 0, swings1h = 0;
    double dwChance = 0, daChance = 0; // (percent - 1) / 100, clamped to 0..1
};

struct OddsOutcome {
    std::optional<PressOdds> odds;      // set when every step goes through
    std::optional<RunStep> stoppedAt;   // where a press would stop (none at the checks)
    std::optional<std::string> message; // the press's message: the check message or the step's
};

// The odds of a press on the texts a press reads.
OddsOutcome pressOdds(const TotalDamageInputs& inputs);

// The chance of success of a roll against a percentage: (p - 1) / 100,
// clamped to 0..1.
double rollChance(std::int16_t percent);

// "2 Handed beats 1 Handed in 73.2 % of presses (ties 1.1 %)", or the other
// way round when the 1 Handed average is above more often; "2 Handed and 1
// Handed are even: ..." when both come out above alike, "... always tie"
// when no press can tell them apart.
std::string oddsSentence(const PressOdds& odds);

// A chance as a percentage with one decimal, "73.2 %"; a chance that is
// possible but rounds to 0.0 or 100.0 reads "< 0.1 %" or "> 99.9 %"; a
// certain outcome reads "100 %" or "0 %".
std::string percentText(double probability, Certainty certainty = Certainty::Possible);

// A chance known exactly (a roll's): certain at 0 and 1.
std::string exactPercentText(double probability);

// How many presses stop, as a player reads it: "1 press in 22 million
// stops", "12.3 % of presses stop".
std::string stoppingText(double chance);

// The same in a table's cell: "1 in 22 million", "12.3 %"; empty for none.
std::string stopChanceText(double chance);

// One line per step where presses stop: how many, and the press's message.
std::string stopsText(const PressOdds& odds);

} // namespace zarn
