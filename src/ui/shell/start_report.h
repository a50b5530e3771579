#pragma once
// How a start is checked from outside the process: the start probe of the
// benchmarks and the check of an installed copy see the main window come up
// and count what its weapon lists hold.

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
// lists=<weaponListSizes>" on standard output and quits.
void reportStartAndQuit(Shell& shell);

} // namespace zarn::ui
