// Starts the program as main() does on the offscreen platform (or, with the
// argument "bare", only a plain shown QWidget), quits as soon as the window
// is on screen, and prints what the start cost: the weapon list sizes, the
// process's peak resident memory and that of its largest child (the
// database reader). The benchmark of program start runs this.

#include "data/reader_client.h"
#include "ui/message.h"
#include "ui/program.h"
#include "ui/shell_window.h"
#include "ui/start_report.h"

#include <QApplication>
#include <QWidget>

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
    const bool bare = argc > 1 && std::string_view(argv[1]) == "bare";
    zarn::data::ReaderClient reader({ZARN_DBREAD_PATH});
    if (!bare) zarn::ui::startReadingWeaponDatabase(reader);
    QApplication app(argc, argv);
    std::string lists = "-";
    if (bare) {
        QWidget window;
        window.resize(598, 324);
        window.show();
        zarn::ui::quitWhenShown(&window);
        app.exec();
    } else {
        zarn::ui::setupApplication(app);
        zarn::ui::MessageBoxPresenter presenter;
        auto shell = zarn::ui::startProgram(reader, presenter, [] { QCoreApplication::quit(); });
        zarn::ui::quitWhenShown(shell->find(zarn::ui::WindowId::FrmWeapon),
                                [&] { lists = zarn::ui::weaponListSizes(*shell); });
        app.exec();
    }
    rusage children{};
    ::getrusage(RUSAGE_CHILDREN, &children);
    std::printf("lists=%s peak_kb=%ld child_peak_kb=%ld\n", lists.c_str(), statusKb("VmHWM:"),
                children.ru_maxrss);
    return 0;
}
