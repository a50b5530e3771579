// The module's two exports, looked up by name when the program loads it.

#include "ui/odds/frm_weapon_odds.h"
#include "ui/shell/odds_module.h"

extern "C" {

__attribute__((visibility("default"))) extern const char zarn_odds_module_version[];
const char zarn_odds_module_version[] = ZARN_ODDS_MODULE_VERSION;

__attribute__((visibility("default"))) zarn::ui::ShellWindow*
zarn_odds_module_create(zarn::ui::Shell& shell) {
    return new zarn::ui::FrmWeaponOdds(shell);
}
}
