// An odds module as another version of the program would have built it:
// the same exports, a version this program does not have.

#include "ui/shell/odds_module.h"

extern "C" {

__attribute__((visibility("default"))) extern const char zarn_odds_module_version[];
const char zarn_odds_module_version[] = "0.0.1 Qt 5.0.0";

__attribute__((visibility("default"))) zarn::ui::ShellWindow*
zarn_odds_module_create(zarn::ui::Shell&) {
    return nullptr;
}
}
