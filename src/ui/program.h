#pragma once
// Start of the program, shared by main() and the tests so that both start
// it the same way.

#include "ui/shell.h"

#include <memory>

class QApplication;

namespace zarn::ui {

// Starts reading the weapon database of the working folder in the
// background, so that the reader runs while the application object and the
// windows are built. Called as soon as the player's folder is the working
// folder, before the application object exists.
void startReadingWeaponDatabase();

// Application-wide looks: the 8-point sans-serif font the layouts were
// designed for, names and version.
void setupApplication(QApplication& app);

// Creates the shell and shows the main window as the first and only window.
std::unique_ptr<Shell> startProgram(MessagePresenter& presenter, Shell::EndHook endHook);

} // namespace zarn::ui
