#include "player_start.h"

#include "data/reader_client.h"
#include "platform/install_paths.h"
#include "ui/shell/message.h"
#include "ui/shell/program.h"
#include "ui/shell/start_report.h"

#include <QApplication>

int main(int argc, char** argv) {
    if (auto exitCode = zarn::app::enterPlayerFolder(argc, argv)) return *exitCode;
    // The program's one reader client: the windows read through it, and it
    // outlives them. An empty path finds the reader beside the program.
    zarn::data::ReaderClient reader({zarn::platform::readerProgram().string()});
    zarn::ui::startReadingWeaponDatabase(reader);
    int qtArgc = 1; // the folder is ours, not Qt's
    QApplication app(qtArgc, argv);
    zarn::ui::setupApplication(app);
    zarn::ui::MessageBoxPresenter presenter;
    auto shell = zarn::ui::startProgram(reader, presenter, [] { QCoreApplication::quit(); });
    // Checks of an installed copy set ZARN_START_REPORT: the program then
    // prints its folder and its weapon lists' sizes once the main window is
    // up, and ends.
    if (qEnvironmentVariableIsSet("ZARN_START_REPORT")) zarn::ui::reportStartAndQuit(*shell);
    return app.exec();
}
