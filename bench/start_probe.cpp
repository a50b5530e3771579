// Starts the program as main() does on the offscreen platform, and as soon as
// the main window is on screen and painted prints what the start cost: the
// weapon list sizes, the process's peak resident memory and that of its
// largest child (the database reader); then quits. The benchmark of program
// start runs this beside bare_window.cpp.

#include "data/reader_client.h"
#include "ui/shell/message.h"
#include "ui/shell/program.h"
#include "ui/shell/shell_window.h"
#include "ui/shell/start_report.h"

#include <QApplication>

#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <sys/resource.h>

namespace {

long statusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(std::string_view(field).size()));
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    zarn::data::ReaderClient reader({ZARN_DBREAD_PATH});
    zarn::ui::startReadingWeaponDatabase(reader);
    QApplication app(argc, argv);
    zarn::ui::setupApplication(app);
    zarn::ui::MessageBoxPresenter presenter;
    auto shell = zarn::ui::startProgram(reader, presenter, [] { QCoreApplication::quit(); });
    // Printed the moment the window is painted: the start ends there, and
    // the benchmark takes the line as its end.
    zarn::ui::quitWhenShown(shell->find(zarn::ui::WindowId::FrmWeapon), [&] {
        rusage children{};
        ::getrusage(RUSAGE_CHILDREN, &children);
        std::printf("lists=%s peak_kb=%ld child_peak_kb=%ld\n",
                    zarn::ui::weaponListSizes(*shell).c_str(), statusKb("VmHWM:"),
                    children.ru_maxrss);
        std::fflush(stdout);
    });
    return app.exec();
}
