#pragma once
// The three figures of one weapon slot: maximum damage of one hit, delay in
// seconds, maximum damage per second. The labels are the figures' only
// store, so the third figure is computed from the texts of the first two.

#include <optional>
#include <string>

namespace zarn {

constexpr int kSlotCount = 3;

std::optional<double> maxDamageFigure(double damage);
double delaySecondsFigure(double delay);
std::optional<double> damagePerSecondFigure(double maxDamage, double delaySeconds);

// Texts of a slot's three figure labels.
struct SlotLabels {
    std::string maxDamage;
    std::string delaySeconds;
    std::string perSecond;
    bool operator==(const SlotLabels&) const = default;
};

enum class FigureStep { MaxDamage = 1, DelaySeconds = 2, PerSecond = 3 };

// Selection path: every step by itself; a failing step leaves its label.
SlotLabels recalculateSlotFigures(const std::string& damageText, const std::string& delayText,
                                  SlotLabels labels);

// Outcome of a press of a slot's "Calculate Manual Input" button.
struct ManualResult {
    SlotLabels labels;                  // texts to show (earlier steps keep theirs)
    std::optional<std::string> message; // shown with the title "OOPS!"
};

// Manual path: the input checks with the slot's own message; when they pass,
// the steps in order, stopping at the first one that fails (a delay of 0, a
// figure beyond the double range) with a message naming the problem.
ManualResult calculateManualInput(int slot, const std::string& damageText,
                                  const std::string& delayText, SlotLabels labels);

std::string manualInputMessage(int slot);

} // namespace zarn
