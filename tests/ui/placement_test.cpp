// Windows open at their design positions wherever those lie on the screen,
// else just far enough inside it.

#include "odds_test_steps.h"
#include "ui_fixture.h"

#include "jet/writer.h"
#include "weapon_csv.h"

#include "ui/shell/placement.h"
#include "ui/widgets/twips.h"

#include <QFile>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QTreeView>

using namespace zarn::ui;

namespace {

TEST(PlaceWithin, MovesAFrameJustEnoughToLieWithinTheArea) {
    const QRect screen(0, 0, 1280, 1024);
    const QRect panelled(0, 24, 1280, 976); // a panel along the top
    const QRect secondScreen(1280, 0, 1024, 768);
    const struct {
        const char* what;
        QRect available;
        QRect frame;
        QPoint expected;
    } cases[] = {
        {"inside: stays", screen, {73, 151, 600, 330}, {73, 151}},
        {"touching every edge: stays", screen, {0, 0, 1280, 1024}, {0, 0}},
        {"past the right edge", screen, {900, 100, 600, 330}, {680, 100}},
        {"past the bottom edge", screen, {100, 900, 600, 330}, {100, 694}},
        {"past the right and bottom edges", screen, {1000, 900, 600, 330}, {680, 694}},
        {"left of the area", screen, {-50, 100, 600, 330}, {0, 100}},
        {"above the area", panelled, {100, 10, 600, 330}, {100, 24}},
        {"wider than the area: left edges meet", screen, {300, 100, 1400, 330}, {0, 100}},
        {"taller than the area: top edges meet", panelled, {100, 300, 600, 1100}, {100, 24}},
        {"on a second screen, past its right edge",
         secondScreen,
         {2000, 100, 600, 330},
         {1704, 100}},
        {"on a second screen, left of it", secondScreen, {1200, 100, 600, 330}, {1280, 100}},
        {"half the size at scale 2", QRect(0, 0, 640, 512), {73, 151, 600, 330}, {40, 151}},
        {"nothing known of the screen", QRect(), {73, 151, 600, 330}, {73, 151}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QPoint at = placeWithin(c.available, c.frame);
        EXPECT_EQ(at, c.expected);
        if (!c.available.isEmpty() && c.frame.width() <= c.available.width() &&
            c.frame.height() <= c.available.height()) {
            EXPECT_TRUE(c.available.contains(QRect(at, c.frame.size())));
        }
    }
}

TEST(PlaceBeside, BesideTheAnchorWhereThereIsRoomElseCoveringTheLeast) {
    const QRect screen(0, 0, 1280, 1024);
    const QSize size(760, 440);
    const struct {
        const char* what;
        QRect available;
        QRect anchor;
        QSize size;
        QRect expected;
    } cases[] = {
        {"room on the right", screen, {0, 0, 400, 300}, size, {400, 0, 760, 440}},
        {"no room on the right: left", screen, {800, 100, 400, 300}, size, {40, 100, 760, 440}},
        {"no room on either side: below", screen, {73, 151, 600, 330}, size, {73, 481, 760, 440}},
        {"only above", screen, {300, 600, 600, 424}, size, {300, 160, 760, 440}},
        {"no room anywhere: the corner that covers least",
         QRect(0, 0, 640, 512),
         {40, 151, 600, 330},
         size,
         {0, 0, 640, 440}},
        {"larger than the area: as large as the area",
         QRect(0, 24, 640, 488),
         {0, 24, 100, 100},
         {900, 700},
         {0, 24, 640, 488}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect placed = placeBeside(c.available, c.anchor, c.size);
        EXPECT_EQ(placed, c.expected);
        EXPECT_TRUE(c.available.contains(placed));
    }
}

struct Design {
    WindowId id;
    int left, top; // twips
};

const Design kDesigns[] = {
    {WindowId::FrmWeapon, 1095, 2265},       {WindowId::Form1, 2415, 2370},
    {WindowId::frmWepInfo1, 2205, 1980},     {WindowId::Form2, 3150, 4200},
    {WindowId::FrmDamageResults, 1695, 420}, {WindowId::frmShortWeaponDamageResults, 2430, 6885},
    {WindowId::frmAbout, 3810, 3525},
};

using WindowPlacement = zarn::testing::UiTest;

// The seven windows, framed by a window system's borders and title bar, on a
// 1280 x 1024 screen at scale factors 1 and 2 (half the logical pixels).
TEST_F(WindowPlacement, EveryWindowLiesWithinA1280x1024ScreenAtScales1And2) {
    const QMargins frame(4, 24, 4, 4);
    for (int scale : {1, 2}) {
        const QRect available(0, 0, 1280 / scale, 1024 / scale);
        int moved = 0;
        for (const Design& d : kDesigns) {
            SCOPED_TRACE(windowName(d.id).toStdString() + " at scale " + std::to_string(scale));
            ShellWindow* w = shell().get(d.id);
            w->ensurePolished();
            w->adjustSize();
            const QRect design(QPoint(px(d.left), px(d.top)), w->size().grownBy(frame));
            const QPoint at = placeWithin(available, design);
            EXPECT_TRUE(available.contains(QRect(at, design.size())));
            if (available.contains(design))
                EXPECT_EQ(at, design.topLeft());
            else
                ++moved;
        }
        // At scale 2 the main window reaches past the right edge at its design position.
        EXPECT_EQ(moved > 0, scale == 2);
    }
}

// Shown on whatever screen the tests run on, each window lies within the
// screen's available area, and at its design position wherever that fits.
TEST_F(WindowPlacement, WindowsOpenWithinTheScreen) {
    for (const Design& d : kDesigns) {
        SCOPED_TRACE(windowName(d.id).toStdString());
        ShellWindow* w = shell().get(d.id);
        w->show(); // as the shell shows it; modal or not places it alike
        settle();
        const QRect available = w->screen()->availableGeometry();
        const QRect outer = w->frameGeometry();
        const QRect design(QPoint(px(d.left), px(d.top)), outer.size());
        EXPECT_TRUE(available.contains(outer))
            << "frame " << outer.x() << "," << outer.y() << " " << outer.width() << "x"
            << outer.height() << " on " << available.width() << "x" << available.height();
        // The design position is the frame's or the inside's, as the platform takes it.
        if (available.contains(design)) {
            EXPECT_TRUE(outer.topLeft() == design.topLeft() ||
                        w->geometry().topLeft() == design.topLeft());
        }
        if (d.id != WindowId::FrmWeapon) shell().close(d.id);
    }
}

// Weapon Odds opens beside the calculator where the screen has room (below it
// on a 1280 x 1024 screen), else where it covers the least of it; never
// larger than the screen, and no smaller than its contents need.
TEST_F(WindowPlacement, WeaponOddsOpensBesideTheCalculatorWithinTheScreen) {
    choose(WindowId::FrmWeapon, "mnuWeaponOdds");
    ShellWindow* odds = shell().find(WindowId::FrmWeaponOdds);
    ASSERT_NE(odds, nullptr);
    settle();
    const QRect available = odds->screen()->availableGeometry();
    const QRect main = window(WindowId::FrmWeapon)->frameGeometry();
    const QRect outer = odds->frameGeometry();
    EXPECT_TRUE(available.contains(outer))
        << outer.x() << "," << outer.y() << " " << outer.width() << "x" << outer.height();
    const QRect besideRoom = placeBeside(available, main, outer.size());
    if (!besideRoom.intersects(main)) EXPECT_FALSE(outer.intersects(main));
    EXPECT_EQ(outer, besideRoom);
    // Its least size fits the screen and keeps its parts apart.
    EXPECT_LE(odds->minimumWidth(), available.width());
    EXPECT_LE(odds->minimumHeight(), available.height());
    EXPECT_GT(odds->minimumWidth(), 300);
    odds->resize(odds->minimumSize());
    settle();
    QWidget* tab = odds->findChild<QWidget*>("tabOdds");
    ASSERT_NE(tab, nullptr);
    const auto parts = tab->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* a : parts)
        for (QWidget* b : parts)
            if (a < b && a->isVisibleTo(tab) && b->isVisibleTo(tab))
                EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                    << a->objectName().toStdString() << " over " << b->objectName().toStdString();
    expectNoMessages();
}

// Both ranking tables show every column at the window's opening size, names
// that do not fit cut short with their whole text as tooltip.
class WindowPlacementRanking : public zarn::testing::OddsWindowTest {
protected:
    void prepare() override {
        auto csv = zarn::weapondb::weaponsFromCsv(
            "Weapon Name,Damage,Delay,1h / 2h,Weapon Type,Lore,Magic,Classes,Races,Procs,Bonuses\n"
            "Quillstone Greataxe of the Seven Quiet Embers of Duskmere Hollow,30,40,2h,Slashing,"
            ",,,,,\n"
            "Axe,10,30,2h,Slashing,,,,,,\n"
            "Gloamwick Dirk of the Long Evening Under the Hollow Hills,12,20,1h,Piercing,,,,,,\n"
            "Dagger,12,36,1h,Piercing,,,,,,\n");
        ASSERT_TRUE(csv.database) << csv.error;
        ASSERT_EQ(zarn::jet::writeFile(*csv.database, "Weapons.mdb"), std::nullopt);
    }
};

TEST_F(WindowPlacementRanking, EveryColumnOfBothTablesIsInViewAtTheOpeningSize) {
    openOdds();
    typeLevelAndSeconds("50", "60");
    showBestWeapons();
    waitForRanking();
    for (const char* name : {"tblBest2h", "tblBestPairs"}) {
        SCOPED_TRACE(name);
        auto* table = control<QTreeView>(WindowId::FrmWeaponOdds, name);
        ASSERT_NE(table, nullptr);
        ASSERT_GT(table->model()->rowCount(), 0);
        const QHeaderView* header = table->header();
        EXPECT_LE(header->length(), table->viewport()->width());
        EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0);
        for (int column = 0; column < header->count(); ++column)
            EXPECT_GT(header->sectionSize(column), 0) << column;
        // The order a player reads: rank, names, then what they compare.
        const QString mean =
            table->model()->headerData(header->count() == 7 ? 2 : 3, Qt::Horizontal).toString();
        EXPECT_EQ(mean, "Mean");
        // A name that is cut short has its whole text as tooltip.
        for (int row = 0; row < table->model()->rowCount(); ++row) {
            const QModelIndex index = table->model()->index(row, 1);
            EXPECT_EQ(index.data(Qt::ToolTipRole).toString(), index.data().toString());
        }
    }
    expectNoMessages();
}

} // namespace
