/*
 * Prints what a started program shows and then ends it, so that a check running outside the
 * process can read the result. quitWhenShown waits on the first turn of the event loop until the
 * window is exposed and painted. reportStartAndQuit uses it on the FrmWeapon window to print the
 * working folder, the list counts and, if asked, the odds window's state. PrintedMessages writes
 * message text to standard error.
 */
#include "ui/shell/start_report.h"

#include "ui/calculator/frm_weapon.h"
#include "ui/shell/shell.h"
#include "ui/shell/shell_window.h"
#include "ui/widgets/weapon_list.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>
#include <QWindow>

#include <cstdio>

namespace zarn::ui {

void quitWhenShown(QWidget* window, std::function<void()> shown) {
    // The zero-delay timer lets this run only once the event loop has started. Blocking in
    // processEvents keeps waiting until the window system has exposed the window.
    QTimer::singleShot(0, window, [window, shown] {
        while (!window->windowHandle() || !window->windowHandle()->isExposed())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents(); // the first paint
        if (shown) shown();
        QCoreApplication::quit();
    });
}

std::string weaponListSizes(Shell& shell) {
    auto* main = shell.find<FrmWeapon>();
    if (!main) return "-";
    std::string sizes;
    for (int i = 0; i < kSlotCount; ++i)
        sizes += (i ? "," : "") + std::to_string(main->slot(i).list->count());
    return sizes;
}

void reportStartAndQuit(Shell& shell, bool openOdds) {
    auto* main = shell.find<FrmWeapon>();
    if (!main) return;
    quitWhenShown(main, [&shell, openOdds] {
        std::printf("folder=%s lists=%s\n", qPrintable(QDir::currentPath()),
                    weaponListSizes(shell).c_str());
        if (openOdds) {
            shell.show(WindowId::FrmWeaponOdds);
            const ShellWindow* odds = shell.find(WindowId::FrmWeaponOdds);
            std::printf("odds=%s\n", odds && odds->isVisible() ? "shown" : "refused");
        }
        // The output is flushed before the quit, so the line reaches a pipe even when stdout is
        // buffered.
        std::fflush(stdout);
    });
}

void PrintedMessages::present(const QString& text, const QString& title) {
    std::fprintf(stderr, "[%s] %s\n", qPrintable(title), qPrintable(text));
}

} // namespace zarn::ui
