/*
 * Declares the About box window and the id by which the shell finds it.
 */
#pragma once

#include "ui/shell_window.h"

namespace zarn::ui {

class frmAbout : public ShellWindow {
    Q_OBJECT
public:
    static constexpr WindowId kId = WindowId::frmAbout;
    explicit frmAbout(Shell& shell);
};

} // namespace zarn::ui
