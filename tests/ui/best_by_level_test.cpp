// Best by level, under the By level tab: the best weapons of the player's
// lists as the character levels up, each stretch what Best weapons shows at
// its levels, picked by keyboard or double-click.

#include "odds_test_steps.h"

#include "support/jet_pages.h"
#include "ui/odds/best_by_level_panel.h"
#include "ui/odds/by_level_tab.h"
#include "ui/widgets/weapon_list.h"
#include "weapon_csv.h"

#include <QFont>
#include <QTreeView>

using namespace zarn::ui;

namespace {

// Over 1000 seconds and more, the heavier weapons' presses begin to stop as
// the chances of a double attack and of dual wield grow with the level, and
// lighter ones take over.
const char* const kWeapons =
    "Weapon Name,Damage,Delay,1h / 2h,Weapon Type,Lore,Magic,Classes,Races,Procs,Bonuses\n"
    "Light,5,30,2h,Blunt,,,,,,\n"
    "Middling,20,30,2h,Slashing,,,,,,\n"
    "Heavy,45,30,2h,Blunt,,,,,,\n"
    "Quick,14,21,2h,Piercing,,,,,,\n"
    "Pin,5,20,1h,Piercing,,,,,,\n"
    "Dagger,12,36,1h,Piercing,,,,,,\n"
    "Dirk,20,25,1h,Piercing,,,,,,\n"
    "Knife,9,18,1h,Piercing,,,,,,\n";

// Columns of the two tables.
constexpr int kLevels = 0, kName = 1, kMean2h = 2;
constexpr int kRight = 1, kLeft = 2, kMeanPair = 3;
// Of Best weapons' tables.
constexpr int kBestName = 1, kBestMean2h = 2, kBestRight = 1, kBestLeft = 2, kBestMeanPair = 3;

class BestByLevelTest : public zarn::testing::OddsWindowTest {
protected:
    void prepare() override {
        auto csv = zarn::weapondb::weaponsFromCsv(kWeapons);
        ASSERT_TRUE(csv.database) << csv.error;
        ASSERT_EQ(zarn::jet::writeFile(*csv.database, "Weapons.mdb"), std::nullopt);
    }
    BestByLevelPanel& panel() { return odds()->byLevel().bestByLevel(); }
    void showByLevel() {
        auto* tabs = control<QTabWidget>(WindowId::FrmWeaponOdds, "tabsOdds");
        ASSERT_NE(tabs, nullptr);
        tabs->setCurrentWidget(&odds()->byLevel());
        settle();
    }
    void waitForPath() {
        waitForOdds();
        EXPECT_TRUE(QTest::qWaitFor([this] { return !panel().busy(); }, 60000));
        settle();
    }
    // Opens the odds on the By level tab with every box ticked.
    void pathAt(const QString& seconds) {
        openOdds();
        for (const char* box : {"chkDA2h", "chkDA1h", "chkDW1h"})
            click(WindowId::FrmWeapon, box);
        typeLevelAndSeconds("50", seconds);
        showByLevel();
        waitForPath();
    }
    static QString cell(QTreeView* table, int row, int column) {
        return table->model()->index(row, column).data().toString();
    }
    // The row whose levels hold `level`.
    static int rowHolding(QTreeView* table, int level) {
        for (int row = 0; row < table->model()->rowCount(); ++row) {
            const QStringList ends = cell(table, row, kLevels).split(QLatin1Char('-'));
            if (ends.front().toInt() <= level && level <= ends.back().toInt()) return row;
        }
        return -1;
    }
};

TEST_F(BestByLevelTest, EachStretchIsWhatBestWeaponsShowsAtItsLevels) {
    pathAt("1000");
    QTreeView* path2h = panel().twoHandedTable();
    QTreeView* pathPairs = panel().pairsTable();
    EXPECT_EQ(text(WindowId::FrmWeaponOdds, "lblBestByLevel2h"),
              "Best two-hander by level: levels 1-45: Heavy, 46-100: Quick.");
    ASSERT_EQ(path2h->model()->rowCount(), 2);
    ASSERT_GE(pathPairs->model()->rowCount(), 1);
    for (int level : {1, 45, 46, 100}) {
        SCOPED_TRACE(level);
        typeLevelAndSeconds(QString::number(level), "1000");
        showBestWeapons();
        waitForRanking();
        QTreeView* best2h = odds()->bestWeapons().twoHandedTable();
        QTreeView* bestPairs = odds()->bestWeapons().pairsTable();
        const int row2h = rowHolding(path2h, level), rowPair = rowHolding(pathPairs, level);
        ASSERT_GE(row2h, 0);
        ASSERT_GE(rowPair, 0);
        EXPECT_EQ(cell(path2h, row2h, kName), cell(best2h, 0, kBestName));
        // The stretch that holds the calculator's level stands out.
        for (int row = 0; row < path2h->model()->rowCount(); ++row)
            EXPECT_EQ(path2h->model()->index(row, kName).data(Qt::FontRole).value<QFont>().bold(),
                      row == row2h)
                << row;
        EXPECT_EQ(cell(pathPairs, rowPair, kRight), cell(bestPairs, 0, kBestRight));
        EXPECT_EQ(cell(pathPairs, rowPair, kLeft), cell(bestPairs, 0, kBestLeft));
        // A stretch's means are those of its first and last levels.
        const QString mean2h = cell(path2h, row2h, kMean2h);
        const QString best = cell(best2h, 0, kBestMean2h);
        EXPECT_TRUE(mean2h.startsWith(best + " ") || mean2h.endsWith(" " + best) || mean2h == best)
            << mean2h.toStdString() << " against " << best.toStdString();
        const QString pairMean = cell(pathPairs, rowPair, kMeanPair);
        if (level == 1 || level == 100)
            EXPECT_TRUE(pairMean.startsWith(cell(bestPairs, 0, kBestMeanPair)) ||
                        pairMean.endsWith(cell(bestPairs, 0, kBestMeanPair)))
                << pairMean.toStdString();
    }
    expectNoMessages();
}

// A double-click, Enter, Return or Space on a stretch picks its weapons.
TEST_F(BestByLevelTest, ARowPicksItsWeaponsInTheCalculator) {
    pathAt("1500");
    QTreeView* pairs = panel().pairsTable();
    ASSERT_GT(pairs->model()->rowCount(), 4);
    EXPECT_EQ(text(WindowId::FrmWeaponOdds, "lblBestByLevelPairs"),
              QStringLiteral("Best pair by level: %1 stretches from level 1 to 100, a row each.")
                  .arg(pairs->model()->rowCount()));
    const struct {
        bool twoHanded;
        int level;
        Qt::Key key; // none: a double-click
    } cases[] = {
        {false, 60, Qt::Key_Return},  {false, 90, Qt::Key_Space}, {false, 1, Qt::Key_Enter},
        {false, 77, Qt::Key_unknown}, {true, 50, Qt::Key_Space},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        QTreeView* view = c.twoHanded ? panel().twoHandedTable() : pairs;
        const int row = rowHolding(view, c.level);
        ASSERT_GE(row, 0);
        const QModelIndex index = view->model()->index(row, kName);
        if (c.key == Qt::Key_unknown) {
            view->scrollTo(index);
            const QPoint at = view->visualRect(index).center();
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        } else {
            view->setFocus();
            view->setCurrentIndex(index);
            QTest::keyClick(view, c.key);
        }
        settle();
        if (c.twoHanded) {
            EXPECT_EQ(mainWindow().slot(0).list->text(), cell(view, row, kName));
        } else {
            EXPECT_EQ(mainWindow().slot(1).list->text(), cell(view, row, kRight));
            EXPECT_EQ(mainWindow().slot(2).list->text(), cell(view, row, kLeft));
        }
    }
    expectNoMessages();
}

// Only the newest seconds are shown; none, or 0, ask for them.
TEST_F(BestByLevelTest, TheNewestSecondsWinAndNoneAskForThem) {
    pathAt("1000");
    typeLevelAndSeconds("50", "1500");
    typeLevelAndSeconds("50", "2000");
    waitForPath();
    EXPECT_EQ(text(WindowId::FrmWeaponOdds, "lblBestByLevel2h"),
              "Best two-hander by level: levels 1-51: Quick, 52-73: Middling, 74-100: Light.");
    for (const char* seconds : {"0", "", "abc"}) {
        SCOPED_TRACE(seconds);
        typeLevelAndSeconds("50", seconds);
        waitForPath();
        EXPECT_EQ(text(WindowId::FrmWeaponOdds, "lblBestByLevelStatus"),
                  "Type the seconds in the calculator.");
        EXPECT_EQ(panel().twoHandedTable()->model()->rowCount(), 0);
        EXPECT_EQ(panel().pairsTable()->model()->rowCount(), 0);
    }
    expectNoMessages();
}

} // namespace
