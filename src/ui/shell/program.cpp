#include "ui/shell/program.h"

#include "core/app_info.h"
#include "core/numbers.h"
#include "data/reader_client.h"
#include "ui/shell/app_icon.h"
#include "ui/shell/program_style.h"
#include "ui/widgets/weapon_cursor.h"

#include <QApplication>
#include <QFont>
#include <QStyle>

namespace zarn::ui {

void startReadingWeaponDatabase(data::ReaderClient& reader) {
    reader.prefetch(kWeaponDatabase, weaponQueryNames());
}

void setupApplication(QApplication& app) {
    app.setApplicationName(QString::fromLatin1(kApplicationTitle));
    app.setApplicationVersion(QString::fromStdString(integerText(kVersionMajor) + "." +
                                                     integerText(kVersionMinor) + "." +
                                                     integerText(kVersionRevision)));
    app.setStyle(new ProgramStyle(app.style()->name()));
    app.setWindowIcon(appIcon());
    app.setDesktopFileName(QStringLiteral("zarn")); // the menu entry, zarn.desktop
    // The layouts were drawn for a narrow 8-point face (about 11 pixels at
    // 96 dpi); Arial's metrics, narrowed a touch, let the longest captions
    // ("Wis or Int gained from Equipment", "Max Damage/Second") fit their boxes.
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    font.setStretch(97);
    app.setFont(font);
    // Hidden results windows must not keep the program alive; the shell ends
    // it when nothing is visible any more.
    app.setQuitOnLastWindowClosed(false);
}

std::unique_ptr<Shell> startProgram(data::ReaderClient& reader, MessagePresenter& presenter,
                                    Shell::EndHook endHook) {
    auto shell = std::make_unique<Shell>(reader, presenter, std::move(endHook));
    shell->show(WindowId::FrmWeapon);
    return shell;
}

} // namespace zarn::ui
