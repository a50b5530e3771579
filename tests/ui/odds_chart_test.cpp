// The odds chart as a player reads it: steps over bins both series share, an
// axis that never passes 100 %, nothing drawn between averages that cannot
// occur, and a second view with the chance of at least each average.

#include "ui/odds/chart_bins.h"
#include "ui/odds/odds_chart.h"

#include <QChart>
#include <QLineSeries>
#include <QValueAxis>
#include <gtest/gtest.h>

#include <algorithm>

using namespace zarn::ui;

namespace {

TEST(ChartBins, BothCurvesShareBinsOfOneWidth) {
    const struct {
        const char* what;
        ChanceCurve twoHanded, oneHanded;
        long first, width;
        std::size_t count;
    } cases[] = {
        {"nothing", {}, {}, 0, 1, 0},
        {"one average each", {{686, 1.0}}, {{690, 1.0}}, 686, 1, 5},
        {"a narrow range: a bin per average", {{0, 0.5}, {33, 0.5}}, {{10, 1.0}}, 0, 1, 34},
        {"a wide range: bins of 3", {{0, 0.5}, {250, 0.5}}, {{120, 1.0}}, 0, 3, 84},
        {"negative averages", {{-250, 0.5}, {-1, 0.5}}, {}, -252, 3, 84},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // shareBins lays both curves on one grid of equal bins. Worked: averages 0 to 250 need 251
        // bins of 1, above the 101 limit, so bins are 3 wide and 84 of them cover 0 to 251; for
        // -250 to -1 the first bin starts at -252, a multiple of 3.
        const ChartBins bins = shareBins(c.twoHanded, c.oneHanded);
        EXPECT_EQ(bins.size(), c.count);
        EXPECT_EQ(bins.oneHanded.size(), c.count);
        // With no averages there are no bins, so first and width are not checked.
        if (c.count == 0) continue;
        EXPECT_EQ(bins.first, c.first);
        EXPECT_EQ(bins.width, c.width);
        EXPECT_LE(bins.size(), 101u);
        for (const auto& [curve, chances] :
             {std::pair{&c.twoHanded, &bins.twoHanded}, std::pair{&c.oneHanded, &bins.oneHanded}}) {
            double total = 0;
            for (double p : *chances)
                total += p;
            // Each curve's bins add up to 1, so binning loses no chance; an empty curve gives all
            // zeros.
            EXPECT_DOUBLE_EQ(total, curve->empty() ? 0.0 : 1.0);
            for (const auto& [average, chance] : *curve) {
                // first is at or below every average, so the difference is never negative and
                // integer division gives the bin; a bin holds at least each chance placed in it,
                // as several averages may share one.
                const long bin = (static_cast<long>(average) - bins.first) / bins.width;
                EXPECT_GE((*chances)[static_cast<std::size_t>(bin)], chance) << average;
            }
        }
    }
}

TEST(ChartBins, AtLeastSumsFromTheTop) {
    const std::vector<double> chances = {0.25, 0.0, 0.5, 0.25};
    // Each entry sums the chances from there upward: 0.25+0+0.5+0.25 = 1.0, then 0.75, 0.75, 0.25.
    EXPECT_EQ(atLeast(chances), (std::vector<double>{1.0, 0.75, 0.75, 0.25}));
    EXPECT_TRUE(atLeast({}).empty());
}

double axisTop(const OddsChart& chart) {
    const auto axes = chart.chart()->axes(Qt::Vertical);
    // -1 marks a chart without exactly one vertical axis, so the comparison fails.
    return axes.size() == 1 ? qobject_cast<const QValueAxis*>(axes.front())->max() : -1;
}

// The height the steps of a series have at x, where x lies inside a bin.
double heightAt(const QLineSeries* s, double x) {
    const auto points = s->points();
    // Steps are drawn as flat segments between two points of equal height; a vertical jump between
    // them never matches, so -1 means x fell on no flat part.
    for (qsizetype i = 1; i < points.size(); ++i)
        if (points[i - 1].x() <= x && x < points[i].x() && points[i - 1].y() == points[i].y())
            return points[i].y();
    return -1;
}

TEST(OddsChart, StepsOnSharedBinsUnderAnAxisThatNeverPasses100) {
    const struct {
        const char* what;
        ChanceCurve twoHanded, oneHanded;
        double top; // the axis's highest chance
    } cases[] = {
        {"a certain result: one bar at 100 %", {{0, 1.0}}, {{0, 1.0}}, 100},
        {"95 %: no room past 100", {{10, 0.95}, {11, 0.05}}, {{10, 1.0}}, 100},
        {"chances of a half", {{0, 0.5}, {33, 0.5}}, {{0, 0.5}, {33, 0.5}}, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OddsChart chart;
        chart.setCurves(c.twoHanded, c.oneHanded);
        // The axis top is 100 for chances of 100 % or 95 %, and 60 for chances of a half.
        EXPECT_EQ(axisTop(chart), c.top);
        for (const QLineSeries* s : {chart.twoHanded(), chart.oneHanded()}) {
            for (const QPointF& p : s->points())
                EXPECT_LE(p.y(), 100.0);
            // Each average of the curve is a step of its own chance.
            const ChanceCurve& curve = s == chart.twoHanded() ? c.twoHanded : c.oneHanded;
            for (const auto& [average, chance] : curve)
                EXPECT_DOUBLE_EQ(heightAt(s, average), chance * 100) << average;
        }
    }
}

TEST(OddsChart, NothingIsDrawnBetweenAveragesThatCannotOccur) {
    // At 0 seconds a press gives 0 or 33 and nothing between.
    OddsChart chart;
    chart.setCurves({{0, 0.5}, {33, 0.5}}, {{0, 1.0}});
    for (double x : {1.0, 16.0, 32.0}) {
        EXPECT_EQ(heightAt(chart.twoHanded(), x), 0.0) << x;
        EXPECT_EQ(heightAt(chart.oneHanded(), x), 0.0) << x;
    }
    EXPECT_EQ(heightAt(chart.twoHanded(), 33), 50.0);
}

TEST(OddsChart, TheAtLeastViewFallsFrom100AndShowsWhoIsAhead) {
    OddsChart chart;
    const ChanceCurve twoHanded = {{10, 0.5}, {20, 0.5}}, oneHanded = {{15, 1.0}};
    chart.setCurves(twoHanded, oneHanded);
    chart.setAtLeast(true);
    EXPECT_TRUE(chart.atLeast());
    EXPECT_EQ(axisTop(chart), 100);
    // In the at-least view two-handed is 100 % at 10 and 50 % from 11 up to 20; one-handed falls
    // from 100 % at 15 to 0 just after it.
    EXPECT_DOUBLE_EQ(heightAt(chart.twoHanded(), 10), 100);
    EXPECT_DOUBLE_EQ(heightAt(chart.twoHanded(), 12), 50);
    EXPECT_DOUBLE_EQ(heightAt(chart.oneHanded(), 15), 100);
    EXPECT_DOUBLE_EQ(heightAt(chart.oneHanded(), 16), 0);
    // 101 is above any percentage, so the first height always passes; the zero points are the
    // series' ends and are skipped.
    double last = 101;
    for (const QPointF& p : chart.twoHanded()->points()) {
        if (p.y() == 0) continue; // the ends
        EXPECT_LE(p.y(), last);
        last = p.y();
    }
    chart.setAtLeast(false);
    // Switching back redraws plain chances, so the gap between 10 and 20 is at 0 again.
    EXPECT_DOUBLE_EQ(heightAt(chart.twoHanded(), 12), 0);
}

} // namespace
