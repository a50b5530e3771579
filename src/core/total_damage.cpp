#include "core/total_damage.h"

#include "core/numbers.h"

namespace zarn {

const char* const kTotalDamageCheckMessage =
    "Please enter numeric values for your character's level and seconds to calculate for.\r\n"
    "Also make sure that you have selected weapons to calculate for and calculated their damage "
    "over time.";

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

bool numericText(const std::string& text) {
    return !text.empty() && looksNumeric(text);
}

// roundToInt16 of a sum of two checked products.
std::optional<std::int16_t> roundedSum(double a, double b, double c, double d) {
    auto ab = checkedMul(a, b);
    auto cd = checkedMul(c, d);
    if (!ab || !cd) return std::nullopt;
    auto sum = checkedAdd(*ab, *cd);
    if (!sum) return std::nullopt;
    return roundToInt16(*sum);
}

std::optional<std::int16_t> roundedProduct(double a, double b) {
    auto product = checkedMul(a, b);
    if (!product) return std::nullopt;
    return roundToInt16(*product);
}

// One loop of rolls: swings + 1 passes, none when swings is negative.
template <class Test> void rollLoop(std::int16_t swings, RollSource& rolls, Test test) {
    for (int pass = 0; pass <= swings; ++pass)
        test(rolls.rollPercent());
}

class Press {
public:
    Press(const TotalDamageInputs& inputs, RollSource& rolls) : in_(inputs), rolls_(rolls) {}

    TotalDamageOutcome run() {
        if (!totalDamageInputsPass(in_)) {
            out_.message = kTotalDamageCheckMessage;
            return std::move(out_);
        }
        r_.accountDA2h = in_.accountDA2h;
        r_.accountDA1h = in_.accountDA1h;
        r_.accountDW1h = in_.accountDW1h;
        if (hitPercentages() && swingCounts() && twoHandedLoop() && oneHandedLoop() &&
            twoHandedAverage() && oneHandedAverage())
            out_.run = r_;
        return std::move(out_);
    }

private:
    bool stop(RunStep step, std::string message) {
        out_.stoppedAt = step;
        out_.message = std::move(message);
        return false;
    }

    void write(ResultLabel label, std::string text) {
        out_.writes.push_back({label, std::move(text)});
    }

    bool hitPercentages() {
        const double level = parseLeading(in_.level);
        r_.levelValue = level;
        auto plusOne = checkedAdd(level, 1.0);
        auto scaled = plusOne ? checkedMul(*plusOne, 5.0) : std::nullopt;
        auto base = scaled ? roundToInt16(*scaled) : std::nullopt;
        if (!base) return stop(RunStep::HitPercentages, kLevelOutOfRange);
        // With base in range the level is small, so neither quotient can fail.
        const double sum = static_cast<double>(*base) + level;
        auto dw = roundToInt16(sum / 5.0);
        auto da = roundToInt16(sum / 6.0);
        if (!dw || !da) return stop(RunStep::HitPercentages, kLevelOutOfRange);
        r_.dwPercent = *dw;
        r_.daPercent = *da;
        write(ResultLabel::DAPercent, integerText(r_.daPercent));
        write(ResultLabel::DWPercent, integerText(r_.dwPercent));
        return true;
    }

    // The right hand's count first, then the two-handed one.
    bool swingCounts() {
        r_.secondsValue = parseLeading(in_.seconds);
        const struct {
            int slot;
            const char* weapon;
            std::int16_t& swings;
        } counts[] = {{1, "1 Handed (Right Hand)", r_.swings1h}, {0, "2 Handed", r_.swings2h}};
        for (const auto& c : counts) {
            const double delay = parseLeading(in_.delaySeconds[c.slot]);
            if (delay == 0.0) return stop(RunStep::SwingCounts, delayZeroMessage(c.weapon));
            auto quotient = checkedDiv(r_.secondsValue, delay);
            auto swings = quotient ? roundToInt16(*quotient) : std::nullopt;
            if (!swings) return stop(RunStep::SwingCounts, swingsOutOfRange(c.weapon));
            c.swings = *swings;
        }
        return true;
    }

    bool twoHandedLoop() {
        if (r_.swings2h > kMostSwings)
            return stop(RunStep::TwoHandedLoop, swingsOutOfRange("2 Handed"));
        // The counts add the comparisons rather than branch on them: a branch
        // on a random roll is mispredicted half the time.
        const std::int16_t daPercent = r_.daPercent;
        int numDA2 = 0;
        rollLoop(r_.swings2h, rolls_,
                 [&](std::int16_t roll) { numDA2 += roll < daPercent ? 1 : 0; });
        r_.numDA2 = static_cast<std::int16_t>(numDA2); // at most 32767 rolls
        write(ResultLabel::NumDA2, integerText(shownCount(r_.numDA2, r_.accountDA2h)));
        return true;
    }

    // One roll decides both the dual wield and the double attack of a pass.
    bool oneHandedLoop() {
        if (r_.swings1h > kMostSwings)
            return stop(RunStep::OneHandedLoop, swingsOutOfRange("1 Handed (Right Hand)"));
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
        const double p0 = parseLeading(in_.perSecond[0]);
        const double s = r_.secondsValue;
        auto average = r_.accountDA2h ? roundedSum(p0, s, p0, r_.numDA2) : roundedProduct(p0, s);
        if (!average) return stop(RunStep::TwoHandedAverage, averageOutOfRange("2 Handed"));
        r_.average2h = *average;
        write(ResultLabel::Average2h, integerText(r_.average2h));
        write(ResultLabel::Label2h, averageCaption("2 Handed", s));
        return true;
    }

    // Rounded after the dual wield term and again after the double attack term.
    bool oneHandedAverage() {
        const double p1 = parseLeading(in_.perSecond[1]);
        const double p2 = parseLeading(in_.perSecond[2]);
        const double s = r_.secondsValue;
        auto a = r_.accountDW1h ? roundedSum(p1, s, p2, r_.numDW) : roundedProduct(p1, s);
        if (a && r_.accountDA1h) a = roundedSum(1.0, *a, p1, r_.numDA1);
        if (!a) return stop(RunStep::OneHandedAverage, averageOutOfRange("1 Handed"));
        r_.average1h = *a;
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

bool totalDamageInputsPass(const TotalDamageInputs& in) {
    bool pass = numericText(in.level) && numericText(in.seconds);
    for (int slot = 0; slot < kSlotCount; ++slot)
        pass = pass && numericText(in.delaySeconds[slot]) && numericText(in.perSecond[slot]);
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
