#pragma once
// "Weapon Odds": the exact odds of a press of "Calculate Total Damage" on the
// main window's inputs as they stand (a chart of both averages, their summary
// figures and one sentence), a second tab ranking the weapons of the
// database at the same level, and a third with the odds at every level. It
// follows the main window: every change of what a press reads updates it a
// moment after the last keystroke.

#include "core/total_damage.h"
#include "ui/shell/shell_window.h"

#include <QPointer>
#include <QTimer>

#include <array>
#include <cstdint>
#include <optional>

class QLabel;
class QTabWidget;

namespace zarn {
struct OddsOutcome;
struct PressOdds;
struct AverageDistribution;
} // namespace zarn

namespace zarn::ui {

class BestWeaponsTab;
class ByLevelTab;
class FrmWeapon;
class OddsChart;

class FrmWeaponOdds : public ShellWindow {
    Q_OBJECT
public:
    static constexpr WindowId kId = WindowId::FrmWeaponOdds;
    explicit FrmWeaponOdds(Shell& shell);

    // How long the window waits after a change before it works the odds out.
    static constexpr int kFollowDelayMs = 200;
    // A change is waiting for that moment to pass.
    bool updatePending() const { return follow_.isActive(); }
    // Works a waiting change out at once.
    void updateNow();

    BestWeaponsTab& bestWeapons() const { return *best_; }
    ByLevelTab& byLevel() const { return *byLevel_; }

protected:
    // Beside the calculator where the screen has room, else where it covers
    // the least of it; never larger than the screen's available area.
    QRect placedFrame(const QRect& outer, const QRect& available) const override;

private:
    // The figures of one average: mean, median, 5 % and 95 % points, lowest, highest.
    static constexpr int kFigureRows = 6;
    struct AverageLabels {
        std::array<QLabel*, kFigureRows> figures{};
    };

    QWidget* buildOddsTab();
    QWidget* buildSummary();
    void follow(FrmWeapon* main);
    void scheduleUpdate();
    // A press of the main window: its averages are marked while its inputs stand.
    void takePress(const DamageRun* run);
    void refreshOdds();
    void showOdds(const PressOdds& odds);
    void showFailure(const QString& reason);
    QString failureReason(const TotalDamageInputs& inputs, const OddsOutcome& outcome) const;
    QString comparedWeapons() const;
    void keepRoomForTexts();
    static void showAverage(const AverageLabels& labels, const AverageDistribution& average);

    QTabWidget* tabs_ = nullptr;
    OddsChart* chart_ = nullptr;
    AverageLabels twoHanded_, oneHanded_;
    QLabel* chanceAbove_ = nullptr;
    QLabel* chanceTie_ = nullptr;
    QLabel* chanceBelow_ = nullptr;
    QLabel* weapons_ = nullptr;
    QLabel* sentence_ = nullptr;
    QLabel* reason_ = nullptr;
    QLabel* stops_ = nullptr; // how many presses stop, when some can
    QLabel* rolls_ = nullptr;
    QLabel* pressLabel_ = nullptr;
    BestWeaponsTab* best_ = nullptr;
    ByLevelTab* byLevel_ = nullptr;

    QPointer<FrmWeapon> main_;
    QTimer follow_;
    // The last press that went through, marked while the inputs are still its own.
    struct Press {
        TotalDamageInputs inputs;
        std::int16_t average2h, average1h;
    };
    std::optional<Press> lastPress_;
};

} // namespace zarn::ui
