#pragma once
// "Calculate Total Damage": the average maximum damage over a number of
// seconds of the two-handed weapon (slot 0) and of the one-handed pair
// (slots 1 and 2), with double attacks and dual wields decided by one roll
// per swing. Everything is read from the texts on screen: the level and
// seconds fields and the slots' figure labels.

#include "core/random_roll.h"
#include "core/slot_figures.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zarn {

// The texts a press reads, as they stand at the moment of the press.
struct TotalDamageInputs {
    std::string level;                                // txtLevel
    std::string seconds;                              // txtSeconds
    std::array<std::string, kSlotCount> delaySeconds; // lblDelaySecond1..3
    std::array<std::string, kSlotCount> perSecond;    // lblDelayPerSecond1..3
    bool accountDA2h = false;                         // chkDA2h ticked
    bool accountDA1h = false;                         // chkDA1h ticked
    bool accountDW1h = false;                         // chkDW1h ticked
    bool operator==(const TotalDamageInputs&) const = default;
};

// The outcome of one press. The counts are raw: counted whatever the boxes say.
struct DamageRun {
    double levelValue = 0;
    double secondsValue = 0;
    std::int16_t dwPercent = 0;
    std::int16_t daPercent = 0;
    std::int16_t swings2h = 0;
    std::int16_t swings1h = 0;
    std::int16_t numDA2 = 0;
    std::int16_t numDW = 0;
    std::int16_t numDA1 = 0;
    bool accountDA2h = false;
    bool accountDA1h = false;
    bool accountDW1h = false;
    std::int16_t average2h = 0;
    std::int16_t average1h = 0;
    bool operator==(const DamageRun&) const = default;
};

// What the results windows show of a count: the raw count when its box is
// ticked, 0 otherwise.
inline std::int16_t shownCount(std::int16_t raw, bool accounted) {
    return accounted ? raw : 0;
}

// Two of the sixteen checks on one text: it is not empty and it is a number.
bool numericInput(const std::string& text);

// The sixteen checks: none of the eight texts is empty, each is a number.
bool totalDamageInputsPass(const TotalDamageInputs& inputs);

// Shown with the title "OOPS!" when the checks fail.
extern const char* const kTotalDamageCheckMessage;

// The labels a press writes, each into both results windows.
enum class ResultLabel {
    DAPercent, // lblDAPercent
    DWPercent, // lblDWPercent
    NumDA2,    // lblNumDA2
    NumDA1,    // lblNumDA1
    NumDW,     // lblNumDW
    Average2h, // lblAverage2h
    Label2h,   // lbl2hLabel
    Average1h, // lblAverage1h
    Label1h,   // lbl1hLabel
};

struct LabelWrite {
    ResultLabel label;
    std::string text;
    bool operator==(const LabelWrite&) const = default;
};

// The steps of a press after the checks, numbered as the handler runs them.
enum class RunStep {
    HitPercentages = 3,
    SwingCounts = 4,
    TwoHandedLoop = 5,
    OneHandedLoop = 6,
    TwoHandedAverage = 7,
    OneHandedAverage = 8,
};

struct TotalDamageOutcome {
    // Label texts in the order they are written; a stopped run keeps those of
    // the steps before the stop.
    std::vector<LabelWrite> writes;
    // Set when every step went through; only then do the history and the
    // files hear of the run.
    std::optional<DamageRun> run;
    // Set when the checks passed but a step could not be computed.
    std::optional<RunStep> stoppedAt;
    // Shown with the title "OOPS!": the check message, or what was out of range.
    std::optional<std::string> message;
};

// One press after its results window is shown: the checks, then steps 3 to 8.
TotalDamageOutcome calculateTotalDamage(const TotalDamageInputs& inputs, RollSource& rolls);

// The caption of lbl2hLabel / lbl1hLabel for the seconds of a run.
std::string averageCaption(const char* hands, double seconds);

} // namespace zarn
