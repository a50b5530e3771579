#include "ui/message.h"
#include "ui/program.h"

#include <QApplication>

int main(int argc, char** argv) {
    zarn::ui::startReadingWeaponDatabase();
    QApplication app(argc, argv);
    zarn::ui::setupApplication(app);
    zarn::ui::MessageBoxPresenter presenter;
    auto shell = zarn::ui::startProgram(presenter, [] { QCoreApplication::quit(); });
    return app.exec();
}
