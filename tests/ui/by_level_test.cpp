// The By level tab: a level's row is what the Odds tab shows at that level,
// and its sentence names where the leader by mean changes.

#include "odds_test_steps.h"

#include "core/odds/level_sweep.h"
#include "ui/odds/by_level_tab.h"

#include <QTreeView>

using namespace zarn::ui;

namespace {

class ByLevelTest : public zarn::testing::OddsWindowTest {
protected:
    void showByLevel() {
        auto* tabs = control<QTabWidget>(WindowId::FrmWeaponOdds, "tabsOdds");
        ASSERT_NE(tabs, nullptr);
        tabs->setCurrentWidget(&odds()->byLevel());
        settle();
    }
    void waitForSweep() {
        waitForOdds();
        // Waits for the Odds tab first, then up to 60 seconds for the By level sweep to clear its
        // busy flag, and lets queued UI events land before anything is read.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !odds()->byLevel().busy(); }, 60000));
        settle();
    }
    QString cell(int row, int column) {
        // Reads the shown text through the view's model. Row L-1 holds level L.
        return odds()->byLevel().table()->model()->index(row, column).data().toString();
    }
};

TEST_F(ByLevelTest, ALevelsRowIsWhatTheOddsTabShowsAtThatLevel) {
    openOdds();
    typeWeapons("54", "33");
    typeLevelAndSeconds("50", "60");
    for (const char* box : {"chkDA2h", "chkDA1h", "chkDW1h"})
        click(WindowId::FrmWeapon, box);
    showByLevel();
    waitForSweep();
    // One row for each level from 1 to 100.
    ASSERT_EQ(odds()->byLevel().table()->model()->rowCount(), 100);
    // Compares the sentence with the core sweep's own sentence for the same inputs, so the tab and
    // the core must agree.
    EXPECT_EQ(text(WindowId::FrmWeaponOdds, "lblByLevelSentence"),
              QString::fromStdString(zarn::leaderSentence(zarn::sweepLevels(controls().inputs()))));
    // Covers both ends of the range and the typed level 50. Each retyped level starts a new sweep,
    // so the test waits again.
    for (int level : {1, 2, 30, 50, 99, 100}) {
        SCOPED_TRACE(level);
        typeLevelAndSeconds(QString::number(level), "60");
        waitForSweep();
        EXPECT_EQ(cell(level - 1, 0), QString::number(level));
        // Columns 1 to 3 must match the Odds tab's two-hand mean, one-hand mean and chance-above
        // labels at that level.
        EXPECT_EQ(cell(level - 1, 1), oddsText("lblMean_2h"));
        EXPECT_EQ(cell(level - 1, 2), oddsText("lblMean_1h"));
        EXPECT_EQ(cell(level - 1, 3), oddsText("lblChanceAbove"));
    }
    expectNoMessages();
}

TEST_F(ByLevelTest, TheTableIsWalkedByKeyboard) {
    openOdds();
    typeWeapons();
    typeLevelAndSeconds("50", "60");
    showByLevel();
    waitForSweep();
    QTreeView* table = odds()->byLevel().table();
    ASSERT_EQ(table->model()->rowCount(), 100);
    EXPECT_NE(table->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(table->accessibleName().isEmpty());
    table->setFocus();
    table->setCurrentIndex(table->model()->index(0, 0));
    // Nine Down presses from row 0 land on row 9, which holds level 10.
    for (int i = 0; i < 9; ++i)
        QTest::keyClick(table, Qt::Key_Down);
    EXPECT_EQ(table->currentIndex().row(), 9);
    EXPECT_EQ(table->currentIndex().data().toString(), "10");
}

TEST_F(ByLevelTest, WithoutWeaponsEveryLevelShowsWhyAndNoLeaderIsNamed) {
    openOdds();
    typeLevelAndSeconds("50", "60");
    showByLevel();
    waitForSweep();
    ASSERT_EQ(odds()->byLevel().table()->model()->rowCount(), 100);
    // Row 49 is level 50. With no weapons, the mean cell shows a reason in place of a number.
    EXPECT_EQ(cell(49, 1), "every press stops");
    EXPECT_EQ(text(WindowId::FrmWeaponOdds, "lblByLevelSentence"),
              "At no level from 1 to 100 does a press get through.");
}

} // namespace
