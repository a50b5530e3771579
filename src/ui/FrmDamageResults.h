/*
 * Declares the Weapon Damage Results window, a shell window with id FrmDamageResults.
 */
#pragma once

#include "ui/shell_window.h"

namespace zarn::ui {

class FrmDamageResults : public ShellWindow {
    Q_OBJECT
public:
    static constexpr WindowId kId = WindowId::FrmDamageResults;
    explicit FrmDamageResults(Shell& shell);
};

} // namespace zarn::ui
