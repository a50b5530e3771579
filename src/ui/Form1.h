/*
 * Declares the Mana Calculator window, a shell window whose id is Form1.
 */
#pragma once

#include "ui/shell_window.h"

namespace zarn::ui {

class Form1 : public ShellWindow {
    Q_OBJECT
public:
    static constexpr WindowId kId = WindowId::Form1;
    explicit Form1(Shell& shell);
};

} // namespace zarn::ui
