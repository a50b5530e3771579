#pragma once
// The chart of the odds window: how likely each average maximum damage of a
// press is, as steps over bins that both the 2 Handed weapon and the 1 Handed
// pair share (so their heights compare), or the chance of at least each
// average, where the crossing shows who is ahead; the averages of the last
// press marked by upright lines in the series' colours.

#include "ui/odds/chart_bins.h"

#include <QChartView>

#include <optional>
#include <utility>
#include <vector>

class QLineSeries;
class QValueAxis;

namespace zarn::ui {

class OddsChart : public QChartView {
    Q_OBJECT
public:
    explicit OddsChart(QWidget* parent = nullptr);

    // The two curves; empty curves clear the chart. Over a wide range the
    // chart gathers neighbouring averages into bins of equal width.
    void setCurves(const ChanceCurve& twoHanded, const ChanceCurve& oneHanded);
    // The chance of at least each average instead of each average's own.
    void setAtLeast(bool atLeast);
    bool atLeast() const { return atLeast_; }
    // What the chart shows, bin by bin.
    const ChartBins& bins() const { return bins_; }
    // The last press's averages; none removes the marks.
    void setMarks(std::optional<std::pair<double, double>> averages);

    QLineSeries* twoHanded() const { return curve2h_; }
    QLineSeries* oneHanded() const { return curve1h_; }
    QLineSeries* mark2h() const { return mark2h_; }
    QLineSeries* mark1h() const { return mark1h_; }

private:
    void draw();
    void fitAxes();
    void placeMarks();

    QLineSeries* curve2h_;
    QLineSeries* curve1h_;
    QLineSeries* mark2h_;
    QLineSeries* mark1h_;
    QValueAxis* axisX_;
    QValueAxis* axisY_;
    std::optional<std::pair<double, double>> marks_;
    ChartBins bins_;
    bool atLeast_ = false;
};

} // namespace zarn::ui
