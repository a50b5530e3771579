#pragma once
// Steps the tests of the odds window share: opening it, waiting for it to
// follow the main window, reading its chart.

#include "main_window_test.h"

#include "ui/odds/best_weapons_tab.h"
#include "ui/odds/frm_weapon_odds.h"
#include "ui/odds/odds_chart.h"

#include <QChart>
#include <QLineSeries>
#include <QTabWidget>
#include <QTest>

namespace zarn::testing {

class OddsWindowTest : public MainWindowTest {
protected:
    ui::FrmWeaponOdds* odds() { return shell().find<ui::FrmWeaponOdds>(); }
    void openOdds() {
        choose(ui::WindowId::FrmWeapon, "mnuWeaponOdds");
        ASSERT_NE(odds(), nullptr);
    }
    // Lets the window's wait after the last change run out, as a user pausing would.
    void waitForOdds() {
        ASSERT_NE(odds(), nullptr);
        EXPECT_TRUE(QTest::qWaitFor([this] { return !odds()->updatePending(); }, 10000));
        settle();
    }
    // Waits for a ranking to be shown (the machine may be busy; no timing is checked).
    void waitForRanking() {
        waitForOdds();
        EXPECT_TRUE(QTest::qWaitFor([this] { return !odds()->bestWeapons().busy(); }, 60000));
        settle();
    }
    void showBestWeapons() {
        auto* tabs = control<QTabWidget>(ui::WindowId::FrmWeaponOdds, "tabsOdds");
        ASSERT_NE(tabs, nullptr);
        tabs->setCurrentWidget(&odds()->bestWeapons());
        settle();
    }
    ui::OddsChart* chart() {
        return control<ui::OddsChart>(ui::WindowId::FrmWeaponOdds, "chartOdds");
    }
    QLineSeries* series(const QString& name) {
        ui::OddsChart* c = chart();
        if (!c) return nullptr;
        for (QAbstractSeries* s : c->chart()->series())
            if (s->objectName() == name) return qobject_cast<QLineSeries*>(s);
        return nullptr;
    }
    QString oddsText(const QString& name) { return text(ui::WindowId::FrmWeaponOdds, name); }
};

} // namespace zarn::testing
