/*
 * Tests the odds window's Best weapons tables: a ranking of two-handers and one of right and left
 * pairs, built after the level and seconds change and waited for with waitForRanking. Expected
 * rows come from the core functions themselves (recalculateSlotFigures, rankWeapons), fed the same
 * columns the slot cursors' queries hold. SampleRankingTest copies a sample database, and
 * UnusableRankingTest writes a small one in which some weapons lack a damage or delay. The tests
 * read cells by the column numbers below, pick rows by double-click or key, and then check the
 * calculator's slot lists, damage and delay fields and figure labels.
 */
#include "odds_test_steps.h"

#include "core/numbers.h"
#include "core/odds/press_odds.h"
#include "core/slot_figures.h"
#include "core/weapon_schema.h"
#include "support/jet_pages.h"
#include "ui/widgets/weapon_cursor.h"
#include "ui/widgets/weapon_list.h"
#include "weapon_csv.h"

#include <QFile>
#include <QHeaderView>
#include <QTreeView>

#include <algorithm>

using namespace zarn::ui;
using zarn::testing::OddsWindowTest;

namespace {

// Columns of the two tables.
constexpr int kName = 1, kMean2h = 2, kStops2h = 4, kDamage = 5, kDelay = 6;
// In the pairs table each hand's delay sits in the column after its damage, 7 and 9, which the
// tests reach as damage + 1.
constexpr int kRight = 1, kLeft = 2, kMeanPair = 3, kStopsPair = 5;
// Each hand's damage and delay, right then left.
constexpr int kRightDamage = 6, kLeftDamage = 8;

QString cell(QTreeView* table, int row, int column) {
    // An index out of range is invalid, and its data converts to an empty string, so a missing
    // cell reads as "".
    return table->model()->index(row, column).data().toString();
}

// As the window system delivers a user's double-click to a widget: a click,
// then the second press as a double-click, then its release.
void doubleClickRow(QTreeView* table, int row) {
    // Column 1 holds the name in both tables. Scrolling first keeps the row's rectangle inside the
    // viewport, where the clicks land.
    const QModelIndex index = table->model()->index(row, 1);
    table->scrollTo(index);
    const QPoint at = table->visualRect(index).center();
    QWidget* viewport = table->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::KeyboardModifiers(), at);
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::KeyboardModifiers(), at);
    // The release completes the second press, as a user's double-click would.
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::KeyboardModifiers(), at);
}

std::string toStd(const QString& s) {
    return s.toStdString();
}

class SampleRankingTest : public OddsWindowTest {
protected:
    void prepare() override {
        // QFile::copy does not overwrite, so this needs a working directory without a Weapons.mdb.
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZARN_SAMPLE_MDB), QStringLiteral("Weapons.mdb")));
    }
    QTreeView* table(const char* name) { return control<QTreeView>(WindowId::FrmWeaponOdds, name); }
    // Opens the odds window, types into the calculator, switches to Best weapons and blocks until
    // the ranking has been shown.
    void rankAt(const QString& level, const QString& seconds) {
        openOdds();
        typeLevelAndSeconds(level, seconds);
        showBestWeapons();
        waitForRanking();
    }
};

// Without a double attack the 2 Handed average of a weapon is certain: its
// damage per second (the slot's figures from its row) times the seconds.
TEST_F(SampleRankingTest, TwoHandedWeaponsAreListedBestFirst) {
    rankAt("50", "60");
    const zarn::data::WeaponQuery& query = mainWindow().slot(0).cursor->query();
    const auto damages = query.fieldColumn(zarn::weapons::kDamage);
    const auto delays = query.fieldColumn(zarn::weapons::kDelay);
    const auto names = query.fieldColumn(zarn::weapons::kName);
    struct Expected {
        std::string name;
        int average;
    };
    std::vector<Expected> expected;
    for (std::size_t i = 0; i < query.rowCount(); ++i) {
        // Slot figures with no extras give the per-second text. That times 60 seconds, rounded to
        // 16 bits, is the weapon's expected average, and a value outside 16 bits fails the assert.
        const zarn::SlotLabels figures = zarn::recalculateSlotFigures(
            std::string(damages.text(i)), std::string(delays.text(i)), {});
        ASSERT_FALSE(figures.perSecond.empty()) << "the sample's weapons are all usable";
        const auto average = zarn::roundToInt16(zarn::parseLeading(figures.perSecond) * 60);
        ASSERT_TRUE(average.has_value());
        expected.push_back({std::string(names.text(i)), *average});
    }
    // More than 50 weapons means the 50-row limit of the table is really exercised.
    ASSERT_GT(expected.size(), 50u) << "the sample holds more than one table's worth";
    // Sorted best first. The stable sort keeps query order among equal averages, so tied names are
    // expected in the order the query lists them.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const Expected& a, const Expected& b) { return a.average > b.average; });

    QTreeView* best = table("tblBest2h");
    ASSERT_NE(best, nullptr);
    ASSERT_EQ(best->model()->rowCount(), 50);
    for (int row = 0; row < 50; ++row) {
        SCOPED_TRACE(row);
        // Column 0 is the 1-based rank.
        EXPECT_EQ(cell(best, row, 0), QString::number(row + 1));
        EXPECT_EQ(toStd(cell(best, row, kName)), expected[row].name);
        EXPECT_EQ(cell(best, row, kMean2h), QString::number(expected[row].average));
    }
    QTreeView* pairs = table("tblBestPairs");
    ASSERT_NE(pairs, nullptr);
    ASSERT_EQ(pairs->model()->rowCount(), 50);
    // Pairs are only checked to fall or stay level in mean. Their figures depend on the ticked
    // boxes and are not recomputed here.
    for (int row = 1; row < 50; ++row)
        EXPECT_GE(zarn::parseLeading(toStd(cell(pairs, row - 1, kMeanPair))),
                  zarn::parseLeading(toStd(cell(pairs, row, kMeanPair))))
            << row;
    EXPECT_EQ(text(WindowId::FrmWeaponOdds, "lblBest2hNote"), "");
    EXPECT_FALSE(control(WindowId::FrmWeaponOdds, "lblBest2hNote")->isVisibleTo(odds()));
}

// Changes that come while a ranking runs: the ranking shown at the end is
// the one of the last inputs, never one that was out of date when it ended.
TEST_F(SampleRankingTest, TheLastInputsWinOverARankingStillRunning) {
    openOdds();
    showBestWeapons();
    const char* levels[] = {"10", "30", "50", "70"};
    for (const char* level : levels) {
        typeLevelAndSeconds(level, "60");
        // updateNow pushes each change through at once, so four rankings are started while earlier
        // ones may still run.
        odds()->updateNow(); // each change reaches the ranking at once
    }
    waitForRanking();
    EXPECT_TRUE(text(WindowId::FrmWeaponOdds, "lblBestStatus").contains("level 70 over 60"))
        << text(WindowId::FrmWeaponOdds, "lblBestStatus").toStdString();
    QTreeView* shown = table("tblBest2h");
    ASSERT_NE(shown, nullptr);
    ASSERT_GT(shown->model()->rowCount(), 0);
    const QString first = cell(shown, 0, kMean2h);

    // The same inputs ranked from a fresh start give the same table.
    stop();
    start();
    rankAt("70", "60");
    ASSERT_NE(table("tblBest2h"), nullptr);
    EXPECT_EQ(cell(table("tblBest2h"), 0, kMean2h), first);
}

TEST_F(SampleRankingTest, ADoubleClickPicksTheWeaponsAndTheFiguresFollow) {
    openOdds();
    // The boxes are ticked before ranking, so the picked weapons' figures are compared with the
    // boxes in play.
    click(WindowId::FrmWeapon, "chkDA2h");
    click(WindowId::FrmWeapon, "chkDW1h");
    rankAt("50", "60");

    QTreeView* best = table("tblBest2h");
    ASSERT_NE(best, nullptr);
    ASSERT_GT(best->model()->rowCount(), 2);
    // Row 2, the third best, is used so the pick is not simply the first row.
    doubleClickRow(best, 2);
    waitForOdds();
    EXPECT_EQ(mainWindow().slot(0).list->text(), cell(best, 2, kName));
    EXPECT_EQ(text(WindowId::FrmWeapon, "wepdamage(0)"), cell(best, 2, kDamage));
    EXPECT_EQ(text(WindowId::FrmWeapon, "wepdelay(0)"), cell(best, 2, kDelay));
    // The labels must be what the slot would calculate from the damage and delay the row shows.
    const zarn::SlotLabels figures = zarn::recalculateSlotFigures(toStd(cell(best, 2, kDamage)),
                                                                  toStd(cell(best, 2, kDelay)), {});
    EXPECT_EQ(toStd(text(WindowId::FrmWeapon, "lblMaxDamage1")), figures.maxDamage);
    EXPECT_EQ(toStd(text(WindowId::FrmWeapon, "lblDelayPerSecond1")), figures.perSecond);

    QTreeView* pairs = table("tblBestPairs");
    ASSERT_NE(pairs, nullptr);
    ASSERT_GT(pairs->model()->rowCount(), 0);
    doubleClickRow(pairs, 0);
    const struct {
        int slot, column, damage;
    } hands[] = {{1, kRight, kRightDamage}, {2, kLeft, kLeftDamage}};
    for (const auto& h : hands) {
        SCOPED_TRACE(h.slot);
        // Labels count slots from 1, so slot 1's labels end in "2".
        const QString n = QString::number(h.slot + 1);
        EXPECT_EQ(mainWindow().slot(h.slot).list->text(), cell(pairs, 0, h.column));
        EXPECT_EQ(text(WindowId::FrmWeapon, QString("wepdamage(%1)").arg(h.slot)),
                  cell(pairs, 0, h.damage));
        const zarn::SlotLabels handFigures = zarn::recalculateSlotFigures(
            toStd(cell(pairs, 0, h.damage)), toStd(cell(pairs, 0, h.damage + 1)), {});
        EXPECT_EQ(toStd(text(WindowId::FrmWeapon, "lblMaxDamage" + n)), handFigures.maxDamage);
        EXPECT_EQ(toStd(text(WindowId::FrmWeapon, "lblDelaySecond" + n)), handFigures.delaySeconds);
    }
    // Slot 0 kept the weapon of the first double-click.
    EXPECT_EQ(mainWindow().slot(0).list->text(), cell(best, 2, kName));
    expectNoMessages();
}

TEST_F(SampleRankingTest, ThePickedPairShowsTheMeanItWasRankedBy) {
    openOdds();
    click(WindowId::FrmWeapon, "chkDA1h");
    click(WindowId::FrmWeapon, "chkDW1h");
    rankAt("50", "60");
    QTreeView* best = table("tblBest2h");
    QTreeView* pairs = table("tblBestPairs");
    ASSERT_NE(best, nullptr);
    ASSERT_NE(pairs, nullptr);
    ASSERT_GT(pairs->model()->rowCount(), 3);
    // Both rows are picked before waiting, so the means shown reflect both picks together.
    doubleClickRow(best, 0);
    doubleClickRow(pairs, 3);
    waitForOdds();
    EXPECT_EQ(mainWindow().slot(1).list->text(), cell(pairs, 3, kRight));
    EXPECT_EQ(mainWindow().slot(2).list->text(), cell(pairs, 3, kLeft));
    EXPECT_EQ(text(WindowId::FrmWeapon, "wepdamage(1)"), cell(pairs, 3, kRightDamage));
    EXPECT_EQ(text(WindowId::FrmWeapon, "wepdelay(2)"), cell(pairs, 3, kLeftDamage + 1));
    // Row 3's mean must reach the odds tab unchanged, not be recalculated into another value.
    EXPECT_EQ(text(WindowId::FrmWeaponOdds, "lblMean_1h"), cell(pairs, 3, kMeanPair));
    EXPECT_EQ(text(WindowId::FrmWeaponOdds, "lblMean_2h"), cell(best, 0, kMean2h));
}

TEST_F(SampleRankingTest, ColumnsSortByTheirValues) {
    rankAt("50", "60");
    QTreeView* best = table("tblBest2h");
    ASSERT_NE(best, nullptr);
    const int rows = best->model()->rowCount();
    ASSERT_GT(rows, 2);
    const struct {
        int column;
        const char* what;
    } columns[] = {{kName, "names"}, {kDamage, "damage"}, {kDelay, "delay"}, {kMean2h, "mean"}};
    for (const auto& c : columns) {
        SCOPED_TRACE(c.what);
        // A click on the column's heading, as a user sorts.
        QHeaderView* header = best->header();
        // The centre of the column's section in the header, in header viewport coordinates.
        const QPoint at(header->sectionViewportPosition(c.column) +
                            header->sectionSize(c.column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::KeyboardModifiers(), at);
        // If the first click left a descending sort, a second click turns it ascending.
        if (header->sortIndicatorOrder() != Qt::AscendingOrder)
            QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::KeyboardModifiers(), at);
        ASSERT_EQ(header->sortIndicatorSection(), c.column);
        for (int row = 1; row < rows; ++row) {
            const QString a = cell(best, row - 1, c.column), b = cell(best, row, c.column);
            // Names compare without case. The other columns compare as leading numbers, so "9"
            // comes before "10", unlike text.
            if (c.column == kName)
                EXPECT_LE(a.compare(b, Qt::CaseInsensitive), 0) << row;
            else
                EXPECT_LE(zarn::parseLeading(toStd(a)), zarn::parseLeading(toStd(b))) << row;
        }
    }
    // Sorting by rank restores the order of 1 to n.
    best->sortByColumn(0, Qt::AscendingOrder);
    for (int row = 0; row < rows; ++row)
        EXPECT_EQ(cell(best, row, 0), QString::number(row + 1));
}

// The name, damage and delay text of each query row, in query order, as rankWeapons takes them.
std::vector<zarn::RankableWeapon> rankable(const zarn::data::WeaponQuery& query) {
    const auto names = query.fieldColumn(zarn::weapons::kName);
    const auto damages = query.fieldColumn(zarn::weapons::kDamage);
    const auto delays = query.fieldColumn(zarn::weapons::kDelay);
    std::vector<zarn::RankableWeapon> out;
    for (std::size_t i = 0; i < query.rowCount(); ++i)
        out.push_back({std::string(names.text(i)), std::string(damages.text(i)),
                       std::string(delays.text(i))});
    return out;
}

// Over a long press most two-handers overflow every press: the note counts
// them, and the weapons still ranked show how often a press stops.
TEST_F(SampleRankingTest, WeaponsEveryPressOfWhichStopsAreCountedInTheNote) {
    openOdds();
    for (const char* box : {"chkDA2h", "chkDA1h", "chkDW1h"})
        click(WindowId::FrmWeapon, box);
    // At 3000 seconds with every box ticked, some two-handers stop on every press, which the note
    // must count.
    rankAt("50", "3000");
    // The ranking the window should show, from the same level, seconds and ticked boxes and the
    // two slot queries.
    const zarn::Ranking expected = zarn::rankWeapons(
        {"50", "3000", true, true, true}, rankable(mainWindow().slot(0).cursor->query()),
        rankable(mainWindow().slot(1).cursor->query()));
    // With nothing stopped the note would not be tested.
    ASSERT_GT(expected.stoppedTwoHanded, 0);
    // The window ends the core's note text with a full stop.
    EXPECT_EQ(toStd(text(WindowId::FrmWeaponOdds, "lblBest2hNote")),
              zarn::everyPressStopsText(expected.stoppedTwoHanded, expected.usableTwoHanded, false,
                                        "3000") +
                  ".");
    QTreeView* best = table("tblBest2h");
    QTreeView* pairs = table("tblBestPairs");
    // Weapons that stop every press are left out of both tables, so the row counts must match the
    // core's lists.
    ASSERT_EQ(best->model()->rowCount(), static_cast<int>(expected.twoHanded.size()));
    ASSERT_EQ(pairs->model()->rowCount(), static_cast<int>(expected.pairs.size()));
    for (int row = 0; row < best->model()->rowCount(); ++row)
        EXPECT_EQ(toStd(cell(best, row, kStops2h)),
                  zarn::stopChanceText(expected.twoHanded[row].stopChance))
            << row;
    for (int row = 0; row < pairs->model()->rowCount(); ++row)
        EXPECT_EQ(toStd(cell(pairs, row, kStopsPair)),
                  zarn::stopChanceText(expected.pairs[row].stopChance))
            << row;
}

// Weapons the ranking cannot use, and inputs a press would refuse.
const char* const kSomeUnusable =
    "Weapon Name,Damage,Delay,1h / 2h,Weapon Type,Lore,Magic,Classes,Races,Procs,Bonuses\n"
    "Axe,10,30,2h,Slashing,,,,,,\n"
    "Club,,50,2h,Blunt,,,,,,\n"
    "Maul,0,40,2h,Blunt,,,,,,\n"
    "Pike,12,0,2h,Piercing,,,,,,\n"
    "Dagger,12,36,1h,Piercing,,,,,,\n"
    "dirk,2,25,1h,Piercing,,,,,,\n"
    "Spike,,25,1h,Piercing,,,,,,\n";

class UnusableRankingTest : public SampleRankingTest {
protected:
    void prepare() override {
        auto csv = zarn::weapondb::weaponsFromCsv(kSomeUnusable);
        ASSERT_TRUE(csv.database) << csv.error;
        ASSERT_EQ(zarn::jet::writeFile(*csv.database, "Weapons.mdb"), std::nullopt);
    }
};

TEST_F(UnusableRankingTest, WeaponsWithoutAUsableDamageOrDelayAreCountedNotRanked) {
    rankAt("50", "60");
    QTreeView* best = table("tblBest2h");
    QTreeView* pairs = table("tblBestPairs");
    ASSERT_NE(best, nullptr);
    ASSERT_NE(pairs, nullptr);
    // A damage of 0 is ranked as a press has it: a maximum damage of 1.
    ASSERT_EQ(best->model()->rowCount(), 2);
    EXPECT_EQ(cell(best, 0, kName), "Axe");
    EXPECT_EQ(cell(best, 1, kName), "Maul");
    EXPECT_EQ(text(WindowId::FrmWeaponOdds, "lblBest2hNote"),
              "2 weapons without a usable damage or delay are not ranked.");
    // Dagger and dirk, each as the right hand with its best left.
    EXPECT_EQ(pairs->model()->rowCount(), 2);
    // Spike lacks a damage. Dagger and dirk are ranked, each as a right hand.
    EXPECT_EQ(text(WindowId::FrmWeaponOdds, "lblBestPairsNote"),
              "1 weapon without a usable damage or delay is not ranked.");
    for (const char* note : {"lblBest2hNote", "lblBestPairsNote"})
        EXPECT_TRUE(control(WindowId::FrmWeaponOdds, note)->isVisibleTo(odds())) << note;
}

// A level or seconds missing, not a number or 0 asks for them (the ranking
// needs no picked weapon, so the press's words about them do not belong
// here); what the ranking itself refuses shows its reason.
TEST_F(UnusableRankingTest, InputsAPressRefusesLeaveTheTablesEmptyWithTheReason) {
    const char* const typeThem = "Type your level and the seconds in the calculator.";
    const struct {
        const char* level;
        const char* seconds;
        // For level 7000 the expected text is whatever rankWeapons itself returns as its message.
        const char* says; // none: the ranking's own reason
    } cases[] = {{"abc", "60", typeThem},
                 {"50", "", typeThem},
                 {"0", "60", typeThem},
                 {"50", "0", typeThem},
                 {"7000", "60", nullptr}};
    openOdds();
    showBestWeapons();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.level) + " / " + c.seconds);
        // Good inputs and a full two-row ranking come first, so the emptied tables afterwards come
        // from the case and not from the one before.
        typeLevelAndSeconds("50", "60");
        waitForRanking();
        ASSERT_EQ(table("tblBest2h")->model()->rowCount(), 2);
        typeLevelAndSeconds(c.level, c.seconds);
        waitForRanking();
        zarn::RankingSettings settings;
        settings.level = c.level;
        settings.seconds = c.seconds;
        // Empty weapon lists are enough to get the refusal, since the level and seconds are
        // checked. value_or makes a missing message fail visibly.
        const zarn::Ranking refused = zarn::rankWeapons(settings, {}, {});
        const std::string expected = c.says ? c.says : refused.message.value_or("(none)");
        EXPECT_EQ(toStd(text(WindowId::FrmWeaponOdds, "lblBestStatus")), expected);
        // The status never speaks of selected weapons, which the ranking does not need.
        EXPECT_EQ(toStd(text(WindowId::FrmWeaponOdds, "lblBestStatus")).find("selected"),
                  std::string::npos);
        EXPECT_EQ(table("tblBest2h")->model()->rowCount(), 0);
        EXPECT_EQ(table("tblBestPairs")->model()->rowCount(), 0);
        expectNoMessages();
    }
}

// Enter, Return and Space on a ranked row pick it as a double-click does.
TEST_F(UnusableRankingTest, KeysPickTheCurrentRowAsADoubleClickDoes) {
    rankAt("50", "60");
    const struct {
        const char* table;
        int row;
        Qt::Key key;
        int slot;
        int column;
    } cases[] = {
        {"tblBest2h", 1, Qt::Key_Return, 0, kName},
        {"tblBest2h", 0, Qt::Key_Space, 0, kName},
        {"tblBest2h", 1, Qt::Key_Enter, 0, kName},
        {"tblBestPairs", 1, Qt::Key_Space, 1, kRight},
        {"tblBestPairs", 0, Qt::Key_Return, 2, kLeft},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " row " + std::to_string(c.row));
        QTreeView* view = table(c.table);
        ASSERT_NE(view, nullptr);
        ASSERT_GT(view->model()->rowCount(), c.row);
        view->setFocus();
        // The current row is set in column 0; the pick must still take the weapon of the whole
        // row.
        view->setCurrentIndex(view->model()->index(c.row, 0));
        QTest::keyClick(view, c.key);
        settle();
        // A pairs row picked with Space fills the right hand in slot 1, and one picked with Return
        // fills the left hand in slot 2. Each case checks only the slot its column belongs to.
        EXPECT_EQ(mainWindow().slot(c.slot).list->text(), cell(view, c.row, c.column));
    }
    expectNoMessages();
}

// The weapon database read again under a shown ranking: the rows go at
// once, the new weapons are ranked, and a row picks the weapon it shows in
// the new query, wherever that now stands.
TEST_F(UnusableRankingTest, ARankingIsClearedWhenItsQueryIsReadAgain) {
    rankAt("50", "60");
    ASSERT_EQ(table("tblBest2h")->model()->rowCount(), 2);
    {
        auto csv = zarn::weapondb::weaponsFromCsv(
            "Weapon Name,Damage,Delay,1h / 2h,Weapon Type,Lore,Magic,Classes,Races,Procs,Bonuses\n"
            "Maul,0,40,2h,Blunt,,,,,,\n"
            "Zweihander,30,40,2h,Slashing,,,,,,\n"
            "Axe,10,30,2h,Slashing,,,,,,\n"
            "Dagger,12,36,1h,Piercing,,,,,,\n");
        ASSERT_TRUE(csv.database) << csv.error;
        // The old file is removed before the new database is written under the same name.
        ASSERT_TRUE(QFile::remove(QStringLiteral("Weapons.mdb")));
        ASSERT_EQ(zarn::jet::writeFile(*csv.database, "Weapons.mdb"), std::nullopt);
    }
    const std::string queries[] = {zarn::weapons::kTwoHandedQuery, zarn::weapons::kOneHandedQuery};
    for (int slot : {0, 1}) {
        WeaponCursor* cursor = mainWindow().slot(slot).cursor;
        // Reopening both cursors on the new file, with their own queries, is what makes the
        // ranking read the weapons again.
        cursor->open(reader_, "Weapons.mdb", queries[slot]);
        cursor->bindList(mainWindow().slot(slot).list);
    }
    // Checked before any waiting: rows of the old query must not stay on screen while the new
    // ranking runs.
    EXPECT_EQ(table("tblBest2h")->model()->rowCount(), 0) << "the old rows are gone at once";
    EXPECT_EQ(table("tblBestPairs")->model()->rowCount(), 0);
    waitForRanking();
    QTreeView* best = table("tblBest2h");
    // Maul, Zweihander and Axe; Dagger is one-handed.
    ASSERT_EQ(best->model()->rowCount(), 3);
    EXPECT_EQ(cell(best, 0, kName), "Zweihander");
    // Axe is searched for because its row moves once Zweihander outranks it.
    int axe = -1;
    for (int row = 0; row < best->model()->rowCount(); ++row)
        if (cell(best, row, kName) == "Axe") axe = row;
    ASSERT_GE(axe, 0);
    doubleClickRow(best, axe);
    // The pick must find Axe in the new query, with its damage 10 and delay 30.
    EXPECT_EQ(mainWindow().slot(0).list->text(), "Axe");
    EXPECT_EQ(text(WindowId::FrmWeapon, "wepdamage(0)"), "10");
    EXPECT_EQ(text(WindowId::FrmWeapon, "wepdelay(0)"), "30");
    expectNoMessages();
}

// The Odds tab names the weapons whose figures the slots hold: picked from
// a list (here by a ranked row) or calculated by hand.
TEST_F(UnusableRankingTest, TheOddsTabNamesTheWeaponsItCompares) {
    rankAt("50", "60");
    doubleClickRow(table("tblBest2h"), 0);
    doubleClickRow(table("tblBestPairs"), 0);
    // updateNow makes the tab take the picks at once instead of waiting.
    odds()->updateNow();
    const QString right = cell(table("tblBestPairs"), 0, kRight);
    const QString left = cell(table("tblBestPairs"), 0, kLeft);
    EXPECT_EQ(text(WindowId::FrmWeaponOdds, "lblOddsWeapons"),
              QString("Axe against %1 + %2").arg(right, left));
    type(WindowId::FrmWeapon, "wepdamage(2)", "9");
    type(WindowId::FrmWeapon, "wepdelay(2)", "30");
    // A left hand typed in and calculated with its button, not picked from a list, is named
    // "manual input".
    click(WindowId::FrmWeapon, "Command8");
    odds()->updateNow();
    EXPECT_EQ(text(WindowId::FrmWeaponOdds, "lblOddsWeapons"),
              QString("Axe against %1 + manual input").arg(right));
    expectNoMessages();
}

} // namespace
