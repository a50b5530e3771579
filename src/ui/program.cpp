#include "ui/program.h"

#include <QApplication>
#include <QFont>

namespace zarn::ui {

void setupApplication(QApplication& app) {
    app.setApplicationName(QString::fromLatin1(kAppTitle));
    app.setApplicationVersion(QStringLiteral("3.8.0"));
    // The captions were measured for an 8-point sans-serif face at 96 dpi (about
    // 11 pixels); DejaVu Sans Condensed has the metrics they need to fit their boxes.
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Arial"),
                      QStringLiteral("Liberation Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.0);
    // Whole-pixel advances, as the old bitmap faces had: the widest captions
    // fill their boxes to the pixel.
    font.setHintingPreference(QFont::PreferFullHinting);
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
