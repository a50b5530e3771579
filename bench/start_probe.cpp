// Starts the program as main() does on the offscreen platform, and as soon as
// the main window is on screen and painted prints what the start cost: the
// weapon list sizes, the process's peak resident memory and that of its
// largest child (the database reader); then quits. The benchmark of program
// start runs this beside bare_window.cpp. With --odds it first opens Weapon
// Odds from its menu item twice (the first time loads the window's module),
// closing it between, and adds the microseconds from the click to the
// window painted: odds_first_us=... odds_later_us=... (-1: not opened).

#include "data/reader_client.h"
#include "ui/shell/message.h"
#include "ui/shell/program.h"
#include "ui/shell/shell_window.h"
#include "ui/shell/start_report.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>

#include <cstdio>
#include <cstring>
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

// From the menu item to the odds window painted, in microseconds.
long openOddsMicroseconds(zarn::ui::Shell& shell) {
    auto* item = shell.find(zarn::ui::WindowId::FrmWeapon)->findChild<QAction*>("mnuWeaponOdds");
    if (!item) return -1;
    QElapsedTimer clock;
    clock.start();
    item->trigger();
    QWidget* odds = shell.find(zarn::ui::WindowId::FrmWeaponOdds);
    if (!odds) return -1;
    while (!odds->windowHandle() || !odds->windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents(); // the first paint
    return static_cast<long>(clock.nsecsElapsed() / 1000);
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
    shell->setOddsModuleFile(ZARN_ODDS_MODULE_PATH);
    const bool odds = argc > 1 && std::strcmp(argv[1], "--odds") == 0;
    // Printed the moment the window is painted: the start ends there, and
    // the benchmark takes the line as its end.
    zarn::ui::quitWhenShown(shell->find(zarn::ui::WindowId::FrmWeapon), [&] {
        long first = -1, later = -1;
        if (odds) {
            first = openOddsMicroseconds(*shell);
            shell->close(zarn::ui::WindowId::FrmWeaponOdds);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            later = openOddsMicroseconds(*shell);
        }
        rusage children{};
        ::getrusage(RUSAGE_CHILDREN, &children);
        std::printf("lists=%s peak_kb=%ld child_peak_kb=%ld",
                    zarn::ui::weaponListSizes(*shell).c_str(), statusKb("VmHWM:"),
                    children.ru_maxrss);
        if (odds) std::printf(" odds_first_us=%ld odds_later_us=%ld", first, later);
        std::printf("\n");
        std::fflush(stdout);
    });
    return app.exec();
}
