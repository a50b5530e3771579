#pragma once
// The About box: the program's name and version, and System Info.

#include "ui/shell/shell_window.h"

class QPushButton;

namespace zarn::ui {

// The About box: title, version, a distribution note and the system
// information button.
class frmAbout : public ShellWindow {
    Q_OBJECT
public:
    static constexpr WindowId kId = WindowId::frmAbout;
    explicit frmAbout(Shell& shell);

protected:
    // Enter presses OK (or the button that has the focus), Esc presses OK.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    void showTitleAndVersion();
    void openSystemInformation();

    QPushButton* cmdOK_ = nullptr;
    QPushButton* cmdSysInfo_ = nullptr;
};

} // namespace zarn::ui
