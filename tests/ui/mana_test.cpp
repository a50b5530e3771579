/*
 * Tests the mana calculator window, which the main window's ManaCalculator menu item opens: where
 * its controls sit in design twips, its class list and tab order, the figures a press of Calculate
 * writes into its labels, the "OOPS!" refusals that leave those labels alone, and that reopening
 * it starts empty. The ManaWindow fixture opens the window in SetUp, so each test begins with it
 * open and nothing picked. pick, enter and click drive it as a user would, and shown gathers every
 * result label into one list, so a whole calculation is compared in one expectation.
 */
#include "ui_fixture.h"

#include "ui/widgets/twips.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>

using namespace zarn::ui;
using zarn::testing::UiTest;

namespace {

// kLevels and kManas are parallel: index i names the level label and the mana label of one column,
// ordered by their left edges (240, 960, 1680, 2400, 3120 twips), not by the digits in their
// names; shown pairs them by index.
const char* const kLevels[] = {"lblLevel3", "lblLevel4", "lblLevel", "lblLevel1", "lblLevel2"};
const char* const kManas[] = {"lblManaLevel3", "lblManaLevel4", "lblManaLevel", "lblManaLevel1",
                              "lblManaLevel2"};

class ManaWindow : public UiTest {
protected:
    // The base SetUp runs first so the shell exists before choose; a fatal failure here keeps the
    // test body from running against a missing window.
    void SetUp() override {
        UiTest::SetUp();
        choose(WindowId::FrmWeapon, "ManaCalculator");
        ASSERT_NE(window(WindowId::Form1), nullptr);
    }

    QComboBox* classList() { return control<QComboBox>(WindowId::Form1, "cboClass"); }

    // Picks a class as the keyboard does: Home, then Down.
    void pick(const QString& name) {
        // Home goes to the first item whatever is current; Down then steps one item at a time, and
        // the loop stops after count steps, so an unknown name fails the ASSERT instead of
        // looping.
        QComboBox* list = classList();
        ASSERT_NE(list, nullptr);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Home);
        for (int i = 0; i < list->count() && list->currentText() != name; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        ASSERT_EQ(list->currentText(), name);
    }

    void enter(const QString& wisint, const QString& equip, const QString& level,
               const QString& flat) {
        // The four fields are typed in tab order; flat is the mana from equipment, not a wisdom
        // figure.
        type(WindowId::Form1, "wisint", wisint);
        type(WindowId::Form1, "equip", equip);
        type(WindowId::Form1, "level", level);
        type(WindowId::Form1, "manaequip", flat);
    }

    // Base, added, then "level:mana" for the five columns from left to right.
    QStringList shown() {
        // Before any calculation every label is empty, which gives "", "" and five ":" entries.
        QStringList out{text(WindowId::Form1, "lblShowBaseMana"),
                        text(WindowId::Form1, "lblShowAddMana")};
        for (int i = 0; i < 5; ++i)
            out << text(WindowId::Form1, kLevels[i]) + ":" + text(WindowId::Form1, kManas[i]);
        return out;
    }
};

TEST_F(ManaWindow, ControlsAtTheirPlaces) {
    auto* frame = control<QGroupBox>(WindowId::Form1, "frmMana");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->title(), "Mana");
    // twipsRect turns the design's twips into the rectangle the widget must have, so placements
    // are checked in the design's units.
    EXPECT_EQ(frame->geometry(), twipsRect(120, 120, 3735, 4095));
    const struct {
        const char* name;
        const char* caption; // nullptr: not a caption
        int left, top, width, height;
    } layout[] = {
        {"Label5", "Class", 120, 360, 1095, 255},
        {"cboClass", nullptr, 1680, 240, 1695, 315},
        {"Label1", "Base Wisdom or Intelligence", 120, 720, 2175, 255},
        {"wisint", nullptr, 2640, 720, 615, 285},
        {"Label12", "Wis or Int gained from Equipment", 120, 1080, 2415, 255},
        {"equip", nullptr, 2640, 1080, 615, 285},
        {"Label2", "Current Level", 120, 1440, 1335, 255},
        {"level", nullptr, 2640, 1440, 615, 285},
        {"Label4", "+Mana from Equipment", 120, 1800, 1935, 255},
        {"manaequip", nullptr, 2640, 1800, 615, 285},
        {"Label3", "Base Mana", 120, 2520, 855, 255},
        {"lblShowBaseMana", nullptr, 2640, 2520, 615, 255},
        {"Label13", "Mana added by Equipment", 120, 2880, 2415, 375},
        {"lblShowAddMana", nullptr, 2640, 2880, 615, 255},
        {"Label14", "Total Mana at Level:", 1080, 3240, 1695, 255},
        {"lblLevel3", nullptr, 240, 3480, 375, 255},
        {"lblLevel4", nullptr, 960, 3480, 375, 255},
        {"lblLevel", nullptr, 1680, 3480, 375, 255},
        {"lblLevel1", nullptr, 2400, 3480, 375, 255},
        {"lblLevel2", nullptr, 3120, 3480, 375, 255},
        {"lblManaLevel3", nullptr, 120, 3720, 615, 255},
        {"lblManaLevel4", nullptr, 840, 3720, 615, 255},
        {"lblManaLevel", nullptr, 1560, 3720, 615, 255},
        {"lblManaLevel1", nullptr, 2280, 3720, 615, 255},
        {"lblManaLevel2", nullptr, 3000, 3720, 615, 255},
    };
    for (const auto& c : layout) {
        SCOPED_TRACE(c.name);
        // Every control must be a direct child of the frame, so its rectangle is relative to the
        // frame, not to the window.
        QWidget* w = control(WindowId::Form1, c.name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->parentWidget(), frame);
        EXPECT_EQ(w->geometry(), twipsRect(c.left, c.top, c.width, c.height));
        if (auto* label = qobject_cast<QLabel*>(w)) {
            // A null caption marks a result label, which must be empty until a calculation.
            EXPECT_EQ(label->text(), c.caption ? c.caption : "");
            // Captions fit their boxes in the window's font.
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
            // Only the result labels (lblShow* and lblManaLevel*) have a frame; the lblLevel*
            // labels above them and the captions have none.
            const bool result =
                QString(c.name).startsWith("lblShow") || QString(c.name).startsWith("lblManaLevel");
            EXPECT_EQ(label->frameShape() != QFrame::NoFrame, result);
        } else if (auto* field = qobject_cast<QLineEdit*>(w)) {
            EXPECT_EQ(field->text(), "");
        }
    }
    auto* button = control<QPushButton>(WindowId::Form1, "Command1");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "Calculate");
    EXPECT_EQ(button->geometry(), twipsRect(960, 2160, 1575, 255));
    EXPECT_LE(button->fontMetrics().horizontalAdvance("Calculate"), button->width());
}

TEST_F(ManaWindow, ClassListIsPickOnlyInItsOrderWithNothingPicked) {
    QComboBox* list = classList();
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->isEditable());
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    EXPECT_EQ(items, (QStringList{"Cleric", "Druid", "Enchanter", "Magician", "Necromancer",
                                  "Paladin", "Ranger", "Shadow Knight", "Shaman", "Wizard"}));
    // At opening no class is current, so a calculation without picking one is refused (see
    // NoClassPickedOnlyTheMessage).
    EXPECT_EQ(list->currentText(), "");
    EXPECT_LE(list->sizeHint().width(), list->width()); // "Shadow Knight" shows whole
}

TEST_F(ManaWindow, TabOrder) {
    ASSERT_NE(classList(), nullptr);
    classList()->setFocus();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QStringList order{QApplication::focusWidget()->objectName()};
    // Five Tabs from the class list visit the other five controls once each, ending on the
    // Calculate button.
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        order << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(order,
              (QStringList{"cboClass", "wisint", "equip", "level", "manaequip", "Command1"}));
}

TEST_F(ManaWindow, CalculatesThroughTheControls) {
    pick("Cleric");
    enter("150", "50", "50", "200");
    click(WindowId::Form1, "Command1");
    // Columns show the typed level with two below and two above. For Cleric, mana rises 32 per
    // level: 2236, 2268, 2300, 2332, 2364 around level 50.
    EXPECT_EQ(shown(),
              (QStringList{"1600", "700", "48:2236", "49:2268", "50:2300", "51:2332", "52:2364"}));

    // A second press overwrites every label; the neighbours stay unrounded.
    pick("Wizard");
    enter("103", "7", "20", "0");
    click(WindowId::Form1, "Command1");
    // For Wizard the step is 22.6 per level, so the neighbours show 434.8 and 457.4 while the
    // typed level's own 480 is whole.
    EXPECT_EQ(shown(),
              (QStringList{"452", "28", "18:434.8", "19:457.4", "20:480", "21:502.6", "22:525.2"}));

    // The current level's label shows the level as typed.
    pick("Paladin");
    // A level typed as "050" is shown as typed in the middle column, while its neighbours 48, 49,
    // 51, 52 are worked out from its value.
    enter("150", "50", "050", "200");
    click(WindowId::Form1, "Command1");
    EXPECT_EQ(shown(),
              (QStringList{"1344", "620", "48:1900", "49:1932", "050:1964", "51:1996", "52:2028"}));
    expectNoMessages();
}

TEST_F(ManaWindow, EnterInAFieldCalculatesNothing) {
    auto* button = control<QPushButton>(WindowId::Form1, "Command1");
    ASSERT_NE(button, nullptr);
    // Command1 is neither default nor auto-default, so Return in a field has no button to press
    // and the base mana stays empty.
    EXPECT_FALSE(button->isDefault());
    EXPECT_FALSE(button->autoDefault());
    pick("Cleric");
    enter("150", "50", "50", "200");
    QTest::keyClick(control(WindowId::Form1, "manaequip"), Qt::Key_Return);
    EXPECT_EQ(text(WindowId::Form1, "lblShowBaseMana"), "");
}

TEST_F(ManaWindow, RefusalsShowOopsAndLeaveTheLabels) {
    pick("Cleric");
    enter("150", "50", "50", "200");
    click(WindowId::Form1, "Command1");
    // The labels from a good Cleric calculation are kept so each refusal can be shown to leave
    // them untouched.
    const QStringList before = shown();

    const struct {
        const char* field;
        const char* text;
        const char* message;
    } cases[] = {
        {"wisint", "", "Please enter values for all inputs and choose your class from list."},
        {"equip", "", "Please enter values for all inputs and choose your class from list."},
        {"level", "", "Please enter values for all inputs and choose your class from list."},
        {"manaequip", "", "Please enter values for all inputs and choose your class from list."},
        {"wisint", "lots", "Base Wisdom or Intelligence must be a number."},
        {"equip", "7x", "Wis or Int gained from Equipment must be a number."},
        {"level", "50abc", "Current Level must be a number."},
        {"wisint", "1000000",
         "Base Mana is out of range: it must come to between -32768 and 32767. Please check "
         "Base Wisdom or Intelligence and Current Level."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field + std::string(" '") + c.text + "'");
        // Each case starts from the good inputs and spoils one field, so exactly one fault causes
        // each message.
        enter("150", "50", "50", "200");
        type(WindowId::Form1, c.field, c.text);
        // No message may be pending before the press, so the one taken after it comes from this
        // press.
        expectNoMessages();
        click(WindowId::Form1, "Command1");
        const RecordedMessage refused = takeMessage();
        EXPECT_EQ(refused.text, c.message);
        EXPECT_EQ(refused.title, "OOPS!");
        EXPECT_EQ(shown(), before);
        EXPECT_EQ(text(WindowId::Form1, c.field), c.text); // the inputs keep their texts
    }
}

TEST_F(ManaWindow, NoClassPickedOnlyTheMessage) {
    enter("150", "50", "50", "200");
    click(WindowId::Form1, "Command1");
    const RecordedMessage message = takeMessage();
    EXPECT_EQ(message.text, "Please enter values for all inputs and choose your class from list.");
    EXPECT_EQ(message.title, "OOPS!");
    // With no class picked the press gives only the message and writes no label.
    EXPECT_EQ(shown(), (QStringList{"", "", ":", ":", ":", ":", ":"}));
}

TEST_F(ManaWindow, ReopenedAfterClosingStartsEmpty) {
    pick("Ranger");
    enter("100", "10", "5", "0");
    click(WindowId::Form1, "Command1");
    // Ranger with these inputs gives a negative base mana, -66, which is shown, not refused.
    ASSERT_EQ(text(WindowId::Form1, "lblShowBaseMana"), "-66");
    ASSERT_NE(window(WindowId::Form1), nullptr);
    window(WindowId::Form1)->close(); // title-bar close button
    // settle lets the close take effect before the window is asked for again through the menu.
    settle();
    choose(WindowId::FrmWeapon, "ManaCalculator");
    ASSERT_NE(classList(), nullptr);
    EXPECT_EQ(classList()->currentText(), "");
    EXPECT_EQ(text(WindowId::Form1, "wisint"), "");
    EXPECT_EQ(shown(), (QStringList{"", "", ":", ":", ":", ":", ":"}));
}

} // namespace
