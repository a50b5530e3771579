#pragma once
// The short results window: the two averages of the last press.

#include "ui/calculator/results_window.h"

namespace zarn::ui {

// The last result only; shown while history mode is off.
class frmShortWeaponDamageResults : public DamageResultsWindow {
    Q_OBJECT
public:
    static constexpr WindowId kId = WindowId::frmShortWeaponDamageResults;
    explicit frmShortWeaponDamageResults(Shell& shell);
};

} // namespace zarn::ui
