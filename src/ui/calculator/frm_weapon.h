#pragma once
// The main window, the weapon damage calculator: three weapon slots, the
// press of "Calculate Total Damage" and the menus that open every other window.

#include "core/slot_figures.h"
#include "ui/shell/shell_window.h"
#include "ui/widgets/ui_library.h"

#include <QKeySequence>

#include <array>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zarn::ui {

class WeaponCursor;
class WeaponList;
class TotalDamageControls;
class WeaponFiles;

// One weapon column of the main window.
struct WeaponSlot {
    QGroupBox* frame = nullptr;
    WeaponList* list = nullptr;
    QLineEdit* damage = nullptr;
    QLineEdit* delay = nullptr;
    QPushButton* button = nullptr;
    QLabel* maxDamage = nullptr;
    QLabel* delaySeconds = nullptr;
    QLabel* perSecond = nullptr;
    WeaponCursor* cursor = nullptr; // Data1, Data2, Data3
};

// Windows > Weapon Odds from any window of the program.
inline const QKeySequence kWeaponOddsShortcut{Qt::CTRL | Qt::SHIFT | Qt::Key_O};

class ZARN_UI_CLASS FrmWeapon : public ShellWindow {
    Q_OBJECT
public:
    static constexpr WindowId kId = WindowId::FrmWeapon;
    explicit FrmWeapon(Shell& shell);

    const WeaponSlot& slot(int index) const { return slots_[index]; }
    TotalDamageControls& totalDamage() const { return *totalDamage_; }
    // Options > Show Weapon Damage History carries its check mark.
    bool historyMode() const;

    // Click of a slot's "Calculate Manual Input" button.
    void calculateManualInput(int slot);
    // The figure steps of the selection path, each skipped when it fails.
    void recalculateSlotFigures(int slot);
    // A click on a slot's list: the cursor moves to the picked row, then the
    // figures are computed; every step is skipped when it fails.
    void selectWeapon(int slot);
    // Picks the weapon of that row of the slot's query as a user would: the
    // list's entry is chosen, then the selection path runs.
    void pickRow(int slot, int row);

    // Where the slot's figures came from: the name of the weapon picked when
    // they were made, "manual input" after Calculate Manual Input, or empty
    // when the slot never had figures (a name restored from Lastweps.txt
    // brings none).
    QString figuresFrom(int slot) const { return figuresFrom_[slot]; }

signals:
    // Something a press reads may have changed: a slot's figures, the level,
    // the seconds or a box.
    void inputsChanged();

private:
    void buildMenus();
    void buildSlot(int index);
    void openSlot(int index);
    void toggleHistoryMode();
    void toggleHistoryExport();

    std::array<WeaponSlot, kSlotCount> slots_;
    std::array<QString, kSlotCount> figuresFrom_;
    QAction* history_ = nullptr;
    QAction* export_ = nullptr;
    TotalDamageControls* totalDamage_ = nullptr;
    WeaponFiles* files_ = nullptr;
};

} // namespace zarn::ui
