// Anything a player may type or paste into any field, followed by every
// button: each press ends in figures or in a message, no label ever shows an
// infinity or NaN, and an ordinary calculation still works afterwards.

#include "main_window_test.h"

#include "core/numbers.h"
#include "support/scripted_rolls.h"
#include "ui/widgets/weapon_list.h"
#include "weapon_csv.h"

#include <QComboBox>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>

using namespace zarn::ui;

namespace {

// One input to try: `name` only labels the case in the scoped trace, and `text` is pasted into a
// field exactly as it stands.
struct BadText {
    const char* name;
    QString text;
};

// The cases are built again on each call. They cover empty and blank text, a lone point or sign,
// values past either end of the double range, a subnormal, text with a hex prefix, halves just
// past the 16-bit bounds, both zeros, strings of 10,000 characters, digits outside ASCII and a NUL
// inside the text.
std::vector<BadText> badTexts() {
    QString withNul = QStringLiteral("12");
    // Inserting at index 1 turns "12" into "1", NUL, "2": three characters, with the NUL neither
    // first nor last.
    withNul.insert(1, QChar(0));
    return {
        {"empty", ""},
        {"blanks", "   "},
        {"point", "."},
        {"minus", "-"},
        {"beyond the double range", "1e309"},
        {"beyond the double range, negative", "-1e309"},
        {"subnormal", "1e-320"},
        {"hex 7FFF", "&H7FFF"},
        {"hex FFFFFFFF", "&HFFFFFFFF"},
        {"half above 16 bits", "32767.5"},
        {"half below 16 bits", "-32768.5"},
        {"zero", "0"},
        {"negative zero", "-0"},
        {"10,000 nines", QString(10000, QChar('9'))},
        {"10,000-character fraction", "0." + QString(9997, QChar('0')) + "1"},
        {"Arabic-Indic digits", QStringLiteral("\u0663\u0660")},
        {"full-width digits", QStringLiteral("\uff13\uff10")},
        {"NUL inside", withNul},
    };
}

// Words a C library prints for values no label may show.
const QRegularExpression kNonFinite(QStringLiteral("\\b(inf(inity)?|nan|ind)\\b"),
                                    QRegularExpression::CaseInsensitiveOption);

// Index i presses slot i, whose labels end in i + 1, as pressSlotButtons builds them.
const char* const kSlotButtons[] = {"Command2", "Command6", "Command8"};

// Builds a database with one two-handed and one one-handed weapon, so each of the three slot lists
// holds exactly one entry, as SetUp checks.
class BadInputSweep : public zarn::testing::MainWindowTest {
protected:
    void prepare() override {
        auto csv = zarn::weapondb::weaponsFromCsv(
            "Weapon Name,Damage,Delay,1h / 2h,Weapon Type,Lore,Magic,Classes,Races,Procs,Bonuses\n"
            "Axe,10,30,2h,Slashing,,,,,,\n"
            "Dagger,12,36,1h,Piercing,,,,,,\n");
        // An ASSERT here returns from prepare at once and prints the CSV parser's error.
        ASSERT_TRUE(csv.database) << csv.error;
        // std::nullopt means the file was written; any other value fails the test and is shown.
        ASSERT_EQ(zarn::jet::writeFile(*csv.database, "Weapons.mdb"), std::nullopt);
    }
    void SetUp() override {
        MainWindowTest::SetUp();
        // The roll source is set after the base SetUp, once the window's controls exist.
        controls().setRollSource(rolls_); // every roll fails: averages are plain
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(mainWindow().slot(i).list->count(), 1) << "the weapon lists are not filled";
    }

    // Puts the text in as a paste does, so that no completion or key filter
    // stands between the text and the field.
    void paste(QLineEdit* field, const QString& text) {
        ASSERT_NE(field, nullptr);
        field->setFocus();
        // Selecting all first makes insert replace the whole text instead of adding to what the
        // previous case left.
        field->selectAll();
        field->insert(text);
        // A validator, length limit or completion that changed the text would make the case test
        // something else, so it stops here.
        ASSERT_EQ(field->text(), text) << "the field did not take the text";
    }
    QLineEdit* field(WindowId id, const QString& name) {
        // A weapon list's typed text lives in its line edit. Any other name is looked up as a
        // plain line edit, and null for neither is caught by paste.
        if (auto* list = control<WeaponList>(id, name)) return list->lineEdit();
        return control<QLineEdit>(id, name);
    }
    // The messages bad input may show: any number, each with a text and a title.
    int takeAllowedMessages() {
        // This drains the shown messages. The returned count lets expectFiguresOrMessage treat any
        // message as an answer to the press.
        const auto taken = takeMessages();
        for (const auto& m : taken) {
            EXPECT_FALSE(m.text.isEmpty());
            EXPECT_FALSE(m.title.isEmpty()) << m.text.toStdString();
        }
        return static_cast<int>(taken.size());
    }

    // No label of any open window, nor a history line, shows a non-finite value.
    void expectOnlyFiniteShown() {
        for (int i = 0; i < zarn::ui::kWindowCount; ++i) {
            ShellWindow* w = window(static_cast<WindowId>(i));
            // Windows that are not open come back null and are skipped.
            if (!w) continue;
            // findChildren is recursive, so labels nested in group boxes or tabs are checked too.
            for (QLabel* label : w->findChildren<QLabel*>())
                EXPECT_FALSE(kNonFinite.match(label->text()).hasMatch())
                    << label->objectName().toStdString() << " shows "
                    << label->text().toStdString();
        }
        for (const QString& line : historyLines())
            EXPECT_FALSE(kNonFinite.match(line).hasMatch()) << line.toStdString();
    }
    // A press that leaves no message must leave numbers in `labels`.
    void expectFiguresOrMessage(WindowId id, const QStringList& labels, const char* button) {
        // A press that showed a message counts as answered, and its labels may hold anything
        // finite. Otherwise every named label must parse as a number, so an empty label fails.
        if (takeAllowedMessages() > 0) return;
        for (const QString& name : labels) {
            const QString shown = text(id, name);
            EXPECT_TRUE(zarn::toNumber(shown.toStdString()))
                << button << " left neither a message nor a figure: " << name.toStdString()
                << " = \"" << shown.toStdString() << '"';
        }
    }

    void pressSlotButtons() {
        for (int i = 0; i < 3; ++i) {
            const QString n = QString::number(i + 1);
            // Messages left over from earlier steps are drained first, so only this button's
            // messages count.
            takeAllowedMessages();
            click(WindowId::FrmWeapon, kSlotButtons[i]);
            expectFiguresOrMessage(
                WindowId::FrmWeapon,
                {"lblMaxDamage" + n, "lblDelaySecond" + n, "lblDelayPerSecond" + n},
                kSlotButtons[i]);
        }
    }
    // A click on each list: the selection path, every step skipped that fails.
    void clickLists() {
        for (int i = 0; i < 3; ++i) {
            QLineEdit* edit = mainWindow().slot(i).list->lineEdit();
            QTest::mouseClick(edit, Qt::LeftButton);
            // Settling after each click lets the list's queued selection work finish before the
            // next list is clicked.
            settle();
        }
        takeAllowedMessages();
    }
    void pressTotalDamage() {
        takeAllowedMessages();
        press();
        // The totals land in the full results window in history mode and in the short one
        // otherwise, so the labels are read from whichever one the press filled.
        const WindowId shown = mainWindow().historyMode() ? WindowId::FrmDamageResults
                                                          : WindowId::frmShortWeaponDamageResults;
        expectFiguresOrMessage(shown, {"lblAverage1h", "lblAverage2h"}, "Command4");
    }

    // Damage 10 and delay 30 in every slot, an empty weapon name, level 50 and 60 seconds. Each
    // case starts from these, so only the one field under test is bad.
    void enterGoodMainInputs() {
        for (int i = 0; i < 3; ++i) {
            paste(field(WindowId::FrmWeapon, QString("wepdamage(%1)").arg(i)), "10");
            paste(field(WindowId::FrmWeapon, QString("wepdelay(%1)").arg(i)), "30");
            paste(field(WindowId::FrmWeapon, QString("DBCombo%1").arg(i + 1)), "");
        }
        paste(field(WindowId::FrmWeapon, "txtLevel"), "50");
        paste(field(WindowId::FrmWeapon, "txtSeconds"), "60");
    }
    // Proof that the window still answers: an ordinary calculation through
    // every button gives its known figures without a message.
    void expectOrdinaryCalculation() {
        enterGoodMainInputs();
        takeAllowedMessages();
        // Every slot button is pressed before the total, so the slot labels are recalculated from
        // the good inputs rather than kept from the bad case.
        for (const char* button : kSlotButtons)
            click(WindowId::FrmWeapon, button);
        press();
        expectNoMessages();
        const std::pair<const char*, const char*> figures[] = {
            {"lblMaxDamage", "21"}, {"lblDelaySecond", "3"}, {"lblDelayPerSecond", "7"}};
        for (const auto& [label, figure] : figures)
            for (int slot = 1; slot <= 3; ++slot)
                EXPECT_EQ(text(WindowId::FrmWeapon, label + QString::number(slot)), figure)
                    << label << slot;
        // 420 matches the per-second figure of 7 over the 60 seconds typed.
        EXPECT_EQ(text(WindowId::frmShortWeaponDamageResults, "lblAverage1h"), "420");
        EXPECT_EQ(text(WindowId::frmShortWeaponDamageResults, "lblAverage2h"), "420");
    }
    // Over to the mana window and back: Lastweps.txt, as the press left it, is read back.
    void returnToMainWindow() {
        choose(WindowId::FrmWeapon, "ManaCalculator");
        choose(WindowId::Form1, "WeaponDamageCalculator");
        // If the return did not make the main window active, the following calculation would click
        // controls of the wrong window.
        ASSERT_EQ(shell().activeWindow(), WindowId::FrmWeapon);
    }

    zarn::testing::ScriptedRolls rolls_{{}, 100};
};

TEST_F(BadInputSweep, EveryFieldOfTheMainWindow) {
    QStringList fields{"txtLevel", "txtSeconds", "DBCombo1", "DBCombo2", "DBCombo3"};
    for (int i = 0; i < 3; ++i)
        fields << QString("wepdamage(%1)").arg(i) << QString("wepdelay(%1)").arg(i);
    for (int i = 0; i < 3; ++i)
        click(WindowId::FrmWeapon, std::array{"chkDA2h", "chkDA1h", "chkDW1h"}[i]);

    // 11 fields times 18 texts, 198 cases, each followed by the full round of buttons, a trip to
    // the mana window and an ordinary calculation.
    for (const QString& name : fields) {
        for (const BadText& bad : badTexts()) {
            SCOPED_TRACE(name.toStdString() + " holding " + bad.name);
            enterGoodMainInputs();
            paste(field(WindowId::FrmWeapon, name), bad.text);
            pressSlotButtons();
            clickLists();
            pressTotalDamage();
            expectOnlyFiniteShown();
            returnToMainWindow();
            expectOrdinaryCalculation();
            expectOnlyFiniteShown();
            // Later cases run on the window state a failure left, so they would only pile up more
            // failures.
            ASSERT_FALSE(HasFailure()) << "stopping at the first failing case";
        }
    }
    EXPECT_EQ(endCount_, 0);
}

TEST_F(BadInputSweep, EveryFieldOfTheManaWindow) {
    choose(WindowId::FrmWeapon, "ManaCalculator");
    auto* classes = control<QComboBox>(WindowId::Form1, "cboClass");
    ASSERT_NE(classes, nullptr);
    const QStringList fields{"wisint", "equip", "level", "manaequip"};
    // Paired by index with `fields`: wisint 103, equip 7, level 20, manaequip 0.
    const QStringList good{"103", "7", "20", "0"};
    const QStringList results{"lblShowBaseMana", "lblShowAddMana", "lblManaLevel3", "lblManaLevel4",
                              "lblManaLevel",    "lblManaLevel1",  "lblManaLevel2"};
    auto enterGood = [&] {
        for (int i = 0; i < fields.size(); ++i)
            paste(field(WindowId::Form1, fields[i]), good[i]);
    };
    auto calculate = [&] {
        takeAllowedMessages();
        click(WindowId::Form1, "Command1");
        expectFiguresOrMessage(WindowId::Form1, results, "Command1");
    };

    // For the empty name, findText gives the index of an empty item if the combo has one and -1
    // otherwise, and -1 leaves no class selected. Three classes, four fields and 18 texts make 216
    // cases.
    for (const char* className : {"Wizard", "Paladin", ""}) {
        classes->setCurrentIndex(classes->findText(className));
        for (const QString& name : fields) {
            for (const BadText& bad : badTexts()) {
                SCOPED_TRACE(std::string(className) + ", " + name.toStdString() + " holding " +
                             bad.name);
                enterGood();
                paste(field(WindowId::Form1, name), bad.text);
                calculate();
                expectOnlyFiniteShown();
                ASSERT_FALSE(HasFailure()) << "stopping at the first failing case";
            }
        }
    }

    // Still answering: the known figures of an ordinary calculation.
    classes->setCurrentIndex(classes->findText("Wizard"));
    // Wizard is selected again because the loop ended on the empty class.
    enterGood();
    takeAllowedMessages();
    click(WindowId::Form1, "Command1");
    expectNoMessages();
    EXPECT_EQ(text(WindowId::Form1, "lblShowBaseMana"), "452");
    EXPECT_EQ(text(WindowId::Form1, "lblManaLevel"), "480");
    EXPECT_EQ(endCount_, 0);
}

} // namespace
