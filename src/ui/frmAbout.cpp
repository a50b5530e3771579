#include "ui/frmAbout.h"

namespace zarn::ui {

frmAbout::frmAbout(Shell& shell)
    : ShellWindow(shell, {kId, QString(), FrameStyle::FixedDialog, 5730, 2745, 3810, 3525}) {
    // The caption carries the application title, set when the box opens.
    setWindowTitle(QStringLiteral("About ") + QString::fromLatin1(kAppTitle));
}

} // namespace zarn::ui
