/*
 * Builds the Mana Calculator window: a fixed-size shell window with File, Windows and About menus
 * whose items do nothing themselves but call the shell, to end the program, show a window by its
 * id or show the about window modally.
 */
#include "ui/Form1.h"

namespace zarn::ui {

Form1::Form1(Shell& shell)
    : ShellWindow(shell, {kId, QStringLiteral("Mana Calculator"), FrameStyle::FixedSingle, 3990,
                          4395, 2415, 2370}) {
    QMenu* file = addMenu(QStringLiteral("File"), QStringLiteral("File"));
    addItem(file, QStringLiteral("Close"), QStringLiteral("Close"),
            [this] { this->shell().endProgram(); });

    QMenu* windows = addMenu(QStringLiteral("Windows"), QStringLiteral("Windows"));
    // This entry shows the Mana Calculator itself, by its own id, as the weapon calculator's
    // Windows menu also does.
    addItem(windows, QStringLiteral("ManaCalculator"), QStringLiteral("Mana Calculator"),
            [this] { this->shell().show(WindowId::Form1); });
    addItem(windows, QStringLiteral("WeaponDamageCalculator"),
            QStringLiteral("Weapon Damage Calculator"),
            [this] { this->shell().show(WindowId::FrmWeapon); });

    QMenu* about = addMenu(QStringLiteral("About"), QStringLiteral("About"));
    // This window's item has always been named AbputZARN.
    addItem(about, QStringLiteral("AbputZARN"), QStringLiteral("About ZARN"),
            [this] { this->shell().showModal(WindowId::frmAbout); });
}

} // namespace zarn::ui
