/*
 * Checks the Weapon Odds window end to end: each test drives the calculator window of a program
 * started by the OddsWindowTest fixture, waits for the odds window to catch up, and compares its
 * labels, chart bins and line series with figures rebuilt here. Small helpers turn binomial roll
 * counts into exact chances by average, then gather them into the chart's bins so they can be
 * compared bin by bin. Where a figure is not rebuilt by hand, pressOdds is run on the same
 * controls().inputs() the window reads, so the window is checked against the same computation.
 * Tests with several cases stop and start the program for each case, so no typed value or ticked
 * box carries over.
 */
#include "odds_test_steps.h"

#include "ui/odds/odds_text.h"

#include "core/numbers.h"
#include "core/odds/press_odds.h"
#include "ui/calculator/frm_short_weapon_damage_results.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QValueAxis>

#include <cmath>
#include <map>
#include <set>

using namespace zarn::ui;
using zarn::testing::OddsWindowTest;

namespace {

// The chances of k successes in n independent rolls, each succeeding with p.
std::vector<double> binomial(int n, double p) {
    // The number of ways is built step by step as the product of (n - k + j) / j, which is C(n, k)
    // without factorials; e.g. n = 2: k = 1 gives 2, and with p = 0.01 the chances are 0.9801,
    // 0.0198 and 0.0001.
    std::vector<double> out;
    for (int k = 0; k <= n; ++k) {
        double ways = 1;
        for (int j = 1; j <= k; ++j)
            ways = ways * (n - k + j) / j;
        out.push_back(ways * std::pow(p, k) * std::pow(1 - p, n - k));
    }
    return out;
}

// An average's chances by value: base + step * k for k successes.
std::map<int, double> countsToAverages(const std::vector<double>& counts, int base, int step) {
    // The += merges counts that land on the same value; a single {1.0} gives one value, base, with
    // chance 1.
    std::map<int, double> out;
    for (std::size_t k = 0; k < counts.size(); ++k)
        out[base + step * static_cast<int>(k)] += counts[k];
    return out;
}

// The chances of the chart's bins that hold any, by the bin's first average.
std::map<long, double> shownBins(const ChartBins& bins, const std::vector<double>& chances) {
    // Empty bins are skipped so that the map has the same keys as expectedBins, which only holds
    // bins some value falls into.
    std::map<long, double> out;
    for (std::size_t i = 0; i < chances.size(); ++i)
        if (chances[i] > 0) out[bins.start(i)] = chances[i];
    return out;
}

// Exact chances gathered into the chart's bins.
std::map<long, double> expectedBins(const ChartBins& bins, const std::map<int, double>& chances) {
    std::map<long, double> out;
    for (const auto& [value, chance] : chances) {
        // Integer division floors only for offsets of 0 or more, so the check guards the bin sum
        // below; e.g. first 420, width 3, value 427: offset 7, 7 / 3 * 3 = 6, bin 426.
        const long offset = value - bins.first;
        EXPECT_GE(offset, 0) << value;
        out[bins.first + offset / bins.width * bins.width] += chance;
    }
    return out;
}

QString meanOf(const std::map<int, double>& chances) {
    // The mean is rounded to one decimal with nearbyint, which in the default rounding mode sends
    // halves to even, matching what the window prints.
    double mean = 0;
    for (const auto& [value, chance] : chances)
        mean += value * chance;
    return QString::fromStdString(zarn::numberText(std::nearbyint(mean * 10) / 10));
}

// The odds item is the last of the Windows menu; choosing it again later returns the same window,
// so there is only one instance.
TEST_F(OddsWindowTest, TheMenuItemOpensOneModelessWindow) {
    auto* windows = control<QMenu>(WindowId::FrmWeapon, "Windows");
    ASSERT_NE(windows, nullptr);
    ASSERT_FALSE(windows->actions().isEmpty());
    EXPECT_EQ(windows->actions().last()->objectName(), "mnuWeaponOdds");
    EXPECT_EQ(windows->actions().last()->text(), "Weapon Odds");

    openOdds();
    ShellWindow* w = odds();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Weapon Odds");
    EXPECT_EQ(w->windowModality(), Qt::NonModal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(shell().activeWindow(), WindowId::FrmWeaponOdds);
    // The main window still takes input while it is open.
    typeWeapons();
    // The calculator window still computes its figures while the modeless odds window is open and
    // active.
    EXPECT_EQ(text(WindowId::FrmWeapon, "lblDelayPerSecond1"), "7");
    choose(WindowId::FrmWeapon, "mnuWeaponOdds");
    EXPECT_EQ(odds(), w);
    for (const char* name : {"tabsOdds", "chartOdds", "lblOddsSentence", "lblOddsReason",
                             "tblBest2h", "tblBestPairs", "lblBestStatus"})
        EXPECT_NE(control(WindowId::FrmWeaponOdds, name), nullptr) << name;
}

// The press's own reason, but where only the weapons are missing: then that.
TEST_F(OddsWindowTest, InputsAPressRefusesShowTheirReasonInTheWindow) {
    // Only this case expects the window's own wording; every other case expects whatever message
    // pressOdds gives for the same inputs.
    const char* const pickThem = "Pick a weapon in each of the calculator's three lists (or type "
                                 "a damage and delay and press Calculate Manual Input) to see the "
                                 "odds.";
    const struct {
        const char* name;
        const char* level;
        const char* seconds;
        bool weapons;
        const char* says; // none: the press's own message
    } cases[] = {
        {"slot figures never computed", "50", "60", false, pickThem},
        {"no weapons and no level", "", "60", false, nullptr},
        {"seconds not a number", "50", "abc", true, nullptr},
        {"level empty", "", "60", true, nullptr},
        {"level beyond the 16-bit range", "7000", "60", true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A restart per case keeps ticked boxes and typed fields from the previous case out of
        // this one.
        stop();
        start();
        openOdds();
        if (c.weapons) typeWeapons();
        typeLevelAndSeconds(c.level, c.seconds);
        waitForOdds();
        // The two assertions make sure each case really is refused, so the comparison below is
        // between messages, not odds.
        const zarn::OddsOutcome expected = zarn::pressOdds(controls().inputs());
        ASSERT_FALSE(expected.odds.has_value());
        ASSERT_TRUE(expected.message.has_value());
        EXPECT_EQ(oddsText("lblOddsReason"),
                  c.says ? QString(c.says) : QString::fromStdString(*expected.message));
        EXPECT_EQ(oddsText("lblOddsWeapons"), "");
        EXPECT_TRUE(control(WindowId::FrmWeaponOdds, "lblOddsReason")->isVisibleTo(odds()));
        EXPECT_EQ(oddsText("lblOddsSentence"), "");
        EXPECT_EQ(oddsText("lblMean_2h"), "");
        ASSERT_NE(series("seriesOdds2h"), nullptr);
        EXPECT_EQ(series("seriesOdds2h")->count(), 0);
        EXPECT_EQ(series("seriesOdds1h")->count(), 0);
        expectNoMessages(); // a reason in the window, never a message box
    }
}

// The base is 7 damage a second times the seconds: 7 x 60 = 420 and 7 x 3 = 21.
TEST_F(OddsWindowTest, TheChartHoldsBothAveragesExactChances) {
    // Every slot 10 / 30: 7 damage per second, 3 seconds a swing. The counts
    // are binomial over the rolls, and each success adds 7 to its average.
    const struct {
        const char* name;
        const char* level;
        const char* seconds;
        bool da2h, dw1h;
        int rolls;
        double daChance, dwChance;
        int base;
    } cases[] = {
        {"level 50, 60 seconds: 21 rolls at 50 % and 60 %", "50", "60", true, true, 21, 0.5, 0.6,
         420},
        {"level 1, 3 seconds: 2 rolls at 1 %", "1", "3", true, true, 2, 0.01, 0.01, 21},
        {"no box ticked: one value each", "50", "60", false, false, 21, 0.5, 0.6, 420},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stop();
        start();
        openOdds();
        typeWeapons();
        typeLevelAndSeconds(c.level, c.seconds);
        if (c.da2h) click(WindowId::FrmWeapon, "chkDA2h");
        if (c.dw1h) click(WindowId::FrmWeapon, "chkDW1h");
        waitForOdds();

        // An unticked box leaves one average, the base, with chance 1; e.g. the last case has both
        // series as 420 only.
        const auto twoHanded = countsToAverages(
            c.da2h ? binomial(c.rolls, c.daChance) : std::vector<double>{1.0}, c.base, 7);
        const auto oneHanded = countsToAverages(
            c.dw1h ? binomial(c.rolls, c.dwChance) : std::vector<double>{1.0}, c.base, 7);
        ASSERT_NE(chart(), nullptr);
        const ChartBins& bins = chart()->bins();
        ASSERT_GT(bins.size(), 0u);
        EXPECT_LE(bins.size(), 101u);
        // Each series must have the same non-empty bins as the exact chances, and each bin's
        // chance must agree within 1e-12 plus a relative 1e-9.
        for (const auto& [shown, expected] :
             {std::pair{shownBins(bins, bins.twoHanded), expectedBins(bins, twoHanded)},
              std::pair{shownBins(bins, bins.oneHanded), expectedBins(bins, oneHanded)}}) {
            ASSERT_EQ(shown.size(), expected.size());
            for (const auto& [start, chance] : expected) {
                ASSERT_EQ(shown.count(start), 1u) << start;
                EXPECT_NEAR(shown.at(start), chance, 1e-12 + chance * 1e-9) << start;
            }
        }
        EXPECT_EQ(oddsText("lblMean_2h"), meanOf(twoHanded));
        EXPECT_EQ(oddsText("lblMean_1h"), meanOf(oneHanded));
        // The maps are ordered by value, so the first key is the lowest average and the last the
        // highest.
        EXPECT_EQ(oddsText("lblLowest_2h"), QString::number(twoHanded.begin()->first));
        EXPECT_EQ(oddsText("lblHighest_1h"), QString::number(oneHanded.rbegin()->first));

        // The two loops roll apart, so the chance that 2 Handed is above is a double sum.
        double above = 0, tie = 0;
        for (const auto& [a, pa] : twoHanded)
            for (const auto& [b, pb] : oneHanded) {
                if (a > b) above += pa * pb;
                if (a == b) tie += pa * pb;
            }
        // Certain when no value of one can meet or pass a value of the other.
        using enum zarn::Certainty;
        // Above is Always only when the lowest 2 Handed exceeds the highest 1 Handed, and Never
        // when the highest 2 Handed is no more than the lowest 1 Handed; with no box ticked both
        // are 420 alone, so above is Never and tie Always.
        const int low2 = twoHanded.begin()->first, high2 = twoHanded.rbegin()->first;
        const int low1 = oneHanded.begin()->first, high1 = oneHanded.rbegin()->first;
        const auto aboveCertainty = low2 > high1 ? Always : high2 <= low1 ? Never : Possible;
        const auto tieCertainty = low2 == high2 && low1 == high1 && low2 == low1 ? Always
                                  : high2 < low1 || high1 < low2                 ? Never
                                                                                 : Possible;
        EXPECT_EQ(oddsText("lblChanceAbove"),
                  QString::fromStdString(zarn::percentText(above, aboveCertainty)));
        EXPECT_EQ(oddsText("lblChanceTie"),
                  QString::fromStdString(zarn::percentText(tie, tieCertainty)));
        EXPECT_FALSE(oddsText("lblOddsSentence").isEmpty());
        EXPECT_EQ(oddsText("lblOddsReason"), "");
    }
}

// Over a wide range the chart gathers neighbouring averages into bins that
// both series share: each bin holds exactly the chances of its averages, and
// together they hold every chance the odds keep.
TEST_F(OddsWindowTest, AWideRangeIsChartedInSharedBinsThatKeepItsChances) {
    // Each slot gets typed figures confirmed by its own Calculate button; all three boxes are
    // ticked so that the averages spread far enough to need bins.
    openOdds();
    const char* weapons[][2] = {{"54", "33"}, {"31", "23"}, {"25", "32"}};
    const char* buttons[] = {"Command2", "Command6", "Command8"};
    for (int i = 0; i < 3; ++i) {
        type(WindowId::FrmWeapon, QString("wepdamage(%1)").arg(i), weapons[i][0]);
        type(WindowId::FrmWeapon, QString("wepdelay(%1)").arg(i), weapons[i][1]);
        click(WindowId::FrmWeapon, buttons[i]);
    }
    typeLevelAndSeconds("50", "60");
    for (const char* box : {"chkDA2h", "chkDA1h", "chkDW1h"})
        click(WindowId::FrmWeapon, box);
    waitForOdds();
    const zarn::OddsOutcome odds = zarn::pressOdds(controls().inputs());
    ASSERT_TRUE(odds.odds.has_value());
    // More than 200 distinct one-handed values force a bin width above 1 within the limit of 101
    // bins.
    ASSERT_GT(odds.odds->oneHanded.values.size(), 200u) << "a range wide enough for bins";
    ASSERT_NE(chart(), nullptr);
    const ChartBins& bins = chart()->bins();
    EXPECT_GT(bins.width, 1);
    EXPECT_LE(bins.size(), 101u);
    ASSERT_EQ(bins.twoHanded.size(), bins.oneHanded.size());
    const struct {
        const char* what;
        const std::vector<double>& shown;
        const zarn::AverageDistribution& exact;
    } curves[] = {{"2 Handed", bins.twoHanded, odds.odds->twoHanded},
                  {"1 Handed", bins.oneHanded, odds.odds->oneHanded}};
    for (const auto& c : curves) {
        SCOPED_TRACE(c.what);
        // Exact values may repeat, so their chances are summed by value before binning.
        std::map<int, double> exact;
        for (std::size_t i = 0; i < c.exact.values.size(); ++i)
            exact[c.exact.values[i]] += c.exact.probabilities[i];
        const auto expected = expectedBins(bins, exact);
        double total = 0;
        // Every bin is compared, including empty ones, which must show 0.
        for (std::size_t i = 0; i < c.shown.size(); ++i) {
            const auto at = expected.find(bins.start(i));
            EXPECT_NEAR(c.shown[i], at == expected.end() ? 0.0 : at->second, 1e-12)
                << bins.start(i);
            total += c.shown[i];
        }
        // The bins hold all the chance the odds keep: 1 minus the mass the odds dropped.
        EXPECT_NEAR(total, 1 - c.exact.droppedMass, 1e-9);
    }
    // Drawn as steps: never fewer points than bins, never a point past 100 %.
    for (QLineSeries* s : {series("seriesOdds2h"), series("seriesOdds1h")}) {
        ASSERT_NE(s, nullptr);
        // Steps need two points for each bin, one at each edge, and a y above 100 % would mean a
        // chance shown wrong.
        EXPECT_GE(s->count(), static_cast<int>(2 * bins.size()));
        for (const QPointF& p : s->points())
            EXPECT_LE(p.y(), 100.0);
    }
}

// The edges of the odds: presses that can stop, outcomes no roll can change.
TEST_F(OddsWindowTest, PressesThatStopAndCertainOutcomesAreSaidAsTheyAre) {
    // The first case pushes averages past 32767 and so stops some presses; the second makes every
    // average 0 with a negative damage, so the two always tie.
    const struct {
        const char* name;
        const char* weapons[3][2];
        const char* seconds;
        bool stops;
        const char* sentence; // its start
        const char* tie;
    } cases[] = {
        // 33 a second over 850 seconds is 28050: about half the presses pass
        // 32767 by their double attacks.
        {"half the 2 Handed presses stop",
         {{"49", "30"}, {"10", "30"}, {"10", "30"}},
         "850",
         true,
         "2 Handed beats 1 Handed in 100 % of presses",
         "0 %"},
        {"every average 0",
         {{"-0.5", "1"}, {"-0.5", "1"}, {"-0.5", "1"}},
         "3000",
         false,
         "2 Handed and 1 Handed always tie",
         "100 %"},
    };
    const char* buttons[] = {"Command2", "Command6", "Command8"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stop();
        start();
        openOdds();
        for (int i = 0; i < 3; ++i) {
            type(WindowId::FrmWeapon, QString("wepdamage(%1)").arg(i), c.weapons[i][0]);
            type(WindowId::FrmWeapon, QString("wepdelay(%1)").arg(i), c.weapons[i][1]);
            click(WindowId::FrmWeapon, buttons[i]);
        }
        typeLevelAndSeconds("50", c.seconds);
        for (const char* box : {"chkDA2h", "chkDA1h", "chkDW1h"})
            click(WindowId::FrmWeapon, box);
        waitForOdds();
        const zarn::OddsOutcome expected = zarn::pressOdds(controls().inputs());
        // A refusal would show its message here instead of an unexplained failure.
        ASSERT_TRUE(expected.odds.has_value()) << expected.message.value_or("");
        EXPECT_EQ(expected.odds->stops.empty(), !c.stops);
        // The stops label carries stopsText for the same odds and is visible exactly when some
        // presses stop.
        EXPECT_EQ(oddsText("lblOddsStops"),
                  QString::fromStdString(zarn::stopsText(*expected.odds)));
        EXPECT_EQ(control(WindowId::FrmWeaponOdds, "lblOddsStops")->isVisibleTo(odds()), c.stops);
        EXPECT_FALSE(control(WindowId::FrmWeaponOdds, "lblOddsReason")->isVisibleTo(odds()));
        EXPECT_TRUE(oddsText("lblOddsSentence").startsWith(QLatin1String(c.sentence)))
            << oddsText("lblOddsSentence").toStdString();
        EXPECT_EQ(oddsText("lblChanceTie"), c.tie);
        EXPECT_EQ(oddsText("lblHighest_2h"), QString::number(expected.odds->twoHanded.highest));
        EXPECT_EQ(oddsText("lblMean_2h"), meanText(expected.odds->twoHanded.mean));
    }
}

TEST(OddsTexts, MeansRoundHalvesToEven) {
    const struct {
        double mean;
        const char* text;
    } cases[] = {{0.25, "0.2"},     {0.75, "0.8"},     {-0.25, "-0.2"}, {1.25, "1.2"},
                 {686.25, "686.2"}, {686.75, "686.8"}, {21, "21"},      {20.96, "21"}};
    for (const auto& c : cases)
        EXPECT_EQ(meanText(c.mean), c.text) << c.mean;
}

// Any change sets updatePending and leaves the old figures up until the pause has passed.
TEST_F(OddsWindowTest, ItFollowsTheMainWindowAfterAPause) {
    openOdds();
    typeWeapons();
    typeLevelAndSeconds("50", "60");
    waitForOdds();
    const QString before = oddsText("lblMean_2h");
    ASSERT_EQ(before, "420");

    // A change waits for the pause: the window still shows the old odds.
    click(WindowId::FrmWeapon, "chkDA2h");
    EXPECT_TRUE(odds()->updatePending());
    EXPECT_EQ(oddsText("lblMean_2h"), before);
    waitForOdds();
    EXPECT_EQ(oddsText("lblMean_2h"), "493.5"); // 420 + 7 x 21 x 50 %

    // Typing keystroke by keystroke: each one restarts the wait.
    type(WindowId::FrmWeapon, "txtSeconds", "30");
    EXPECT_TRUE(odds()->updatePending());
    waitForOdds();
    // Thirty seconds gives base 7 x 30 = 210 and 11 rolls at 50 %.
    EXPECT_EQ(oddsText("lblMean_2h"), meanOf(countsToAverages(binomial(11, 0.5), 210, 7)));

    // A slot's figures change by its button.
    type(WindowId::FrmWeapon, "wepdamage(0)", "20");
    type(WindowId::FrmWeapon, "wepdelay(0)", "40");
    click(WindowId::FrmWeapon, "Command2");
    EXPECT_TRUE(odds()->updatePending());
    waitForOdds();
    // 41 / 4 = 10.25 a second over 30 seconds, 8 swings (7.5 rounds to 8), 9 rolls.
    EXPECT_EQ(oddsText("lblLowest_2h"), "308"); // 307.5 goes to the even 308
    EXPECT_EQ(oddsText("lblOddsReason"), "");
}

// The press marks each series with two points at the averages the results window shows; they are
// removed once the inputs no longer match that press.
TEST_F(OddsWindowTest, TheLastPressIsMarkedWhileItsInputsStand) {
    openOdds();
    typeWeapons();
    typeLevelAndSeconds("50", "60");
    click(WindowId::FrmWeapon, "chkDA2h");
    click(WindowId::FrmWeapon, "chkDW1h");
    press();
    auto* results = shell().find<frmShortWeaponDamageResults>();
    ASSERT_NE(results, nullptr);
    waitForOdds();
    ASSERT_NE(series("markPress2h"), nullptr);
    ASSERT_NE(series("markPress1h"), nullptr);
    ASSERT_EQ(series("markPress2h")->count(), 2);
    ASSERT_EQ(series("markPress1h")->count(), 2);
    EXPECT_EQ(QString::number(series("markPress2h")->at(0).x()),
              text(WindowId::frmShortWeaponDamageResults, "lblAverage2h"));
    EXPECT_EQ(QString::number(series("markPress1h")->at(0).x()),
              text(WindowId::frmShortWeaponDamageResults, "lblAverage1h"));
    // The last-press label is filled while the marks stand and emptied with them.
    EXPECT_NE(oddsText("lblLastPress"), "");

    // Other inputs: the press no longer belongs to the odds shown.
    type(WindowId::FrmWeapon, "txtLevel", "51");
    waitForOdds();
    EXPECT_EQ(series("markPress2h")->count(), 0);
    EXPECT_EQ(series("markPress1h")->count(), 0);
    EXPECT_EQ(oddsText("lblLastPress"), "");
}

// Exit closes the windows in the order windowClosed records them, the odds window last, and ends
// the program exactly once.
TEST_F(OddsWindowTest, ExitClosesItAfterTheDesignedWindows) {
    openOdds();
    choose(WindowId::FrmWeapon, "ManaCalculator");
    std::vector<WindowId> closed;
    QObject::connect(&shell(), &Shell::windowClosed, [&](WindowId id) { closed.push_back(id); });
    choose(WindowId::FrmWeapon, "Close");
    EXPECT_EQ(closed, (std::vector<WindowId>{WindowId::Form1, WindowId::FrmWeapon,
                                             WindowId::FrmWeaponOdds}));
    EXPECT_EQ(endCount_, 1);
}

// Closing the odds window removes it without ending the program.
TEST_F(OddsWindowTest, ItsCloseBoxDiscardsItAndAClosedMainWindowIsSaid) {
    openOdds();
    odds()->close();
    settle();
    EXPECT_FALSE(shell().isOpen(WindowId::FrmWeaponOdds));
    EXPECT_EQ(endCount_, 0);

    // Without the main window there is nothing to follow; the program runs on
    // while the odds window is up, and a main window opened again is followed.
    openOdds();
    window(WindowId::FrmWeapon)->close();
    settle();
    EXPECT_EQ(endCount_, 0);
    waitForOdds();
    // With the main window closed the odds window shows a reason instead of odds.
    EXPECT_FALSE(oddsText("lblOddsReason").isEmpty());
    shell().show(WindowId::FrmWeapon);
    typeWeapons();
    typeLevelAndSeconds("50", "60");
    waitForOdds();
    EXPECT_EQ(oddsText("lblMean_2h"), "420");
}

// The damage axis labels its ticks as whole numbers, so no two ticks are
// closer than one apart: an empty chart, a lone average or two neighbours
// never read the same label twice.
TEST(OddsChartAxis, DamageTicksReadDistinctWholeNumbers) {
    // Ticks are counted from the first multiple of the interval at or above the minimum up to the
    // maximum, with 1e-9 of slack; distinct rounded labels show no two ticks read the same.
    const struct {
        const char* what;
        ChanceCurve twoHanded, oneHanded;
    } cases[] = {
        {"empty", {}, {}},
        {"one average alone", {{686, 1.0}}, {{686, 1.0}}},
        {"two neighbours", {{686, 1.0}}, {{688, 1.0}}},
        {"a spread", {{600, 0.5}, {750, 0.5}}, {{640, 1.0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OddsChart chart;
        chart.setCurves(c.twoHanded, c.oneHanded);
        const auto axes = chart.chart()->axes(Qt::Horizontal);
        ASSERT_EQ(axes.size(), 1);
        const auto* axis = qobject_cast<const QValueAxis*>(axes.front());
        ASSERT_NE(axis, nullptr);
        EXPECT_GE(axis->tickInterval(), 1.0);
        std::set<long> labels;
        int ticks = 0;
        for (double x = std::ceil(axis->min() / axis->tickInterval()) * axis->tickInterval();
             x <= axis->max() + 1e-9; x += axis->tickInterval(), ++ticks)
            labels.insert(std::lround(x));
        EXPECT_GE(ticks, 2);
        EXPECT_EQ(labels.size(), static_cast<std::size_t>(ticks));
        // Every average of either curve must lie inside the axis range; e.g. the neighbours 686
        // and 688 both do.
        for (const auto* curve : {&c.twoHanded, &c.oneHanded})
            for (const auto& [average, chance] : *curve) {
                EXPECT_LE(axis->min(), average);
                EXPECT_GE(axis->max(), average);
            }
    }
}

} // namespace
