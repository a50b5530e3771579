// Going back from Weapon Odds to the calculator keeps what was typed: the
// main window reloads Lastweps.txt on a return from any designed window, but
// Weapon Odds writes nothing that the reload could bring back.

#include "odds_test_steps.h"

#include <functional>

using namespace zarn::ui;

namespace {

class OddsReturnTest : public zarn::testing::OddsWindowTest {
protected:
    void backToMain() {
        window(WindowId::FrmWeapon)->activateWindow();
        settle();
        ASSERT_EQ(shell().activeWindow(), WindowId::FrmWeapon);
    }
};

TEST_F(OddsReturnTest, OnlyAReturnFromADesignedWindowReloadsTheLastInputs) {
    const struct {
        const char* path;
        std::function<void()> away;
        bool reloads;
    } cases[] = {
        {"main, odds, main", [this] { openOdds(); }, false},
        {"main, odds closed, main",
         [this] {
             openOdds();
             odds()->close();
             settle();
         },
         false},
        {"main, odds, mana, main",
         [this] {
             openOdds();
             choose(WindowId::FrmWeapon, "ManaCalculator");
         },
         true},
        {"main, mana, main", [this] { choose(WindowId::FrmWeapon, "ManaCalculator"); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        stop();
        start();
        typeWeapons();
        typeLevelAndSeconds("50", "60");
        const int before = shell().activationCount(WindowId::FrmWeapon);
        c.away();
        backToMain();
        EXPECT_EQ(shell().activationCount(WindowId::FrmWeapon), before + (c.reloads ? 1 : 0));
        // No Lastweps.txt yet: a reload brings back level and seconds 0.
        EXPECT_EQ(text(WindowId::FrmWeapon, "txtLevel"), c.reloads ? "0" : "50");
        EXPECT_EQ(text(WindowId::FrmWeapon, "txtSeconds"), c.reloads ? "0" : "60");
        expectNoMessages();
    }
}

} // namespace
