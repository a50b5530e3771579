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
    // Checks of an installed copy set ZARN_START_REPORT: the program then
    // prints its folder and its weapon lists' sizes once the main window is
    // up (with "odds", also whether Weapon Odds opens), and ends.
    const bool report = qEnvironmentVariableIsSet("ZARN_START_REPORT");
    zarn::ui::MessageBoxPresenter boxes;
    zarn::ui::PrintedMessages printed;
    zarn::ui::MessagePresenter& presenter =
        report ? static_cast<zarn::ui::MessagePresenter&>(printed) : boxes;
    auto shell = zarn::ui::startProgram(reader, presenter, [] { QCoreApplication::quit(); });
    if (report) zarn::ui::reportStartAndQuit(*shell, qgetenv("ZARN_START_REPORT") == "odds");
    return app.exec();
}
