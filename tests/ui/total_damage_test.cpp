/*
 * Checks the lower part of the weapon window, where level, seconds and the double attack and dual
 * wield boxes feed one total-damage press, and the two results windows that press fills. One is
 * brief; the full one has a list that keeps one history line per successful press. The "history"
 * menu item toggles which of the two is shown. In brief mode the full window stays open but
 * hidden, so it keeps gathering lines until it is closed or the mode is switched off. The tests
 * cover layout against design coordinates, refusals that leave figures and history alone, the run
 * hook, and how counts and captions are written.
 */
#include "main_window_test.h"

#include "core/history_line.h"
#include "ui/calculator/frm_damage_results.h"
#include "ui/calculator/frm_short_weapon_damage_results.h"
#include "ui/calculator/frm_weapon.h"
#include "ui/calculator/total_damage_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

using namespace zarn::ui;

namespace {

// The refusal given for a missing or non-numeric level or seconds, and also when a slot's figures
// were never computed. Its two lines are joined with CR LF.
const QString kCheckMessage =
    "Please enter numeric values for your character's level and seconds to calculate for.\r\n"
    "Also make sure that you have selected weapons to calculate for and calculated their damage "
    "over time.";

// The nine result labels that both results windows share. The two ending in "hLabel" are captions
// that keep their text even after a refusal; the rest are figures.
const QString kResultLabels[] = {"lblDWPercent", "lblDAPercent", "lblNumDA2",
                                 "lblNumDA1",    "lblNumDW",     "lblAverage2h",
                                 "lbl2hLabel",   "lblAverage1h", "lbl1hLabel"};

class TotalDamageTest : public zarn::testing::MainWindowTest {
protected:
    // Both helpers require the window to be open in the shell, so a closed window is neither shown
    // nor hidden.
    bool shown(WindowId id) { return shell().isOpen(id) && window(id)->isVisible(); }
    bool hidden(WindowId id) { return shell().isOpen(id) && !window(id)->isVisible(); }
};

TEST_F(TotalDamageTest, LowerControlsStandAtTheirPlaces) {
    const struct {
        const char* name;
        QRect place; // pixels; labels and boxes may be wider where the font needs it
        const char* caption;
    } places[] = {
        {"Label1", QRect(16, 208, 97, 17), "Character's Level:"},
        {"txtLevel", QRect(128, 208, 49, 19), nullptr},
        {"Label2", QRect(16, 232, 97, 25), "Number of seconds to calculate for:"},
        {"txtSeconds", QRect(128, 240, 49, 19), nullptr},
        {"Frame1", QRect(208, 200, 185, 41), "2 Handed"},
        {"chkDA2h", QRect(16, 16, 153, 17), "Account for Double Attack"},
        {"Frame3", QRect(408, 200, 185, 65), "1 Handed"},
        {"chkDA1h", QRect(16, 16, 153, 17), "Account for Double Attack"},
        {"chkDW1h", QRect(16, 40, 153, 17), "Account for Duel Wield"},
        {"Command4", QRect(232, 248, 137, 25), "Calculate Total Damage"},
    };
    for (const auto& p : places) {
        SCOPED_TRACE(p.name);
        QWidget* w = control(WindowId::FrmWeapon, p.name);
        ASSERT_NE(w, nullptr);
        // Positions must match exactly, while sizes are bounded only from below.
        EXPECT_EQ(w->pos(), p.place.topLeft());
        EXPECT_GE(w->width(), p.place.width());
        EXPECT_GE(w->height(), p.place.height());
        if (auto* box = qobject_cast<QGroupBox*>(w)) {
            EXPECT_EQ(box->title(), p.caption);
        }
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            EXPECT_EQ(button->text(), p.caption);
        }
        if (auto* label = qobject_cast<QLabel*>(w)) {
            EXPECT_EQ(label->text(), p.caption);
        }
        if (auto* field = qobject_cast<QLineEdit*>(w)) {
            EXPECT_EQ(w->size(), p.place.size());
            // Filled at the first activation; the working folder has no Lastweps.txt.
            EXPECT_EQ(field->text(), "0");
        }
        if (auto* check = qobject_cast<QCheckBox*>(w)) {
            EXPECT_FALSE(check->isChecked());
            // A tick box may be widened, but not past the right edge of its frame.
            EXPECT_LE(w->geometry().right(), w->parentWidget()->width());
        }
    }
    auto* level = control<QLabel>(WindowId::FrmWeapon, "Label1");
    ASSERT_NE(level, nullptr);
    // Label1's one-line caption must fit its width and end left of its field.
    EXPECT_LE(level->fontMetrics().horizontalAdvance(level->text()), level->width());
    ASSERT_NE(control(WindowId::FrmWeapon, "txtLevel"), nullptr);
    EXPECT_LT(level->geometry().right(), control(WindowId::FrmWeapon, "txtLevel")->x());
    auto* seconds = control<QLabel>(WindowId::FrmWeapon, "Label2"); // two lines
    // heightForWidth gives the height that the wrapped caption needs at its current width.
    EXPECT_LE(seconds->heightForWidth(seconds->width()), seconds->height());
    ASSERT_NE(control(WindowId::FrmWeapon, "txtSeconds"), nullptr);
    EXPECT_LT(seconds->geometry().right(), control(WindowId::FrmWeapon, "txtSeconds")->x());
    for (const char* box : {"chkDA2h", "chkDA1h", "chkDW1h"}) {
        auto* check = control<QCheckBox>(WindowId::FrmWeapon, box);
        ASSERT_NE(check, nullptr);
        // The caption is measured against the area the style leaves beside the tick indicator, not
        // against the whole box.
        QStyleOptionButton option;
        option.initFrom(check);
        option.text = check->text();
        const QRect text =
            check->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, check);
        EXPECT_LE(check->fontMetrics().horizontalAdvance(check->text()), text.width()) << box;
    }
    ASSERT_NE(control(WindowId::FrmWeapon, "chkDA2h"), nullptr);
    // The tick boxes must sit inside their group boxes, not directly on the window.
    EXPECT_EQ(control(WindowId::FrmWeapon, "chkDA2h")->parentWidget()->objectName(), "Frame1");
    ASSERT_NE(control(WindowId::FrmWeapon, "chkDW1h"), nullptr);
    EXPECT_EQ(control(WindowId::FrmWeapon, "chkDW1h")->parentWidget()->objectName(), "Frame3");
}

// Two captions that the font only just fills keep their design width: the
// seconds caption wraps onto its two lines, the hit percentage's fits its one.
TEST_F(TotalDamageTest, TightCaptionsKeepTheirDesignWidth) {
    const struct {
        WindowId window;
        const char* name;
        QRect design; // pixels
        int lines;
    } captions[] = {
        {WindowId::FrmWeapon, "Label2", QRect(16, 232, 97, 25), 2},
        {WindowId::FrmDamageResults, "Label10", QRect(48, 112, 97, 17), 1},
        {WindowId::frmShortWeaponDamageResults, "Label10", QRect(8, 80, 97, 17), 1},
    };
    for (const auto& c : captions) {
        SCOPED_TRACE(windowName(c.window).toStdString() + " " + c.name);
        // Asked for first, since a results window need not be open before a press.
        shell().get(c.window);
        auto* label = control<QLabel>(c.window, c.name);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->pos(), c.design.topLeft());
        EXPECT_EQ(label->width(), c.design.width());
        // All of the text is drawn inside the design's box, on as many lines.
        const QRect ink = zarn::testing::inkOf(label);
        EXPECT_GE(ink.left(), 0);
        EXPECT_LT(ink.right(), c.design.width());
        EXPECT_LT(ink.bottom(), c.design.height());
        const int lineHeight = label->fontMetrics().lineSpacing();
        // With a line spacing of 15, a two-line caption must end on a row from 16 to 29, which
        // means it is drawn on exactly two lines.
        EXPECT_GT(ink.bottom(), (c.lines - 1) * lineHeight);
        EXPECT_LT(ink.bottom(), c.lines * lineHeight);
    }
}

// Every caption fits its label: the font may be wider than the design's.
// What counts is the ink: a colon's advance leaves a pixel after it.
void expectCaptionsFit(QWidget* window) {
    for (QLabel* label : window->findChildren<QLabel*>()) {
        // Wrapped labels are skipped because they are allowed to grow downward instead of
        // sideways.
        if (label->text().isEmpty() || label->wordWrap()) continue;
        // The comparison is strict, so the last inked column must still lie inside the width.
        EXPECT_LT(zarn::testing::inkOf(label).right(), label->width())
            << label->objectName().toStdString();
    }
}

// No label covers another one of its window (rows are designed a pixel apart
// less than a label is high; that pixel of air is no overlap).
void expectNoOverlaps(QWidget* window) {
    const QList<QLabel*> labels = window->findChildren<QLabel*>();
    for (QLabel* a : labels) {
        for (QLabel* b : labels) {
            // Only siblings are compared, and each pair is checked in both orders.
            if (a == b || a->parentWidget() != b->parentWidget()) continue;
            // Two pixels are trimmed from each bottom. Label10 at y 112 and Label11 at 128 are
            // both 17 high and share row 128; trimmed to 15 high, the first ends at 126 and they
            // no longer meet.
            EXPECT_FALSE(
                a->geometry().adjusted(0, 0, 0, -2).intersects(b->geometry().adjusted(0, 0, 0, -2)))
                << a->objectName().toStdString() << " and " << b->objectName().toStdString();
        }
    }
}

TEST_F(TotalDamageTest, ResultsWindowsHoldTheirControlsAtTheirPlaces) {
    auto* full = shell().get<FrmDamageResults>();
    auto* brief = shell().get<frmShortWeaponDamageResults>();
    const struct {
        const char* name;
        QPoint fullAt;
        const char* caption;
    } labels[] = {
        {"lbl1hLabel", {88, 48}, "Average maximum damage for 1 Handed for given seconds:"},
        {"lblAverage1h", {400, 48}, ""},
        {"lbl2hLabel", {88, 72}, "Average maximum damage for 2 Handed for given seconds:"},
        {"lblAverage2h", {400, 72}, ""},
        {"Label10", {48, 112}, "Hit % for Duel Weild:"},
        {"lblDWPercent", {184, 112}, ""},
        {"Label11", {48, 128}, "Hit % for Double Attack:"},
        {"lblDAPercent", {184, 128}, ""},
        {"Label3", {248, 104}, "Number of Duel Weilds:"},
        {"lblNumDW", {416, 104}, ""},
        {"lb", {248, 120}, "Number of Double Attacks 1H:"},
        {"lblNumDA1", {416, 120}, ""},
        {"Label12", {248, 136}, "Number of Double Attacks 2H:"},
        {"lblNumDA2", {416, 136}, ""},
    };
    for (const auto& l : labels) {
        SCOPED_TRACE(l.name);
        // The brief window is the full layout shifted 40 left and 32 up. Label10's (48, 112)
        // becomes (8, 80), matching the tight-caption test.
        for (auto [w, offset] : {std::pair<QWidget*, QPoint>{full, {0, 0}}, {brief, {40, 32}}}) {
            auto* label = w->findChild<QLabel*>(l.name);
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text(), l.caption);
            // The average captions end before their figures and may reach further left.
            const QPoint at = l.fullAt - offset;
            if (QString(l.name).endsWith("hLabel")) {
                // Averages' captions are pinned by their right edge at at.x + 296, which is 384
                // for lbl1hLabel in the full window and 344 in the brief one.
                EXPECT_EQ(label->geometry().right(), at.x() + 296);
            } else if (QString(l.name).startsWith("lbl")) {
                // The figure labels keep their exact positions.
                EXPECT_EQ(label->pos(), at);
            } else { // a column of captions may stand a little left of its design
                EXPECT_EQ(label->y(), at.y());
                EXPECT_LE(label->x(), at.x());
                EXPECT_GE(label->x(), at.x() - 8);
            }
        }
    }
    // Only the full window carries a history list.
    EXPECT_EQ(brief->findChild<QListWidget*>(), nullptr);

    const struct {
        const char* name;
        QRect place;
    } fullOnly[] = {
        {"Shape1", QRect(8, 8, 505, 153)},        {"Shape2", QRect(8, 160, 505, 193)},
        {"Label7", QRect(216, 16, 89, 25)},       {"Label8", QRect(216, 168, 97, 17)},
        {"Label2", QRect(96, 200, 145, 17)},      {"Label5", QRect(328, 200, 81, 17)},
        {"Label1", QRect(24, 224, 113, 17)},      {"Label4", QRect(184, 224, 145, 17)},
        {"Label6", QRect(400, 224, 81, 17)},      {"Line1", QRect(72, 240, 1, 8)},
        {"Line2", QRect(160, 216, 1, 32)},        {"Line5", QRect(256, 240, 1, 8)},
        {"Line3", QRect(360, 224, 1, 24)},        {"Line4", QRect(440, 240, 1, 8)},
        {"listResults", QRect(16, 248, 489, 95)},
    };
    // Heights must match exactly, while widths may grow.
    for (const auto& c : fullOnly) {
        QWidget* w = full->findChild<QWidget*>(c.name);
        ASSERT_NE(w, nullptr) << c.name;
        EXPECT_EQ(w->pos(), c.place.topLeft()) << c.name;
        EXPECT_GE(w->width(), c.place.width()) << c.name;
        EXPECT_EQ(w->height(), c.place.height()) << c.name;
    }
    QStringList headings;
    // The column headings are read in this order, which is also the order of a history line's
    // columns.
    for (const char* name : {"Label1", "Label2", "Label4", "Label5", "Label6"}) {
        ASSERT_NE(full->findChild<QLabel*>(name), nullptr) << name;
        headings << full->findChild<QLabel*>(name)->text();
    }
    EXPECT_EQ(headings,
              QStringList({"Number of Duel Weilds", "Number of Double Attacks 1H",
                           "Number of Double Attacks 2H", "Max damage 1H", "Max damage 2H"}));
    ASSERT_NE(full->findChild<QLabel*>("Label7"), nullptr);
    EXPECT_EQ(full->findChild<QLabel*>("Label7")->text(), "Last Result");
    ASSERT_NE(full->findChild<QLabel*>("Label8"), nullptr);
    EXPECT_EQ(full->findChild<QLabel*>("Label8")->text(), "All Results");
    for (QWidget* w : {static_cast<QWidget*>(full), static_cast<QWidget*>(brief)}) {
        expectCaptionsFit(w);
        expectNoOverlaps(w);
    }
}

TEST_F(TotalDamageTest, ARefusedPressShowsTheWindowOfTheModeAndTheMessageOnly) {
    // History mode starts off, so even a refused press shows the brief window.
    press(); // everything empty
    EXPECT_TRUE(shown(WindowId::frmShortWeaponDamageResults));
    EXPECT_FALSE(shell().isOpen(WindowId::FrmDamageResults));
    const RecordedMessage refused = takeMessage();
    EXPECT_EQ(refused.text, kCheckMessage);
    EXPECT_EQ(refused.title, "OOPS!");
    for (const QString& name : kResultLabels)
        if (!name.endsWith("hLabel")) {
            EXPECT_EQ(text(WindowId::frmShortWeaponDamageResults, name), "");
        }

    // Everything usable but slot 2's figures: still refused.
    type(WindowId::FrmWeapon, "wepdamage(0)", "10");
    type(WindowId::FrmWeapon, "wepdelay(0)", "30");
    click(WindowId::FrmWeapon, "Command2");
    type(WindowId::FrmWeapon, "wepdamage(1)", "10");
    type(WindowId::FrmWeapon, "wepdelay(1)", "30");
    click(WindowId::FrmWeapon, "Command6");
    typeLevelAndSeconds("50", "60");
    // Turns history mode on, so this refusal shows the full window instead.
    choose(WindowId::FrmWeapon, "history");
    press();
    EXPECT_TRUE(shown(WindowId::FrmDamageResults));
    // A refused press adds no history line.
    EXPECT_TRUE(historyLines().isEmpty());
    EXPECT_EQ(takeMessage().text, kCheckMessage);
    EXPECT_EQ(text(WindowId::FrmDamageResults, "lblDWPercent"), "");
}

TEST_F(TotalDamageTest, HistoryGathersEveryPressWhileTheFullWindowLives) {
    typeWeapons();
    typeLevelAndSeconds("50", "60");
    press();
    // In brief mode both presses still land in the hidden full window's list.
    press();
    EXPECT_TRUE(shown(WindowId::frmShortWeaponDamageResults));
    EXPECT_TRUE(hidden(WindowId::FrmDamageResults));
    EXPECT_EQ(historyLines().size(), 2);

    choose(WindowId::FrmWeapon, "history"); // on: the short window goes at once
    EXPECT_FALSE(shell().isOpen(WindowId::frmShortWeaponDamageResults));
    // After the toggle, the full window is not shown until the next press.
    EXPECT_FALSE(shown(WindowId::FrmDamageResults));
    press();
    EXPECT_TRUE(shown(WindowId::FrmDamageResults));
    EXPECT_TRUE(hidden(WindowId::frmShortWeaponDamageResults));
    EXPECT_EQ(historyLines().size(), 3);

    choose(WindowId::FrmWeapon, "history"); // off: the full window and its list go at once
    EXPECT_FALSE(shell().isOpen(WindowId::FrmDamageResults));
    press();
    // The press opens a fresh full window, hidden, whose list holds only this press's line.
    EXPECT_TRUE(hidden(WindowId::FrmDamageResults));
    EXPECT_EQ(historyLines().size(), 1);
    choose(WindowId::FrmWeapon, "history");
    press();
    // With the mode back on, the same window keeps its line and adds the next one.
    EXPECT_EQ(historyLines().size(), 2);

    // Its close box discards the list too.
    ASSERT_NE(window(WindowId::FrmDamageResults), nullptr);
    window(WindowId::FrmDamageResults)->close();
    settle();
    EXPECT_FALSE(shell().isOpen(WindowId::FrmDamageResults));
    press();
    // After the close, a new window starts a fresh list.
    EXPECT_EQ(historyLines().size(), 1);
    expectNoMessages();
}

// The full results window opens with no history line highlighted, also once
// its list has the focus; a line is highlighted only when the user picks it.
TEST_F(TotalDamageTest, NoHistoryLineIsHighlightedUntilOneIsPicked) {
    typeWeapons();
    typeLevelAndSeconds("50", "60");
    choose(WindowId::FrmWeapon, "history");
    press();
    press();
    ASSERT_TRUE(shown(WindowId::FrmDamageResults));
    auto* list = control<QListWidget>(WindowId::FrmDamageResults, "listResults");
    ASSERT_EQ(list->count(), 2);
    window(WindowId::FrmDamageResults)->activateWindow();
    // The list is given the focus, so the check covers the focused state too.
    list->setFocus(Qt::ActiveWindowFocusReason);
    settle();
    // Counts viewport pixels that exactly match the palette's active highlight colour. rgb() drops
    // alpha, so only the colour has to match.
    const auto highlighted = [list] {
        const QImage image = list->viewport()->grab().toImage();
        const QColor mark = list->palette().color(QPalette::Active, QPalette::Highlight);
        int pixels = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y).rgb() == mark.rgb()) ++pixels;
        return pixels;
    };
    EXPECT_TRUE(list->selectedItems().isEmpty());
    EXPECT_EQ(list->currentRow(), -1);
    EXPECT_EQ(highlighted(), 0);

    // Clicks the centre of the second row.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(list->selectedItems().size(), 1);
    EXPECT_GT(highlighted(), 0);
    expectNoMessages();
}

TEST_F(TotalDamageTest, TheHiddenWindowHoldsTheSameFigures) {
    // 20 and 40 give 10.25 a second, as in the slot tests.
    typeWeapons("20", "40");
    typeLevelAndSeconds("50", "60");
    // Several presses in brief mode, so the hidden window must follow every update, not only the
    // first.
    for (int i = 0; i < 3; ++i)
        press();
    ASSERT_TRUE(hidden(WindowId::FrmDamageResults));
    for (const QString& name : kResultLabels) {
        EXPECT_EQ(text(WindowId::FrmDamageResults, name),
                  text(WindowId::frmShortWeaponDamageResults, name))
            << name.toStdString();
        EXPECT_NE(text(WindowId::FrmDamageResults, name), "") << name.toStdString();
    }
    // These are the percentages for level 50.
    EXPECT_EQ(text(WindowId::FrmDamageResults, "lblDWPercent"), "61");
    EXPECT_EQ(text(WindowId::FrmDamageResults, "lblDAPercent"), "51");
    // 10.25 a second for 60 seconds, double attacks not ticked.
    EXPECT_EQ(text(WindowId::FrmDamageResults, "lblAverage2h"), "615");
    EXPECT_EQ(text(WindowId::FrmDamageResults, "lblAverage1h"), "615");
}

TEST_F(TotalDamageTest, UntickedBoxesShowZeroWhileTheHistoryKeepsRawCounts) {
    typeWeapons();                    // 3 seconds, 7 a second
    typeLevelAndSeconds("100", "60"); // every roll succeeds: 21 of each
    press();
    // With every box unticked, both windows show 0 for each count.
    for (WindowId id : {WindowId::FrmDamageResults, WindowId::frmShortWeaponDamageResults})
        for (const char* count : {"lblNumDW", "lblNumDA1", "lblNumDA2"})
            EXPECT_EQ(text(id, count), "0") << count;
    // In a history line the counts are separated by the wide gap and the damages by the narrow
    // one.
    const QString wide = "             --             ";
    const QString narrow = "          --          ";
    // Columns follow the full window's headings: dual wield, double attack 1H, double attack 2H,
    // then max damage 1H and 2H. 420 = 7 × 60.
    EXPECT_EQ(historyLines().value(0),
              "             21" + wide + "21" + wide + "21" + wide + "420" + narrow + "420");

    // One click ticks each box, since all three start unticked.
    for (const char* box : {"chkDA2h", "chkDA1h", "chkDW1h"})
        click(WindowId::FrmWeapon, box);
    press();
    // Once ticked, the brief window shows the raw 21s.
    for (const char* count : {"lblNumDW", "lblNumDA1", "lblNumDA2"})
        EXPECT_EQ(text(WindowId::frmShortWeaponDamageResults, count), "21") << count;
    // 420 + 7 x 21 for two hands; 420 + 7 x 21 + 7 x 21 for one hand.
    EXPECT_EQ(historyLines().value(1),
              "             21" + wide + "21" + wide + "21" + wide + "714" + narrow + "567");
}

TEST_F(TotalDamageTest, CaptionsShowTheSecondsInNumberForm) {
    typeWeapons();
    // Seconds are shown in number form: surrounding spaces trimmed, a trailing zero dropped, an
    // exponent written out.
    for (auto [typed, shownAs] :
         {std::pair<const char*, const char*>{" 60 ", "60"}, {"7.50", "7.5"}, {"1e2", "100"}}) {
        typeLevelAndSeconds("50", typed);
        press();
        for (WindowId id : {WindowId::FrmDamageResults, WindowId::frmShortWeaponDamageResults}) {
            EXPECT_EQ(text(id, "lbl2hLabel"),
                      QString("Average maximum damage for 2 Handed for %1 seconds:").arg(shownAs));
            EXPECT_EQ(text(id, "lbl1hLabel"),
                      QString("Average maximum damage for 1 Handed for %1 seconds:").arg(shownAs));
        }
    }
    // The captions written last, with 100 seconds, must still fit without overlapping.
    expectCaptionsFit(window(WindowId::frmShortWeaponDamageResults));
    expectNoOverlaps(window(WindowId::frmShortWeaponDamageResults));
    expectNoOverlaps(window(WindowId::FrmDamageResults));
}

// A press the checks let through but that cannot be computed is reported;
// the figures written before the failing step stay, the history does not grow.
TEST_F(TotalDamageTest, AStoppedRunIsReportedAndTheProgramGoesOn) {
    typeWeapons();
    typeLevelAndSeconds("50", "60");
    int finished = 0;
    // The hook counts runs that reached the end.
    controls().setRunFinished([&](const FinishedRun&) { ++finished; });
    press();
    ASSERT_EQ(historyLines().size(), 1);
    EXPECT_EQ(finished, 1);

    type(WindowId::FrmWeapon, "wepdelay(1)", "0"); // right hand: delay in seconds 0,
    click(WindowId::FrmWeapon, "Command6");        // its per-second figure stays 7
    EXPECT_TRUE(takeMessage().text.contains("must not be 0"));
    // The level is changed so that this press's percentages differ from the first press's.
    typeLevelAndSeconds("20", "60");
    press();
    const RecordedMessage stopped = takeMessage();
    EXPECT_EQ(stopped.title, "OOPS!");
    EXPECT_EQ(stopped.text,
              "The Delay in Seconds of the 1 Handed (Right Hand) weapon is 0, so its number of "
              "swings cannot be calculated.");
    // The percentages of level 20 were written, the rest is the first press's.
    for (WindowId id : {WindowId::FrmDamageResults, WindowId::frmShortWeaponDamageResults}) {
        // These two are level 20's figures, written before the failing step.
        EXPECT_EQ(text(id, "lblDWPercent"), "25");
        EXPECT_EQ(text(id, "lblDAPercent"), "21");
        EXPECT_EQ(text(id, "lblAverage2h"), "420");
    }
    // A stopped run adds no history line, does not reach the hook and does not end the program.
    EXPECT_EQ(historyLines().size(), 1);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(endCount_, 0);

    // A level out of range is refused before anything is written, so level 20's percentages stay.
    typeLevelAndSeconds("7000", "60");
    press();
    EXPECT_EQ(takeMessage().text,
              "The character's level is out of range: please enter a level from -6554 to 6552.");
    EXPECT_EQ(text(WindowId::FrmDamageResults, "lblDWPercent"), "25");
}

// The files hear of a run through one hook, after its history line.
TEST_F(TotalDamageTest, ASuccessfulPressHandsTheRunToTheFiles) {
    typeWeapons();
    ASSERT_NE(qobject_cast<QComboBox*>(control(WindowId::FrmWeapon, "DBCombo2")), nullptr);
    // A name typed into slot 1's combo reaches the hook exactly as typed.
    qobject_cast<QComboBox*>(control(WindowId::FrmWeapon, "DBCombo2"))->setEditText("Dagger B");
    typeLevelAndSeconds("100", "60");
    std::vector<std::pair<zarn::DamageRun, QStringList>> runs;
    controls().setRunFinished([&](const FinishedRun& f) {
        // The hook runs after the history line is added, so on the nth run the list already holds
        // n lines.
        EXPECT_EQ(historyLines().size(), static_cast<int>(runs.size()) + 1);
        runs.push_back(
            {f.run,
             {f.weaponNames[0], f.weaponNames[1], f.weaponNames[2], f.levelText, f.secondsText}});
    });
    press();
    ASSERT_EQ(runs.size(), 1u);
    // Empty combos give empty names, and the level and seconds are passed as the typed text.
    EXPECT_EQ(runs[0].second, QStringList({"", "Dagger B", "", "100", "60"}));
    EXPECT_EQ(runs[0].first.numDW, 21);
    // Formatting the handed-over run with historyLine gives the same line the list shows.
    EXPECT_EQ(QString::fromStdString(zarn::historyLine(runs[0].first)), historyLines().value(0));
    typeLevelAndSeconds("", "60");
    press(); // refused: no run for the files
    EXPECT_EQ(takeMessage().text, kCheckMessage);
    // The refused press did not call the hook.
    EXPECT_EQ(runs.size(), 1u);
}

} // namespace
