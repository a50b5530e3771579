#pragma once

#include "ui/results_window.h"

namespace zarn::ui {

// The last result only; shown while history mode is off.
class frmShortWeaponDamageResults : public DamageResultsWindow {
    Q_OBJECT
public:
    static constexpr WindowId kId = WindowId::frmShortWeaponDamageResults;
    explicit frmShortWeaponDamageResults(Shell& shell);
};

} // namespace zarn::ui
