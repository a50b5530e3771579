/*
 * Exercises the weapon window's three slots through the shared UI fixture: each slot's group box
 * and layout, the tab order, and the per-slot button that turns a damage and a delay into three
 * figure labels or refuses with a message box. Typing goes through real key events and clicks go
 * through the window system. Each test must take every message box it causes, because teardown
 * fails on any left over.
 */
#include "ui_fixture.h"

#include "ui/calculator/frm_weapon.h"

#include <QComboBox>
#include <QGroupBox>

using namespace zarn::ui;
using zarn::testing::UiTest;

namespace {

using SlotsTest = UiTest;

// The slot buttons, indexed by slot 0 to 2. Their names do not follow the slot number, so tests
// index this table instead of building a name.
const char* const kButtons[] = {"Command2", "Command6", "Command8"};

TEST_F(SlotsTest, ControlsStandAtTheirDesignedPlaces) {
    const char* captions[] = {"2 Handed", "1 Handed (Right Hand)", "1 Handed (Left Hand)"};
    // The frames stand 200 pixels apart: slot i's frame starts at x = 8 + 200 × i.
    const int lefts[] = {8, 208, 408};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Frames carry the slot index in parentheses, while the combo and figure labels inside
        // them are numbered i + 1.
        auto* frame = control<QGroupBox>(WindowId::FrmWeapon, QString("Frame2(%1)").arg(i));
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->title(), captions[i]);
        EXPECT_EQ(frame->geometry(), QRect(lefts[i], 8, 185, 185));
        const struct {
            QString name;
            QRect place;
        } places[] = {
            {QString("DBCombo%1").arg(i + 1), QRect(8, 16, 169, 21)},
            {kButtons[i], QRect(16, 40, 153, 17)},
            {QString("wepdamage(%1)").arg(i), QRect(120, 64, 49, 19)},
            {QString("wepdelay(%1)").arg(i), QRect(120, 88, 49, 19)},
            {QString("lblMaxDamage%1").arg(i + 1), QRect(120, 112, 49, 17)},
            {QString("lblDelaySecond%1").arg(i + 1), QRect(120, 136, 49, 17)},
            {QString("lblDelayPerSecond%1").arg(i + 1), QRect(120, 160, 49, 17)},
            {QString("Label4(%1)").arg(i), QRect(8, 64, 105, 17)},
            {QString("Label8(%1)").arg(i), QRect(8, 160, 105, 17)},
        };
        // Children are looked up under this slot's frame, so a control placed in another slot's
        // frame fails here even when its geometry matches.
        for (const auto& p : places) {
            QWidget* w = frame->findChild<QWidget*>(p.name);
            ASSERT_NE(w, nullptr) << p.name.toStdString();
            EXPECT_EQ(w->geometry(), p.place) << p.name.toStdString();
        }
        // The figures start empty until the slot's button is pressed.
        EXPECT_EQ(text(WindowId::FrmWeapon, QString("lblMaxDamage%1").arg(i + 1)), "");
    }
}

TEST_F(SlotsTest, FocusMovesSlotBySlot) {
    QWidget* w = control(WindowId::FrmWeapon, "DBCombo1");
    ASSERT_NE(w, nullptr);
    QStringList order;
    // Twelve steps cover the four stops of each of the three slots.
    for (int k = 0; k < 12; ++k) {
        order << w->objectName();
        w = w->nextInFocusChain();
        // Skips widgets that pass focus to a proxy, take no tab focus or have no object name, so
        // only named tab stops are counted.
        while (w->focusProxy() || !(w->focusPolicy() & Qt::TabFocus) || w->objectName().isEmpty())
            w = w->nextInFocusChain();
    }
    EXPECT_EQ(order, QStringList({"DBCombo1", "wepdamage(0)", "wepdelay(0)", "Command2", "DBCombo2",
                                  "wepdamage(1)", "wepdelay(1)", "Command6", "DBCombo3",
                                  "wepdamage(2)", "wepdelay(2)", "Command8"}));
}

TEST_F(SlotsTest, ManualInputThroughTheButtons) {
    const struct {
        const char* damage;
        const char* delay;
        // The figures are max damage, delay in seconds and damage per second. Every case fits max
        // = 2 × damage + 1, seconds = delay / 10 and per second = max / seconds. For example, 12
        // and 36 give 25, 3.6 and 25 / 3.6 shown to 15 significant digits.
        const char* figures[3];
    } cases[] = {
        {"10", "30", {"21", "3", "7"}},
        {"12", "36", {"25", "3.6", "6.94444444444444"}},
        {"1.5", "25", {"4", "2.5", "1.6"}},
    };
    for (const auto& c : cases) {
        for (int i = 0; i < 3; ++i) {
            // Every slot gets the same case, so all three buttons must compute alike.
            type(WindowId::FrmWeapon, QString("wepdamage(%1)").arg(i), c.damage);
            type(WindowId::FrmWeapon, QString("wepdelay(%1)").arg(i), c.delay);
            click(WindowId::FrmWeapon, kButtons[i]);
            EXPECT_EQ(text(WindowId::FrmWeapon, QString("lblMaxDamage%1").arg(i + 1)),
                      c.figures[0]);
            EXPECT_EQ(text(WindowId::FrmWeapon, QString("lblDelaySecond%1").arg(i + 1)),
                      c.figures[1]);
            EXPECT_EQ(text(WindowId::FrmWeapon, QString("lblDelayPerSecond%1").arg(i + 1)),
                      c.figures[2]);
        }
    }
    expectNoMessages();
}

TEST_F(SlotsTest, EachButtonChecksOnlyItsOwnSlot) {
    type(WindowId::FrmWeapon, "wepdamage(1)", "20");
    type(WindowId::FrmWeapon, "wepdelay(1)", "40");
    click(WindowId::FrmWeapon, "Command6"); // slot 0 is empty: irrelevant
    // 20 and 40 give 41, 4 and 41 / 4 = 10.25.
    EXPECT_EQ(text(WindowId::FrmWeapon, "lblDelayPerSecond2"), "10.25");
    expectNoMessages();

    type(WindowId::FrmWeapon, "wepdamage(0)", "10");
    type(WindowId::FrmWeapon, "wepdelay(0)", "30");
    // Slot 1 is made non-numeric while slot 0 is now complete.
    type(WindowId::FrmWeapon, "wepdamage(1)", "abc");
    click(WindowId::FrmWeapon, "Command6");
    click(WindowId::FrmWeapon, "Command2");
    click(WindowId::FrmWeapon, "Command8");
    // The boxes come in click order: slot 1's non-numeric refusal, then slot 2's empty-field
    // refusal. Slot 0's press between them succeeds without a message.
    const std::vector<RecordedMessage> shown = takeMessages();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "Please enter numeric values for weapon Damage and Delay");
    EXPECT_EQ(shown[0].title, "OOPS!");
    EXPECT_EQ(shown[1].text, "Please enter values for weapon Damage and Delay");
    EXPECT_EQ(shown[1].title, "OOPS!");
    EXPECT_EQ(text(WindowId::FrmWeapon, "lblMaxDamage2"), "41"); // unchanged by the refusal
    EXPECT_EQ(text(WindowId::FrmWeapon, "lblMaxDamage1"), "21");
    // Slot 2 was refused with nothing computed.
    EXPECT_EQ(text(WindowId::FrmWeapon, "lblMaxDamage3"), "");
}

// A delay of '-0' shows as '-0', as printf's %.15G writes negative zero.
TEST_F(SlotsTest, DelayOfZeroIsReportedAndTheProgramGoesOn) {
    // Both spellings of zero must be refused alike.
    for (const char* delay : {"0", "-0"}) {
        type(WindowId::FrmWeapon, "wepdamage(2)", "10");
        type(WindowId::FrmWeapon, "wepdelay(2)", delay);
        click(WindowId::FrmWeapon, "Command8");
        const RecordedMessage shown = takeMessage();
        EXPECT_EQ(shown.title, "OOPS!") << delay;
        EXPECT_TRUE(shown.text.contains("must not be 0")) << shown.text.toStdString();
        // Max damage (2 × 10 + 1) and the delay in seconds (0 / 10, keeping the sign) are still
        // written. Only the per-second division is refused, and its label stays empty.
        EXPECT_EQ(text(WindowId::FrmWeapon, "lblMaxDamage3"), "21");
        EXPECT_EQ(text(WindowId::FrmWeapon, "lblDelaySecond3"), delay);
        EXPECT_EQ(text(WindowId::FrmWeapon, "lblDelayPerSecond3"), "");
    }
    // endCount_ counts the program's end callback set in start(), so zero means the refused
    // division did not end the program.
    EXPECT_EQ(endCount_, 0);
}

TEST_F(SlotsTest, SelectionPathFiguresSkipFailingSteps) {
    auto* main = static_cast<FrmWeapon*>(window(WindowId::FrmWeapon));
    ASSERT_NE(main, nullptr);
    type(WindowId::FrmWeapon, "wepdelay(1)", "30");
    // The window's recalculation is called directly, with the damage left empty.
    main->recalculateSlotFigures(1);
    EXPECT_EQ(text(WindowId::FrmWeapon, "lblMaxDamage2"), "");
    EXPECT_EQ(text(WindowId::FrmWeapon, "lblDelaySecond2"), "3");
    // On this path the per-second figure comes out 0 instead of being refused, and no message box
    // appears.
    EXPECT_EQ(text(WindowId::FrmWeapon, "lblDelayPerSecond2"), "0");
    expectNoMessages();
}

} // namespace
