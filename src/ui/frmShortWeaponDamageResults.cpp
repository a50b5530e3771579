/*
 * Builds the short results window, its result labels shifted 600 twips left and 480 up, captions
 * growing left to pixel 4.
 */
#include "ui/frmShortWeaponDamageResults.h"

namespace zarn::ui {

frmShortWeaponDamageResults::frmShortWeaponDamageResults(Shell& shell)
    : DamageResultsWindow(shell,
                          {kId, QStringLiteral("Short Weapon Damage Results"),
                           FrameStyle::FixedSingle, 6585, 1965, 2430, 6885},
                          600, 480, 4) {}

} // namespace zarn::ui
