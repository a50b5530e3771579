/*
 * Declares the Weapon Information window and the id by which the shell looks it up.
 */
#pragma once

#include "ui/shell_window.h"

namespace zarn::ui {

class frmWepInfo1 : public ShellWindow {
    Q_OBJECT
public:
    static constexpr WindowId kId = WindowId::frmWepInfo1;
    explicit frmWepInfo1(Shell& shell);
};

} // namespace zarn::ui
