// Where the odds window is linked into the program (Windows, for now): its
// maker is at hand, and no file is loaded.

#include "ui/shell/odds_module.h"

extern "C" zarn::ui::ShellWindow* zarn_odds_module_create(zarn::ui::Shell& shell);

namespace zarn::ui {

const char* oddsModuleVersion() {
    return ZARN_ODDS_MODULE_VERSION;
}

OddsWindowMaker OddsModule::load(QString&) {
    return &zarn_odds_module_create;
}

ShellWindow* OddsModule::create(Shell& shell, QString& failure) {
    const OddsWindowMaker maker = load(failure);
    return maker ? maker(shell) : nullptr;
}

} // namespace zarn::ui
