/*
 * Builds the Weapon Damage Results window: a fixed-size shell window adding no controls.
 */
#include "ui/FrmDamageResults.h"

namespace zarn::ui {

FrmDamageResults::FrmDamageResults(Shell& shell)
    : ShellWindow(shell, {kId, QStringLiteral("Weapon Damage Results"), FrameStyle::FixedSingle,
                          7830, 5415, 1695, 420}) {}

} // namespace zarn::ui
