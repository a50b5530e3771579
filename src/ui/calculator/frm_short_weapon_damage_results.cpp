/*
 * Builds the short results window, handing DamageResultsWindow its fixed frame and three numbers
 * whose use that base class decides.
 */
#include "ui/calculator/frm_short_weapon_damage_results.h"

namespace zarn::ui {

frmShortWeaponDamageResults::frmShortWeaponDamageResults(Shell& shell)
    : DamageResultsWindow(shell,
                          {kId, QStringLiteral("Short Weapon Damage Results"),
                           FrameStyle::FixedSingle, 6585, 1965, 2430, 6885},
                          600, 480, 4) {}

} // namespace zarn::ui
