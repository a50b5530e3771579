#pragma once
// Start of the program, shared by main() and the tests so that both start
// it the same way.

#include "ui/shell/shell.h"

#include <memory>

class QApplication;

namespace zarn::data {
class ReaderClient;
}

namespace zarn::ui {

// Starts reading the weapon database of the working folder in the
// background, so that the reader runs while the application object and the
// windows are built. Called as soon as the player's folder is the working
// folder, before the application object exists.
void startReadingWeaponDatabase(data::ReaderClient& reader);

// Application-wide looks: the platform's style (under the program's own,
// which only puts off reading the menu bar's overflow icon), the 8-point
// sans-serif font the layouts were designed for, names and version.
void setupApplication(QApplication& app);

// Creates the shell and shows the main window as the first and only window.
// The windows read through reader, which must outlive the shell.
std::unique_ptr<Shell> startProgram(data::ReaderClient& reader, MessagePresenter& presenter,
                                    Shell::EndHook endHook);

} // namespace zarn::ui
