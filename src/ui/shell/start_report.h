#pragma once
// How a start is checked from outside the process: the start probe of the
// benchmarks and the check of an installed copy see the main window come up
// and count what its weapon lists hold.

#include "ui/shell/message.h"

#include <functional>
#include <string>

class QWidget;

namespace zarn::ui {

class Shell;

// Once the window is on screen and painted, runs `shown` (when given) and
// quits the event loop.
void quitWhenShown(QWidget* window, std::function<void()> shown = {});

// "168,228,228": the entries of the main window's three weapon lists.
std::string weaponListSizes(Shell& shell);

// Once the main window is up: prints "folder=<working folder>
// lists=<weaponListSizes>" on standard output and quits. With openOdds, it
// then opens Weapon Odds (loading its module) and prints "odds=shown", or
// "odds=refused" when the window could not be made.
void reportStartAndQuit(Shell& shell, bool openOdds = false);

// Messages of a checked start go to standard error, where the check sees
// them, instead of boxes that would wait for a click nobody makes.
class PrintedMessages : public MessagePresenter {
public:
    void present(const QString& text, const QString& title) override;
};

} // namespace zarn::ui
