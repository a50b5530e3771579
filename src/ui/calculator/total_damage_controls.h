#pragma once
// The lower part of the main window: level, seconds, the three "Account
// for" boxes and "Calculate Total Damage" (Command4) with its handler.

#include "core/total_damage.h"
#include "ui/widgets/ui_library.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace zarn::ui {

class FrmWeapon;

// A press that went through every step, as the calculator's files need it.
struct FinishedRun {
    const DamageRun& run;
    std::array<QString, kSlotCount> weaponNames; // texts of DBCombo1..3
    QString levelText;                           // txtLevel as it stood at the press
    QString secondsText;                         // txtSeconds
};

class ZARN_UI_CLASS TotalDamageControls : public QObject {
    Q_OBJECT
public:
    // Builds the controls on the window's client area; focus moves to them
    // after `focusBefore`.
    TotalDamageControls(FrmWeapon& window, QWidget* focusBefore);

    QLineEdit* levelField() const { return txtLevel_; }
    QLineEdit* secondsField() const { return txtSeconds_; }

    // The program's clock-seeded rolls unless a test hands in its own.
    void setRollSource(RollSource& rolls) { rolls_ = &rolls; }

    // Runs after a successful press, once its history line is in the list:
    // the place where Lastweps.txt is rewritten and DamageResults.txt appended.
    using RunFinished = std::function<void(const FinishedRun&)>;
    void setRunFinished(RunFinished hook) { runFinished_ = std::move(hook); }

    void calculateTotalDamage();

    // The texts and boxes a press reads, as they stand now.
    TotalDamageInputs inputs() const;

signals:
    // The level, the seconds or a box changed (typed, or set by the program).
    void inputsEdited();
    // After every press: the run when it went through every step, else null
    // (valid only during the call).
    void pressed(const zarn::DamageRun* run);

private:
    void writeFigures(const std::vector<LabelWrite>& writes);

    FrmWeapon& window_;
    QLineEdit* txtLevel_ = nullptr;
    QLineEdit* txtSeconds_ = nullptr;
    QCheckBox* chkDA2h_ = nullptr;
    QCheckBox* chkDA1h_ = nullptr;
    QCheckBox* chkDW1h_ = nullptr;
    QPushButton* command4_ = nullptr;
    RollSource* rolls_;
    RunFinished runFinished_;
};

} // namespace zarn::ui
