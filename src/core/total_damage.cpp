/*
 * Runs one press of the total damage calculation over the screen texts and a roll source.
 * calculateTotalDamage builds a Press and calls run once; run applies the input checks, then six
 * steps in order, each reading what the earlier ones left in the DamageRun r_ and appending label
 * texts to the outcome. The first step that cannot go on records its step number and message
 * through stop, and the steps after it never run. Only a run whose every step succeeded is copied
 * into the outcome.
 */
#include "core/total_damage.h"

#include "core/numbers.h"
#include "core/press_steps.h"

namespace zarn {

const char* const kTotalDamageCheckMessage =
    "Please enter numeric values for your character's level and seconds to calculate for.\r\n"
    "Also make sure that you have selected weapons to calculate for and calculated their damage "
    "over time.";

namespace {

// One loop of rolls: swings + 1 passes, none when swings is negative.
template <class Test> void rollLoop(std::int16_t swings, RollSource& rolls, Test test) {
    // pass runs from 0 through swings inclusive, so 3 swings draw 4 rolls and -1 draws none.
    for (int pass = 0; pass <= swings; ++pass)
        test(rolls.rollPercent());
}

class Press {
public:
    // Only references are kept, so the inputs and the roll source must outlive run.
    Press(const TotalDamageInputs& inputs, RollSource& rolls) : in_(inputs), rolls_(rolls) {}

    TotalDamageOutcome run() {
        // A failed check leaves writes empty and stoppedAt unset; only the message tells the
        // caller.
        if (!totalDamageInputsPass(in_)) {
            out_.message = kTotalDamageCheckMessage;
            return std::move(out_);
        }
        // The boxes are copied into the run so that the finished DamageRun records which counts
        // were accounted.
        r_.accountDA2h = in_.accountDA2h;
        r_.accountDA1h = in_.accountDA1h;
        r_.accountDW1h = in_.accountDW1h;
        // && stops at the first step that returns false, so later steps draw no rolls and out_.run
        // stays empty.
        if (hitPercentages() && swingCounts() && twoHandedLoop() && oneHandedLoop() &&
            twoHandedAverage() && oneHandedAverage())
            out_.run = r_;
        return std::move(out_);
    }

private:
    bool stop(PressStop stop) {
        out_.stoppedAt = stop.step;
        out_.message = std::move(stop.message);
        return false;
    }

    void write(ResultLabel label, std::string text) {
        out_.writes.push_back({label, std::move(text)});
    }

    bool hitPercentages() {
        auto step = zarn::hitPercentages(in_.level);
        // A PressStop result ends the press here, before this step writes any label.
        if (auto* stopped = std::get_if<PressStop>(&step)) return stop(std::move(*stopped));
        const auto& hit = std::get<HitPercentages>(step);
        r_.levelValue = hit.levelValue;
        r_.dwPercent = hit.dwPercent;
        r_.daPercent = hit.daPercent;
        write(ResultLabel::DAPercent, integerText(r_.daPercent));
        write(ResultLabel::DWPercent, integerText(r_.dwPercent));
        return true;
    }

    bool swingCounts() {
        // The seconds are parsed here because both averages read them from r_.
        r_.secondsValue = parseLeading(in_.seconds);
        auto step = zarn::swingCounts(in_);
        if (auto* stopped = std::get_if<PressStop>(&step)) return stop(std::move(*stopped));
        const auto& counts = std::get<SwingCounts>(step);
        r_.swings2h = counts.swings2h;
        r_.swings1h = counts.swings1h;
        return true;
    }

    bool twoHandedLoop() {
        // The swing count is checked before any roll is drawn.
        if (auto stopped = twoHandedLoopStop(r_.swings2h)) return stop(std::move(*stopped));
        // The counts add the comparisons rather than branch on them: a branch
        // on a random roll is mispredicted half the time.
        const std::int16_t daPercent = r_.daPercent;
        int numDA2 = 0;
        rollLoop(r_.swings2h, rolls_,
                 [&](std::int16_t roll) { numDA2 += roll < daPercent ? 1 : 0; });
        r_.numDA2 = static_cast<std::int16_t>(numDA2); // at most 32767 rolls
        // r_ keeps the raw count; only the label text is zeroed when its box is unticked.
        write(ResultLabel::NumDA2, integerText(shownCount(r_.numDA2, r_.accountDA2h)));
        return true;
    }

    // One roll decides both the dual wield and the double attack of a pass.
    bool oneHandedLoop() {
        // Example: with dual wield 40 and double attack 20, a roll of 30 counts a dual wield only,
        // while a roll of 10 counts both.
        if (auto stopped = oneHandedLoopStop(r_.swings1h)) return stop(std::move(*stopped));
        int numDW = 0;
        int numDA1 = 0;
        const std::int16_t dwPercent = r_.dwPercent;
        const std::int16_t daPercent = r_.daPercent;
        rollLoop(r_.swings1h, rolls_, [&](std::int16_t roll) {
            numDW += roll < dwPercent ? 1 : 0;
            numDA1 += roll < daPercent ? 1 : 0;
        });
        r_.numDW = static_cast<std::int16_t>(numDW);
        r_.numDA1 = static_cast<std::int16_t>(numDA1);
        write(ResultLabel::NumDA1, integerText(shownCount(r_.numDA1, r_.accountDA1h)));
        write(ResultLabel::NumDW, integerText(shownCount(r_.numDW, r_.accountDW1h)));
        return true;
    }

    bool twoHandedAverage() {
        // Slot 0 holds the two-handed weapon's per-second figure.
        const double p0 = parseLeading(in_.perSecond[0]);
        const double s = r_.secondsValue;
        auto average = zarn::twoHandedAverage(p0, s, r_.accountDA2h, r_.numDA2);
        // An empty result stops the press at this step with its own message.
        if (!average) return stop(twoHandedAverageStop());
        r_.average2h = *average;
        write(ResultLabel::Average2h, integerText(r_.average2h));
        write(ResultLabel::Label2h, averageCaption("2 Handed", s));
        return true;
    }

    // Rounded after the dual wield term and again after the double attack term.
    bool oneHandedAverage() {
        // Slots 1 and 2 are the one-handed pair.
        const double p1 = parseLeading(in_.perSecond[1]);
        const double p2 = parseLeading(in_.perSecond[2]);
        const double s = r_.secondsValue;
        auto average =
            zarn::oneHandedAverage(p1, p2, s, r_.accountDW1h, r_.accountDA1h, r_.numDW, r_.numDA1);
        if (!average) return stop(oneHandedAverageStop());
        r_.average1h = *average;
        write(ResultLabel::Average1h, integerText(r_.average1h));
        write(ResultLabel::Label1h, averageCaption("1 Handed", s));
        return true;
    }

    const TotalDamageInputs& in_;
    RollSource& rolls_;
    DamageRun r_;
    TotalDamageOutcome out_;
};

} // namespace

bool numericInput(const std::string& text) {
    return !text.empty() && looksNumeric(text);
}

bool totalDamageInputsPass(const TotalDamageInputs& in) {
    bool pass = numericInput(in.level) && numericInput(in.seconds);
    for (int slot = 0; slot < kSlotCount; ++slot)
        pass = pass && numericInput(in.delaySeconds[slot]) && numericInput(in.perSecond[slot]);
    return pass;
}

std::string averageCaption(const char* hands, double seconds) {
    return std::string("Average maximum damage for ") + hands + " for " + numberText(seconds) +
           " seconds:";
}

TotalDamageOutcome calculateTotalDamage(const TotalDamageInputs& inputs, RollSource& rolls) {
    return Press(inputs, rolls).run();
}

} // namespace zarn
