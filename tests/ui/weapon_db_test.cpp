#include "ui_fixture.h"

#include "support/jet_pages.h"
#include "ui/calculator/frm_weapon.h"
#include "ui/widgets/twips.h"
#include "ui/widgets/weapon_list.h"
#include "weapon_csv.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextDocumentFragment>

#include <fstream>
#include <iterator>

using namespace zarn::ui;
using zarn::testing::UiTest;

namespace {

// Ordered by name in every query: Axe < Club < Écu < Maul for the two-handed;
// Dagger < dirk < Rapier < Spike for the one-handed.
const char* const kWeapons =
    "Weapon Name,Damage,Delay,1h / 2h,Weapon Type,Lore,Magic,Classes,Races,Procs,Bonuses\n"
    "Maul,20,40,2h,Blunt,,Yes,WAR,ALL,,<b>STR</b> +5\n"
    "Rapier,5,3,1h,Piercing,Yes,No,ROG,ELF,Bleed,\n"
    "Axe,10,30,2h,Slashing,No,No,WAR,ALL,,\n"
    "Dagger,12,36,1h,Piercing,No,Yes,ROG,HUM,Poison,DEX +2\n"
    "Spike,,25,1h,Piercing,,,,,,\n"
    "dirk,2,25,1h,Piercing,,,,,,\n"
    "Club,,50,2h,Blunt,,,,,,\n"
    "\xC3\x89"
    "cu,7,30,2h,Blunt,,,,,,\n";

class WeaponDbTest : public UiTest {
protected:
    void prepare() override {
        auto csv = zarn::weapondb::weaponsFromCsv(weapons());
        ASSERT_TRUE(csv.database) << csv.error;
        ASSERT_EQ(zarn::jet::writeFile(*csv.database, "Weapons.mdb"), std::nullopt);
    }
    virtual std::string weapons() const { return kWeapons; }

    WeaponList* list(WindowId id, const QString& name) { return control<WeaponList>(id, name); }
    QStringList entries(WeaponList* l) {
        QStringList out;
        for (int i = 0; i < l->count(); ++i)
            out << l->itemText(i);
        return out;
    }
    // A user picks a weapon by typing its name and pressing Enter.
    void pick(WeaponList* l, const QString& name) {
        l->lineEdit()->setFocus();
        l->lineEdit()->selectAll();
        QTest::keyClicks(l->lineEdit(), name);
        QTest::keyClick(l->lineEdit(), Qt::Key_Return);
        settle();
    }
    QStringList slotTexts(int i) {
        const QString n = QString::number(i + 1);
        return {list(WindowId::FrmWeapon, "DBCombo" + n)->text(),
                text(WindowId::FrmWeapon, QString("wepdamage(%1)").arg(i)),
                text(WindowId::FrmWeapon, QString("wepdelay(%1)").arg(i)),
                text(WindowId::FrmWeapon, "lblMaxDamage" + n),
                text(WindowId::FrmWeapon, "lblDelaySecond" + n),
                text(WindowId::FrmWeapon, "lblDelayPerSecond" + n)};
    }
};

TEST_F(WeaponDbTest, SlotsOpenOnTheFirstRowsWithoutFigures) {
    EXPECT_EQ(entries(list(WindowId::FrmWeapon, "DBCombo1")),
              QStringList({"Axe", "Club", "\u00C9cu", "Maul"}));
    EXPECT_EQ(entries(list(WindowId::FrmWeapon, "DBCombo2")),
              QStringList({"Dagger", "dirk", "Rapier", "Spike"}));
    // The first activation has set the list texts from the missing Lastweps.txt.
    EXPECT_EQ(slotTexts(0), QStringList({"", "10", "30", "", "", ""}));
    EXPECT_EQ(slotTexts(1), QStringList({"", "12", "36", "", "", ""}));
    EXPECT_EQ(slotTexts(2), QStringList({"", "12", "36", "", "", ""}));
    EXPECT_NE(control<QObject>(WindowId::FrmWeapon, "Data3"), nullptr);
}

TEST_F(WeaponDbTest, APickMovesOnlyItsOwnSlot) {
    pick(list(WindowId::FrmWeapon, "DBCombo2"), "Rapier");
    pick(list(WindowId::FrmWeapon, "DBCombo3"), "Rapier");
    const QStringList rapier = {"Rapier", "5", "3", "11", "0.3", "36.6666666666667"};
    EXPECT_EQ(slotTexts(1), rapier);
    EXPECT_EQ(slotTexts(2), rapier);
    pick(list(WindowId::FrmWeapon, "DBCombo2"), "dirk");
    EXPECT_EQ(slotTexts(1), QStringList({"dirk", "2", "25", "5", "2.5", "2"}));
    EXPECT_EQ(slotTexts(2), rapier);
    EXPECT_EQ(slotTexts(0), QStringList({"", "10", "30", "", "", ""}));
    expectNoMessages();
}

TEST_F(WeaponDbTest, AnEmptyDamageKeepsThePreviousMaximumDamage) {
    pick(list(WindowId::FrmWeapon, "DBCombo1"), "Maul");
    EXPECT_EQ(slotTexts(0), QStringList({"Maul", "20", "40", "41", "4", "10.25"}));
    pick(list(WindowId::FrmWeapon, "DBCombo1"), "Club");
    EXPECT_EQ(slotTexts(0), QStringList({"Club", "", "50", "41", "5", "8.2"}));
    // Keyboard choice of the next entry is a pick as well.
    QTest::keyClick(list(WindowId::FrmWeapon, "DBCombo1"), Qt::Key_Down);
    settle();
    EXPECT_EQ(slotTexts(0), QStringList({"\u00C9cu", "7", "30", "15", "3", "5"}));
}

TEST_F(WeaponDbTest, TheInformationWindowBrowsesOnItsOwn) {
    choose(WindowId::FrmWeapon, "wepstats");
    const auto info = [this] {
        QStringList out{list(WindowId::frmWepInfo1, "DBCombo1")->text()};
        for (const char* name : {"Label19", "Label21", "Label6", "Label16", "Label8", "Label17",
                                 "Label9", "Label10", "Label11", "Label12"})
            out << text(WindowId::frmWepInfo1, name);
        return out;
    };
    EXPECT_EQ(info(),
              QStringList({"Axe", "Slashing", "2h", "No", "10", "No", "30", "WAR", "ALL", "", ""}));
    pick(list(WindowId::frmWepInfo1, "DBCombo1"), "Dagger");
    EXPECT_EQ(info(), QStringList({"Dagger", "Piercing", "1h", "No", "12", "Yes", "36", "ROG",
                                   "HUM", "Poison", "DEX +2"}));
    EXPECT_EQ(slotTexts(1), QStringList({"", "12", "36", "", "", ""})); // untouched

    pick(list(WindowId::FrmWeapon, "DBCombo1"), "Maul");
    EXPECT_EQ(info()[0], "Dagger");

    // Texts from the database are shown as they stand, never as markup.
    pick(list(WindowId::frmWepInfo1, "DBCombo1"), "Maul");
    EXPECT_EQ(text(WindowId::frmWepInfo1, "Label12"), "<b>STR</b> +5");
    ASSERT_NE(control<QLabel>(WindowId::frmWepInfo1, "Label12"), nullptr);
    EXPECT_EQ(control<QLabel>(WindowId::frmWepInfo1, "Label12")->textFormat(), Qt::PlainText);

    // Resizing moves nothing; closing and reopening starts at the first row.
    ShellWindow* w = window(WindowId::frmWepInfo1);
    ASSERT_NE(w, nullptr);
    ASSERT_NE(control(WindowId::frmWepInfo1, "Label12"), nullptr);
    const QRect before = control(WindowId::frmWepInfo1, "Label12")->geometry();
    w->resize(w->width() + 200, w->height() + 100);
    settle();
    ASSERT_NE(control(WindowId::frmWepInfo1, "Label12"), nullptr);
    EXPECT_EQ(control(WindowId::frmWepInfo1, "Label12")->geometry(), before);
    w->close();
    settle();
    choose(WindowId::FrmWeapon, "wepstats");
    EXPECT_EQ(info()[0], "Axe");
}

// A value too long for its label keeps the label's size and single line and
// can be read whole in the label's tooltip; a text that fits has none.
class LongTextsTest : public WeaponDbTest {
protected:
    std::string weapons() const override {
        return "Weapon Name,Damage,Delay,1h / 2h,Weapon Type,Lore,Magic,Classes,Races,Procs,"
               "Bonuses\n"
               "Axe,10,30,2h,Slashing,No,No,WAR,ALL," +
               std::string(kLongEffect) + ",<b>STR</b> +5\n" + "Club,5,50,2h,Blunt,,,,,Stun,\n";
    }
    static constexpr const char* kLongEffect =
        "Strikes with a sudden <burst> of flame that scorches the foe for a long while and "
        "slows its attacks for the whole of the fight";
    QString tipOf(const char* name) {
        return QTextDocumentFragment::fromHtml(
                   control<QLabel>(WindowId::frmWepInfo1, name)->toolTip())
            .toPlainText();
    }
};

TEST_F(LongTextsTest, ALongValueIsShownWholeInItsTooltip) {
    choose(WindowId::FrmWeapon, "wepstats");
    auto* effects = control<QLabel>(WindowId::frmWepInfo1, "Label11");
    ASSERT_NE(effects, nullptr);
    EXPECT_EQ(effects->text(), kLongEffect);
    EXPECT_EQ(effects->geometry(), twipsRect(1200, 2400, 4335, 255));
    EXPECT_FALSE(effects->wordWrap());
    EXPECT_GT(effects->fontMetrics().horizontalAdvance(effects->text()), effects->width());
    EXPECT_EQ(tipOf("Label11"), kLongEffect); // the markup-like word stays as typed
    for (const char* fits : {"Label12", "Label19", "Label9"})
        EXPECT_EQ(control<QLabel>(WindowId::frmWepInfo1, fits)->toolTip(), "") << fits;

    pick(list(WindowId::frmWepInfo1, "DBCombo1"), "Club");
    EXPECT_EQ(effects->text(), "Stun");
    EXPECT_EQ(effects->toolTip(), ""); // the next weapon's text fits: no tooltip left over
}

class RestoredNamesTest : public WeaponDbTest {
protected:
    void prepare() override {
        WeaponDbTest::prepare();
        std::ofstream("Lastweps.txt", std::ios::binary)
            << "Maul\r\nnone such\r\nRapier\r\n 50 \r\n 60 \r\n";
    }
};

// A restored name selects its entry, so one click on the list's button loads it;
// a name the list does not hold selects nothing and a click moves nothing.
TEST_F(RestoredNamesTest, AClickOnTheListLoadsTheRestoredWeapon) {
    EXPECT_EQ(slotTexts(0), QStringList({"Maul", "10", "30", "", "", ""}));
    EXPECT_EQ(slotTexts(1), QStringList({"none such", "12", "36", "", "", ""}));
    WeaponList* first = list(WindowId::FrmWeapon, "DBCombo1");
    QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(first->width() - 5, first->height() / 2));
    settle();
    first->hidePopup();
    EXPECT_EQ(slotTexts(0), QStringList({"Maul", "20", "40", "41", "4", "10.25"}));

    WeaponList* second = list(WindowId::FrmWeapon, "DBCombo2");
    QTest::mouseClick(second, Qt::LeftButton, {},
                      QPoint(second->width() - 5, second->height() / 2));
    settle();
    second->hidePopup();
    // Nothing selected: the cursor stays; the figures follow the fields as they are.
    EXPECT_EQ(slotTexts(1),
              QStringList({"none such", "12", "36", "25", "3.6", "6.94444444444444"}));
}

// A file Access 2007 or later wrote: its header says ACE where Jet 4's says
// Jet, and its version byte is 2 or more; the pages are Jet 4's.
class AccessFileTest : public WeaponDbTest {
protected:
    void prepare() override {
        WeaponDbTest::prepare();
        std::fstream f("Weapons.mdb", std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(4);
        f.write("Standard ACE DB", 15);
        f.seekp(0x14);
        f.put(3); // Access 2010
    }
};

TEST_F(AccessFileTest, ListsAndTheInformationWindowReadIt) {
    EXPECT_EQ(entries(list(WindowId::FrmWeapon, "DBCombo1")),
              QStringList({"Axe", "Club", "\u00C9cu", "Maul"}));
    EXPECT_EQ(entries(list(WindowId::FrmWeapon, "DBCombo3")),
              QStringList({"Dagger", "dirk", "Rapier", "Spike"}));
    pick(list(WindowId::FrmWeapon, "DBCombo2"), "Rapier");
    EXPECT_EQ(slotTexts(1), QStringList({"Rapier", "5", "3", "11", "0.3", "36.6666666666667"}));
    choose(WindowId::FrmWeapon, "wepstats");
    pick(list(WindowId::frmWepInfo1, "DBCombo1"), "Dagger");
    EXPECT_EQ(text(WindowId::frmWepInfo1, "Label11"), "Poison");
    EXPECT_TRUE(list(WindowId::FrmWeapon, "DBCombo1")->toolTip().isEmpty());
}

// Many weapons, one of their data pages overwritten with zeros: the lists
// keep the weapons that could be read and say that some may be missing,
// without a message that would stop the start.
class DamagedDatabaseTest : public WeaponDbTest {
protected:
    std::string weapons() const override {
        std::string csv = "Weapon Name,Damage,Delay,1h / 2h,Weapon Type,Lore,Magic,Classes,Races,"
                          "Procs,Bonuses\n";
        for (int k = 0; k < 400; ++k)
            csv += "Blade number " + std::to_string(1000 + k) + "," + std::to_string(k % 50) +
                   ",30," + (k % 2 ? "1h" : "2h") + ",Slashing,No,No,WAR,ALL,A long effect text " +
                   std::to_string(k) + ",\n";
        return csv;
    }
    void prepare() override {
        WeaponDbTest::prepare();
        // The data pages (type 1) of the weapon table, the one that owns most.
        std::fstream f("Weapons.mdb", std::ios::in | std::ios::out | std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(f)), {});
        const std::vector<std::size_t> pages = zarn::testing::dataPagesOfLargestTable(bytes);
        ASSERT_GE(pages.size(), 3u);
        f.clear();
        f.seekp(static_cast<std::streamoff>(pages[1]));
        f.write(std::string(4096, '\0').data(), 4096);
    }
};

TEST_F(DamagedDatabaseTest, TheListsKeepWhatCouldBeReadAndSaySo) {
    for (const char* name : {"DBCombo1", "DBCombo2", "DBCombo3"}) {
        WeaponList* l = list(WindowId::FrmWeapon, name);
        EXPECT_GT(l->count(), 0) << name;
        EXPECT_LT(l->count(), 200) << name;
        EXPECT_EQ(l->toolTip(), "Weapons.mdb is damaged and some weapons may be missing") << name;
    }
    choose(WindowId::FrmWeapon, "wepstats");
    WeaponList* info = list(WindowId::frmWepInfo1, "DBCombo1");
    EXPECT_GT(info->count(), 0);
    EXPECT_LT(info->count(), 400);
    EXPECT_EQ(info->toolTip(), "Weapons.mdb is damaged and some weapons may be missing");
    expectNoMessages();
}

class NoDatabaseTest : public WeaponDbTest {
protected:
    void prepare() override {
        std::ofstream("Weapons.mdb", std::ios::binary) << std::string(4096, 'x'); // not a database
    }
};

TEST_F(NoDatabaseTest, EveryWindowOpensWithEmptyListsAndTheManualPathWorks) {
    for (int i = 0; i < 3; ++i) {
        WeaponList* l = list(WindowId::FrmWeapon, QString("DBCombo%1").arg(i + 1));
        EXPECT_EQ(l->count(), 0);
        EXPECT_EQ(l->text(), "");
        EXPECT_TRUE(l->lineEdit()->placeholderText().contains("Weapons.mdb"));
        // The hint tells the player where the file was looked for.
        EXPECT_TRUE(l->toolTip().contains(QDir::toNativeSeparators(QDir::currentPath())))
            << l->toolTip().toStdString();
    }
    choose(WindowId::FrmWeapon, "wepstats");
    EXPECT_EQ(list(WindowId::frmWepInfo1, "DBCombo1")->count(), 0);
    EXPECT_EQ(text(WindowId::frmWepInfo1, "Label19"), "");

    pick(list(WindowId::FrmWeapon, "DBCombo1"), "Axe"); // no entries: nothing moves
    type(WindowId::FrmWeapon, "wepdamage(0)", "10");
    type(WindowId::FrmWeapon, "wepdelay(0)", "30");
    click(WindowId::FrmWeapon, "Command2");
    EXPECT_EQ(slotTexts(0), QStringList({"Axe", "10", "30", "21", "3", "7"}));
    expectNoMessages();
}

} // namespace
