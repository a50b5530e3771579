// Starts the program as main() does on the offscreen platform (or, with the
// argument "bare", only a plain shown QWidget), quits as soon as the window
// is on screen, and prints what the start cost: the weapon list sizes, the
// process's peak resident memory and that of its largest child (the
// database reader). The benchmark of program start runs this.

#include "data/reader_client.h"
#include "ui/FrmWeapon.h"
#include "ui/WeaponList.h"
#include "ui/message.h"
#include "ui/program.h"

#include <QApplication>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <fstream>
#include <functional>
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

// Quits once the window has been exposed and painted; `shown` runs just before.
void quitWhenShown(QWidget* window, std::function<void()> shown = {}) {
    QTimer::singleShot(0, window, [window, shown] {
        while (!window->windowHandle() || !window->windowHandle()->isExposed())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents();
        if (shown) shown();
        QCoreApplication::quit();
    });
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool bare = argc > 1 && std::string_view(argv[1]) == "bare";
    if (!bare) {
        zarn::data::setReaderExecutable(ZARN_DBREAD_PATH);
        zarn::ui::startReadingWeaponDatabase();
    }
    QApplication app(argc, argv);
    std::string lists = "-";
    if (bare) {
        QWidget window;
        window.resize(598, 324);
        window.show();
        quitWhenShown(&window);
        app.exec();
    } else {
        zarn::ui::setupApplication(app);
        zarn::ui::MessageBoxPresenter presenter;
        auto shell = zarn::ui::startProgram(presenter, [] { QCoreApplication::quit(); });
        auto* main = shell->find<zarn::ui::FrmWeapon>();
        if (!main) return 2;
        quitWhenShown(main, [&] {
            lists.clear();
            for (int i = 0; i < 3; ++i)
                lists += (i ? "," : "") + std::to_string(main->slot(i).list->count());
        });
        app.exec();
    }
    rusage children{};
    ::getrusage(RUSAGE_CHILDREN, &children);
    std::printf("lists=%s peak_kb=%ld child_peak_kb=%ld\n", lists.c_str(), statusKb("VmHWM:"),
                children.ru_maxrss);
    return 0;
}
