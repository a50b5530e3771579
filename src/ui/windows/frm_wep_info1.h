#pragma once
// The weapon information window: every weapon of the database, one record at
// a time, with its figures.

#include "ui/shell/shell_window.h"

#include <array>

class QLabel;

namespace zarn::ui {

class WeaponCursor;
class WeaponList;

// A read-only browser of one query of the weapon database.
class frmWepInfo1 : public ShellWindow {
    Q_OBJECT
public:
    static constexpr WindowId kId = WindowId::frmWepInfo1;
    explicit frmWepInfo1(Shell& shell);

    WeaponList* list() const { return list_; }
    // The pick handler: the cursor step alone, skipped when it fails.
    void showChosenWeapon();

private:
    WeaponCursor* data1_;
    WeaponList* list_;
    std::array<QLabel*, 10> values_{};
};

} // namespace zarn::ui
