#pragma once
// Steps on the main window that many tests take: weapons typed in by hand,
// level and seconds, "Calculate Total Damage".

#include "ui_fixture.h"

#include "ui/calculator/frm_damage_results.h"
#include "ui/calculator/frm_weapon.h"
#include "ui/calculator/total_damage_controls.h"

namespace zarn::testing {

class MainWindowTest : public UiTest {
protected:
    // Types a weapon into each slot by hand and computes its figures.
    void typeWeapons(const char* damage = "10", const char* delay = "30") {
        const char* buttons[] = {"Command2", "Command6", "Command8"};
        for (int i = 0; i < 3; ++i) {
            type(ui::WindowId::FrmWeapon, QString("wepdamage(%1)").arg(i), damage);
            type(ui::WindowId::FrmWeapon, QString("wepdelay(%1)").arg(i), delay);
            click(ui::WindowId::FrmWeapon, buttons[i]);
        }
    }
    void typeLevelAndSeconds(const QString& level, const QString& seconds) {
        type(ui::WindowId::FrmWeapon, "txtLevel", level);
        type(ui::WindowId::FrmWeapon, "txtSeconds", seconds);
    }
    void press() { click(ui::WindowId::FrmWeapon, "Command4"); }
    QStringList historyLines() {
        auto* full = shell().find<ui::FrmDamageResults>();
        return full ? full->historyLines() : QStringList();
    }
    ui::FrmWeapon& mainWindow() {
        return *static_cast<ui::FrmWeapon*>(window(ui::WindowId::FrmWeapon));
    }
    ui::TotalDamageControls& controls() { return mainWindow().totalDamage(); }
};

} // namespace zarn::testing
