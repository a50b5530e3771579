#pragma once
// The notes window: what the damage figures do and do not account for.

#include "ui/shell/shell_window.h"

class QPushButton;

namespace zarn::ui {

class Form2 : public ShellWindow {
    Q_OBJECT
public:
    static constexpr WindowId kId = WindowId::Form2;
    explicit Form2(Shell& shell);

protected:
    // Enter presses "OK", as on any dialog; Esc closes the window as well.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPushButton* command1_;
};

} // namespace zarn::ui
