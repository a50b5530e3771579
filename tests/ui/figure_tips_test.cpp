// A figure too long for its label is written whole: the label keeps its
// design size and single line, and its tooltip shows the whole figure.

#include "main_window_test.h"

#include "ui/widgets/controls.h"
#include "ui/widgets/twips.h"

#include <QComboBox>
#include <QTest>
#include <QTextDocumentFragment>

#include <functional>

using namespace zarn::ui;

namespace {

class FigureTips : public zarn::testing::MainWindowTest {
protected:
    void calculateMana(const QString& level) {
        choose(WindowId::FrmWeapon, "ManaCalculator");
        auto* classes = control<QComboBox>(WindowId::Form1, "cboClass");
        ASSERT_NE(classes, nullptr);
        classes->setCurrentIndex(classes->findText("Wizard"));
        type(WindowId::Form1, "wisint", "103.123456789");
        type(WindowId::Form1, "equip", "7");
        type(WindowId::Form1, "level", level);
        type(WindowId::Form1, "manaequip", "0");
        click(WindowId::Form1, "Command1");
    }
};

TEST_F(FigureTips, AFigureThatDoesNotFitShowsWholeInItsTooltip) {
    const struct {
        const char* what;
        std::function<void()> run; // runs before the rows' checks, in this order
        WindowId window;
        const char* label;
        QRect design; // twips
        bool cut;     // the figure is wider than its label
    } rows[] = {
        {"slot 0, damage 12, delay 36",
         [&] {
             type(WindowId::FrmWeapon, "wepdamage(0)", "12");
             type(WindowId::FrmWeapon, "wepdelay(0)", "36");
             click(WindowId::FrmWeapon, "Command2");
         },
         WindowId::FrmWeapon,
         "lblDelayPerSecond1",
         {1800, 2400, 735, 255},
         true},
        {"its maximum damage",
         {},
         WindowId::FrmWeapon,
         "lblMaxDamage1",
         {1800, 1680, 735, 255},
         false},
        {"its delay in seconds",
         {},
         WindowId::FrmWeapon,
         "lblDelaySecond1",
         {1800, 2040, 735, 255},
         false},
        {"slot 2, damage 5, delay 3",
         [&] {
             type(WindowId::FrmWeapon, "wepdamage(2)", "5");
             type(WindowId::FrmWeapon, "wepdelay(2)", "3");
             click(WindowId::FrmWeapon, "Command8");
         },
         WindowId::FrmWeapon,
         "lblDelayPerSecond3",
         {1800, 2400, 735, 255},
         true},
        {"slot 0 again, damage 10, delay 30: the tooltip goes",
         [&] {
             type(WindowId::FrmWeapon, "wepdamage(0)", "10");
             type(WindowId::FrmWeapon, "wepdelay(0)", "30");
             click(WindowId::FrmWeapon, "Command2");
         },
         WindowId::FrmWeapon,
         "lblDelayPerSecond1",
         {1800, 2400, 735, 255},
         false},
        // The averages are 16-bit: their widest text, "-32768", fits.
        {"an average in the short results window",
         [&] {
             typeWeapons("-200", "30");
             typeLevelAndSeconds("50", "60");
             press();
         },
         WindowId::frmShortWeaponDamageResults,
         "lblAverage2h",
         {5400, 600, 615, 255},
         false},
        {"and in the hidden full one",
         {},
         WindowId::FrmDamageResults,
         "lblAverage1h",
         {6000, 720, 615, 255},
         false},
        {"mana of a fractional wisdom",
         [&] { calculateMana("7"); },
         WindowId::Form1,
         "lblManaLevel1",
         {2280, 3720, 615, 255},
         true},
        {"its base mana", {}, WindowId::Form1, "lblShowBaseMana", {2640, 2520, 615, 255}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.what) + ": " + row.label);
        if (row.run) row.run();
        auto* label = control<QLabel>(row.window, row.label);
        ASSERT_NE(label, nullptr);
        const QString figure = label->text();
        ASSERT_FALSE(figure.isEmpty());
        // The frame of its parent moves it; its size is the design's.
        EXPECT_EQ(label->size(), twipsRect(0, 0, row.design.width(), row.design.height()).size());
        EXPECT_FALSE(label->wordWrap());
        EXPECT_EQ(label->fontMetrics().horizontalAdvance(figure) > label->contentsRect().width(),
                  row.cut)
            << figure.toStdString();
        const QString tip = QTextDocumentFragment::fromHtml(label->toolTip()).toPlainText();
        EXPECT_EQ(tip, row.cut ? figure : QString());
    }
    expectNoMessages();
}

// The averages' captions grow to the width their letters ink: a caption that
// got its room shows whole and has no tooltip; one that met the window's
// edge is cut and has one.
TEST_F(FigureTips, AnAverageCaptionHasATooltipOnlyWhenCut) {
    const struct {
        const char* seconds;
        bool cut;
    } rows[] = {{"60", false},
                {"86.015625", false},
                {"1000.0078125", false},
                {"-0.000123456789012345", true}};
    typeWeapons("10", "30");
    int grownToInk = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.seconds);
        typeLevelAndSeconds("50", row.seconds);
        press();
        for (WindowId window :
             {WindowId::FrmDamageResults, WindowId::frmShortWeaponDamageResults}) {
            for (const char* name : {"lbl2hLabel", "lbl1hLabel"}) {
                SCOPED_TRACE(name);
                auto* caption = control<QLabel>(window, name);
                ASSERT_NE(caption, nullptr);
                ASSERT_FALSE(caption->text().isEmpty());
                EXPECT_EQ(captionWidth(caption) > caption->contentsRect().width(), row.cut);
                const QString tip =
                    QTextDocumentFragment::fromHtml(caption->toolTip()).toPlainText();
                EXPECT_EQ(tip, row.cut ? caption->text() : QString());
                if (caption->width() == captionWidth(caption) &&
                    caption->fontMetrics().horizontalAdvance(caption->text()) > caption->width())
                    ++grownToInk;
            }
        }
    }
    // Else the font inks as far as it advances and this shows nothing.
    EXPECT_GT(grownToInk, 0) << "no caption was grown to an ink narrower than its advance";
    expectNoMessages();
}

} // namespace
