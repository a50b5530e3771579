#include "ui/program.h"

#include <QApplication>
#include <QFont>

namespace zarn::ui {

void setupApplication(QApplication& app) {
    app.setApplicationName(QString::fromLatin1(kAppTitle));
    app.setApplicationVersion(QStringLiteral("3.8.0"));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    app.setFont(font);
    // Hidden results windows must not keep the program alive; the shell ends
    // it when nothing is visible any more.
    app.setQuitOnLastWindowClosed(false);
}

std::unique_ptr<Shell> startProgram(MessagePresenter& presenter, Shell::EndHook endHook) {
    auto shell = std::make_unique<Shell>(presenter, std::move(endHook));
    shell->show(WindowId::FrmWeapon);
    return shell;
}

} // namespace zarn::ui
