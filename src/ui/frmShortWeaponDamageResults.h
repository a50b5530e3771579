/*
 * Declares the short results window and the id by which the shell looks it up.
 */
#pragma once

#include "ui/shell_window.h"

namespace zarn::ui {

class frmShortWeaponDamageResults : public ShellWindow {
    Q_OBJECT
public:
    static constexpr WindowId kId = WindowId::frmShortWeaponDamageResults;
    explicit frmShortWeaponDamageResults(Shell& shell);
};

} // namespace zarn::ui
