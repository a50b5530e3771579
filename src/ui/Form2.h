/*
 * Declares the notes window, shown modally from the weapon calculator's About menu.
 */
#pragma once

#include "ui/shell_window.h"

namespace zarn::ui {

class Form2 : public ShellWindow {
    Q_OBJECT
public:
    static constexpr WindowId kId = WindowId::Form2;
    explicit Form2(Shell& shell);
};

} // namespace zarn::ui
