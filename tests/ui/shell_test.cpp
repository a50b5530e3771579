/*
 * Tests of the shell that owns the program's windows: which window is open at start, the menu
 * bars, window frames and sizes, one instance per window, closing and ending, modal windows,
 * activation counting and messages. Each test runs on a fresh shell from the UiTest fixture and
 * drives it the way a user would, through menu choices, clicks and typing. Results are read back
 * as open state, visibility, activation counts of the main window and endCount_, the number of
 * times the program has ended. Activation counts matter because a return to the main window is
 * what a reload hangs on, so each test pins down which comings and goings count.
 */
#include "ui_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>

using namespace zarn::ui;
using zarn::testing::UiTest;

namespace {

// Flattens a window's menu bar into one string per menu ("objectName=text") followed by its items
// indented two spaces, with " [check]" on checkable items, so a whole layout compares as a single
// vector; a window without a menu bar gives an empty vector.
std::vector<QString> menuLayout(QWidget* window) {
    std::vector<QString> out;
    auto* bar = window->findChild<QMenuBar*>();
    if (!bar) return out;
    for (QAction* menuAction : bar->actions()) {
        // Dereferences menu() without a check, so every top-level action of the bar must carry a
        // menu.
        out.push_back(menuAction->menu()->objectName() + "=" + menuAction->text());
        for (QAction* item : menuAction->menu()->actions())
            out.push_back("  " + item->objectName() + "=" + item->text() +
                          (item->isCheckable() ? " [check]" : ""));
    }
    return out;
}

using ShellTest = UiTest;

// Of every window id, only the main window is open at start, and that start already counts as its
// first activation, so later tests measure activations relative to 1.
TEST_F(ShellTest, StartsWithTheMainWindowAloneAndActive) {
    for (int i = 0; i < kWindowCount; ++i) {
        const auto id = static_cast<WindowId>(i);
        EXPECT_EQ(shell().isOpen(id), id == WindowId::FrmWeapon) << windowName(id).toStdString();
    }
    ShellWindow* main = window(WindowId::FrmWeapon);
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->objectName(), "FrmWeapon");
    EXPECT_EQ(main->windowTitle(), "Weapon Damage Calculator");
    EXPECT_EQ(shell().activationCount(WindowId::FrmWeapon), 1);
    ASSERT_NE(menuItem(WindowId::FrmWeapon, "history"), nullptr);
    EXPECT_FALSE(menuItem(WindowId::FrmWeapon, "history")->isChecked());
    ASSERT_NE(menuItem(WindowId::FrmWeapon, "export"), nullptr);
    EXPECT_FALSE(menuItem(WindowId::FrmWeapon, "export")->isChecked());
}

// Items are matched by object name and caption together, in menu order, so a renamed object or a
// reordered item fails here even when the caption looks right.
TEST_F(ShellTest, MenuBarsAsDesigned) {
    const std::vector<QString> mainMenus = {
        "File=File",
        "  Close=Exit",
        "Windows=Windows",
        "  ManaCalculator=Mana Calculator",
        "  WeaponDamageCalculator=Weapon Damage Calculator",
        "  wepstats=Weapon Stats",
        "  mnuWeaponOdds=Weapon Odds", // ours, after the designed items
        "options=Options",
        "  history=Show Weapon Damage History [check]",
        "  export=Export Weapon Damage History to File [check]",
        "About=About",
        "  AboutZARN=About ZARN",
        "  notes=Notes",
    };
    EXPECT_EQ(menuLayout(window(WindowId::FrmWeapon)), mainMenus);

    // Choosing the item creates the mana window, whose smaller menu bar is then read.
    choose(WindowId::FrmWeapon, "ManaCalculator");
    const std::vector<QString> manaMenus = {
        "File=File",
        "  Close=Close",
        "Windows=Windows",
        "  ManaCalculator=Mana Calculator",
        "  WeaponDamageCalculator=Weapon Damage Calculator",
        "About=About",
        "  AbputZARN=About ZARN",
    };
    EXPECT_EQ(menuLayout(window(WindowId::Form1)), manaMenus);
    ASSERT_NE(window(WindowId::FrmWeapon), nullptr);
    // The designed items have no keys; Weapon Odds, ours, has one.
    for (QAction* a : window(WindowId::FrmWeapon)->findChildren<QAction*>()) {
        EXPECT_TRUE(a->isEnabled());
        EXPECT_EQ(a->shortcut().isEmpty(), a->objectName() != "mnuWeaponOdds")
            << a->objectName().toStdString();
    }
}

// The results windows are created hidden with get() first, so the test can see history mode
// discard the short one and keep the full one.
TEST_F(ShellTest, CheckMarksChangeOnlyThroughTheirHandlers) {
    QAction* history = menuItem(WindowId::FrmWeapon, "history");
    ASSERT_NE(history, nullptr);
    QAction* exportItem = menuItem(WindowId::FrmWeapon, "export");
    ASSERT_NE(exportItem, nullptr);
    // Entering history mode discards the short results window, leaving it the full one.
    shell().get(WindowId::frmShortWeaponDamageResults);
    shell().get(WindowId::FrmDamageResults);
    choose(WindowId::FrmWeapon, "history");
    EXPECT_TRUE(history->isChecked());
    EXPECT_FALSE(shell().isOpen(WindowId::frmShortWeaponDamageResults));
    EXPECT_TRUE(shell().isOpen(WindowId::FrmDamageResults));
    // Turning history off closes the full results window too.
    choose(WindowId::FrmWeapon, "history");
    EXPECT_FALSE(history->isChecked());
    EXPECT_FALSE(shell().isOpen(WindowId::FrmDamageResults));

    // Export toggles on its own; history stays unchecked while export is checked.
    choose(WindowId::FrmWeapon, "export");
    EXPECT_TRUE(exportItem->isChecked());
    EXPECT_FALSE(history->isChecked());
    choose(WindowId::FrmWeapon, "export");
    EXPECT_FALSE(exportItem->isChecked());
}

// Width and height are the client area's, not the frame's; fixed means minimum and maximum size
// are equal, and dialog means the window type is Qt::Dialog.
TEST_F(ShellTest, WindowsHaveTheirDesignedFramesAndClientSizes) {
    const struct {
        WindowId id;
        const char* caption;
        int width, height;
        bool fixed;
        bool minMax;
        bool dialog;
    } designs[] = {
        {WindowId::FrmWeapon, "Weapon Damage Calculator", 598, 280, true, false, false},
        {WindowId::Form1, "Mana Calculator", 266, 293, true, false, false},
        {WindowId::frmWepInfo1, "Weapon Information", 378, 219, false, true, false},
        {WindowId::Form2, "Weapon Damage Calculator Notes", 512, 105, true, false, false},
        {WindowId::FrmDamageResults, "Weapon Damage Results", 522, 361, true, false, false},
        {WindowId::frmShortWeaponDamageResults, "Short Weapon Damage Results", 439, 131, true,
         false, false},
        {WindowId::frmAbout, "About ZARN", 382, 183, true, false, true},
    };
    // Every window is made with get(), so only the main window is expected to be visible.
    for (const auto& d : designs) {
        ShellWindow* w = shell().get(d.id);
        SCOPED_TRACE(windowName(d.id).toStdString());
        EXPECT_EQ(w->windowTitle(), d.caption);
        EXPECT_EQ(w->client()->size(), QSize(d.width, d.height));
        w->adjustSize();
        EXPECT_EQ(w->minimumSize() == w->maximumSize(), d.fixed);
        const Qt::WindowFlags flags = w->windowFlags();
        EXPECT_EQ(flags.testFlag(Qt::WindowMinimizeButtonHint), d.minMax);
        EXPECT_EQ(flags.testFlag(Qt::WindowMaximizeButtonHint), d.minMax);
        EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
        EXPECT_EQ(w->windowType() == Qt::Dialog, d.dialog);
        EXPECT_EQ(w->isVisible(), d.id == WindowId::FrmWeapon); // get() creates hidden
    }
    // The menu bar sits above the client area, not inside it.
    ShellWindow* main = window(WindowId::FrmWeapon);
    ASSERT_NE(main, nullptr);
    // The menu bar makes the main window taller than its client.
    EXPECT_GT(main->height(), main->client()->height());
}

// A property set on the mana window survives choosing it again from either window, proving the
// same object is re-shown rather than rebuilt.
TEST_F(ShellTest, OneInstancePerWindowAndShowingAgainKeepsContents) {
    choose(WindowId::FrmWeapon, "ManaCalculator");
    ShellWindow* mana = window(WindowId::Form1);
    ASSERT_NE(mana, nullptr);
    EXPECT_TRUE(mana->isVisible());
    mana->setProperty("marker", 7);
    choose(WindowId::FrmWeapon, "ManaCalculator");
    choose(WindowId::Form1, "ManaCalculator");
    EXPECT_EQ(window(WindowId::Form1), mana);
    EXPECT_EQ(mana->property("marker").toInt(), 7);
    // Counts top-level widgets named Form1 to rule out a second hidden instance.
    int named = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        named += w->objectName() == "Form1";
    EXPECT_EQ(named, 1);
    choose(WindowId::Form1, "WeaponDamageCalculator");
    choose(WindowId::FrmWeapon, "wepstats");
    ASSERT_NE(window(WindowId::frmWepInfo1), nullptr);
    EXPECT_TRUE(window(WindowId::frmWepInfo1)->isVisible());
}

// The calculation result is asserted first so that the later empty label shows a rebuilt window,
// not one that never calculated.
TEST_F(ShellTest, CloseDiscardsAndReopeningStartsFromTheDesign) {
    type(WindowId::FrmWeapon, "wepdamage(0)", "10");
    type(WindowId::FrmWeapon, "wepdelay(0)", "30");
    click(WindowId::FrmWeapon, "Command2");
    ASSERT_EQ(text(WindowId::FrmWeapon, "lblMaxDamage1"), "21");

    choose(WindowId::FrmWeapon, "ManaCalculator");
    ASSERT_NE(window(WindowId::FrmWeapon), nullptr);
    window(WindowId::FrmWeapon)->close(); // title-bar close button
    settle();
    EXPECT_FALSE(shell().isOpen(WindowId::FrmWeapon));
    // Closing the main window while the mana window is visible closes only that window; the
    // program keeps running.
    EXPECT_EQ(endCount_, 0); // the mana window is still visible

    // Reopening from the mana window yields the designed, empty fields.
    choose(WindowId::Form1, "WeaponDamageCalculator");
    EXPECT_EQ(text(WindowId::FrmWeapon, "wepdamage(0)"), "");
    EXPECT_EQ(text(WindowId::FrmWeapon, "lblMaxDamage1"), "");

    // Closing a window that is not open does nothing.
    shell().close(WindowId::frmWepInfo1);
    EXPECT_EQ(endCount_, 0);
}

// get() on a closed window creates it hidden and returns the same object on later calls, so
// content written into it before it is shown is still there after show().
TEST_F(ShellTest, WritingIntoAClosedWindowCreatesItHidden) {
    auto* results = shell().get(WindowId::FrmDamageResults);
    auto* label = new QLabel(results->client());
    label->setObjectName("probe");
    label->setText("kept");
    EXPECT_FALSE(results->isVisible());
    EXPECT_EQ(shell().get(WindowId::FrmDamageResults), results);
    shell().show(WindowId::FrmDamageResults);
    EXPECT_TRUE(results->isVisible());
    ASSERT_NE(control<QLabel>(WindowId::FrmDamageResults, "probe"), nullptr);
    EXPECT_EQ(control<QLabel>(WindowId::FrmDamageResults, "probe")->text(), "kept");
}

// whileModal runs its body while the given window is up modally, which is why the checks sit
// inside it and choose() only returns after the window closes.
TEST_F(ShellTest, AboutAndNotesAreModal) {
    type(WindowId::FrmWeapon, "wepdamage(0)", "10");
    type(WindowId::FrmWeapon, "wepdelay(0)", "30");
    bool checked = false;
    whileModal(WindowId::Form2, [&] {
        ShellWindow* notes = window(WindowId::Form2);
        ASSERT_NE(notes, nullptr);
        EXPECT_TRUE(notes->isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), notes);
        EXPECT_EQ(shell().activeWindow(), WindowId::Form2);
        // Clicks on the main window do nothing while the notes are up.
        click(WindowId::FrmWeapon, "Command2");
        EXPECT_EQ(text(WindowId::FrmWeapon, "lblMaxDamage1"), "");
        ASSERT_NE(control<QLabel>(WindowId::Form2, "lbl1"), nullptr);
        const QString notesText = control<QLabel>(WindowId::Form2, "lbl1")->text();
        EXPECT_TRUE(
            notesText.endsWith("You can use this to \"average\" the maximum damage you can do."));
        click(WindowId::Form2, "Command1"); // OK
        EXPECT_FALSE(shell().isOpen(WindowId::Form2));
        checked = true;
    });
    const int before = shell().activationCount(WindowId::FrmWeapon);
    choose(WindowId::FrmWeapon, "notes"); // returns when the window has closed
    EXPECT_TRUE(checked);
    EXPECT_FALSE(shell().isOpen(WindowId::Form2));
    EXPECT_EQ(shell().activeWindow(), WindowId::FrmWeapon);
    // Closing the modal notes counts as one new activation of the main window.
    EXPECT_EQ(shell().activationCount(WindowId::FrmWeapon), before + 1);

    checked = false;
    whileModal(WindowId::frmAbout, [&] {
        EXPECT_EQ(QApplication::activeModalWidget(), window(WindowId::frmAbout));
        ASSERT_NE(window(WindowId::frmAbout), nullptr);
        EXPECT_EQ(window(WindowId::frmAbout)->windowTitle(), "About ZARN");
        checked = true;
    });
    choose(WindowId::FrmWeapon, "AboutZARN");
    EXPECT_TRUE(checked);
    // The About window's close adds a second activation, and no modal widget is left behind.
    EXPECT_EQ(shell().activationCount(WindowId::FrmWeapon), before + 2);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Opened from the mana window, About returns focus there and adds no activation to the main
// window.
TEST_F(ShellTest, AboutFromTheManaWindowReturnsToTheManaWindow) {
    choose(WindowId::FrmWeapon, "ManaCalculator");
    const int mainBefore = shell().activationCount(WindowId::FrmWeapon);
    whileModal(WindowId::frmAbout, [] {});
    choose(WindowId::Form1, "AbputZARN");
    EXPECT_EQ(shell().activeWindow(), WindowId::Form1);
    EXPECT_EQ(shell().activationCount(WindowId::FrmWeapon), mainBefore);
}

// Records every Shell::activated signal to check which window changes count as activations.
TEST_F(ShellTest, ActivationIsAProgramLevelEvent) {
    std::vector<WindowId> seen;
    QObject::connect(&shell(), &Shell::activated, [&](WindowId id) { seen.push_back(id); });
    ShellWindow* main = window(WindowId::FrmWeapon);
    ASSERT_NE(main, nullptr);

    // To the mana window and back by the window system's focus, as a click would.
    choose(WindowId::FrmWeapon, "ManaCalculator");
    main->activateWindow();
    settle();
    // The start activation is not in seen because the connection is made afterwards, yet it is in
    // the count of 2.
    EXPECT_EQ(seen, (std::vector<WindowId>{WindowId::Form1, WindowId::FrmWeapon}));
    EXPECT_EQ(shell().activationCount(WindowId::FrmWeapon), 2);

    // A real message box coming and going is no activation.
    QTimer::singleShot(0, [] {
        if (QWidget* box = QApplication::activeModalWidget()) box->close();
    });
    QMessageBox box(QMessageBox::NoIcon, "OOPS!", "x", QMessageBox::Ok, main);
    box.exec();
    main->activateWindow();
    settle();
    // Neither the message box nor the return from it changes the count.
    EXPECT_EQ(shell().activationCount(WindowId::FrmWeapon), 2);

    // Leaving for a window that is not the program's and coming back is none either.
    {
        // A bare QWindow outside the shell's windows takes focus and is destroyed at the end of
        // the block.
        QWindow other;
        other.show();
        other.requestActivate();
        settle();
        main->activateWindow();
        settle();
    }
    EXPECT_EQ(shell().activationCount(WindowId::FrmWeapon), 2);

    // Showing the main window while it is active changes nothing.
    choose(WindowId::FrmWeapon, "WeaponDamageCalculator");
    EXPECT_EQ(shell().activationCount(WindowId::FrmWeapon), 2);
}

// Opens a mix of visible and hidden windows, then records each windowClosed signal while Exit
// runs.
TEST_F(ShellTest, ExitClosesEveryWindowInItsOrder) {
    choose(WindowId::FrmWeapon, "wepstats");
    choose(WindowId::FrmWeapon, "ManaCalculator");
    shell().get(WindowId::FrmDamageResults); // hidden
    shell().show(WindowId::frmShortWeaponDamageResults);
    std::vector<WindowId> closed;
    QObject::connect(&shell(), &Shell::windowClosed, [&](WindowId id) { closed.push_back(id); });
    choose(WindowId::FrmWeapon, "Close");
    // The close order differs from the order of opening: mana and the results windows go before
    // the main window, and window stats last.
    EXPECT_EQ(closed, (std::vector<WindowId>{WindowId::Form1, WindowId::FrmDamageResults,
                                             WindowId::frmShortWeaponDamageResults,
                                             WindowId::FrmWeapon, WindowId::frmWepInfo1}));
    // Exit ends the program exactly once and leaves no window open.
    EXPECT_EQ(endCount_, 1);
    EXPECT_TRUE(shell().ended());
    for (int i = 0; i < kWindowCount; ++i)
        EXPECT_FALSE(shell().isOpen(static_cast<WindowId>(i)));
}

// Closing the mana window from its own File menu ends the whole program at once, hiding every
// top-level widget.
TEST_F(ShellTest, ManaWindowCloseEndsAtOnce) {
    choose(WindowId::FrmWeapon, "wepstats");
    choose(WindowId::FrmWeapon, "ManaCalculator");
    shell().get(WindowId::FrmDamageResults);
    choose(WindowId::Form1, "Close");
    EXPECT_EQ(endCount_, 1);
    for (int i = 0; i < kWindowCount; ++i)
        EXPECT_FALSE(shell().isOpen(static_cast<WindowId>(i)));
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible());
}

// Hidden results windows do not keep the program alive; they are closed when the last visible
// window goes.
TEST_F(ShellTest, ClosingTheLastVisibleWindowEndsTheProgram) {
    // Hidden results windows alone must not keep the program running unseen.
    shell().get(WindowId::FrmDamageResults);
    shell().get(WindowId::frmShortWeaponDamageResults);
    ASSERT_NE(window(WindowId::FrmWeapon), nullptr);
    window(WindowId::FrmWeapon)->close();
    settle();
    EXPECT_EQ(endCount_, 1);
    EXPECT_FALSE(shell().isOpen(WindowId::FrmDamageResults));

    // With the mana window still up, the program ends when that one closes.
    stop();
    start();
    choose(WindowId::FrmWeapon, "ManaCalculator");
    ASSERT_NE(window(WindowId::FrmWeapon), nullptr);
    window(WindowId::FrmWeapon)->close();
    settle();
    EXPECT_EQ(endCount_, 1);
    ASSERT_NE(window(WindowId::Form1), nullptr);
    window(WindowId::Form1)->close();
    settle();
    EXPECT_EQ(endCount_, 2);
}

// A message without a title gets "ZARN", and text is kept verbatim, line breaks included;
// takeMessages() returns them in the order shown.
TEST_F(ShellTest, MessagesCarryTheirTitleOrTheApplicationTitle) {
    shell().showMessage("first\r\nsecond", "OOPS!");
    shell().showMessage("plain");
    const std::vector<RecordedMessage> shown = takeMessages();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].title, "OOPS!");
    EXPECT_EQ(shown[0].text, "first\r\nsecond");
    EXPECT_EQ(shown[1].title, "ZARN");
    EXPECT_EQ(shown[1].text, "plain");
}

} // namespace

namespace {

// Every window is created hidden with get() so its designed labels and buttons can be measured
// without showing it.
TEST_F(ShellTest, DesignCaptionsFitTheirBoxes) {
    for (int i = 0; i < kWindowCount; ++i) {
        const auto id = static_cast<WindowId>(i);
        ShellWindow* w = shell().get(id);
        for (QLabel* label : w->findChildren<QLabel*>()) {
            // Word-wrapped and empty labels are skipped, since only single-line text can overflow
            // its box.
            if (label->wordWrap() || label->text().isEmpty()) continue;
            // The ink must stay inside the box (the advance may overhang by a bearing).
            EXPECT_LT(zarn::testing::inkOf(label).right(), label->contentsRect().width())
                << windowName(id).toStdString() << ": " << label->text().toStdString();
        }
        for (QAbstractButton* button : w->findChildren<QAbstractButton*>()) {
            // Mnemonic markers are removed before measuring, since '&' is not drawn.
            const QString caption = QString(button->text()).remove('&');
            // The caption's advance must be strictly narrower than the button itself.
            EXPECT_LT(button->fontMetrics().horizontalAdvance(caption), button->width())
                << windowName(id).toStdString() << ": " << caption.toStdString();
        }
    }
}

} // namespace
