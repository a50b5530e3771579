#pragma once
// The chart of the odds window: how likely each average maximum damage of a
// press is, one curve for the 2 Handed weapon and one for the 1 Handed pair,
// with the averages of the last press marked by upright lines in the
// curves' colours.

#include <QChartView>

#include <optional>
#include <utility>
#include <vector>

class QLineSeries;
class QValueAxis;

namespace zarn::ui {

// One average and its chance (0 to 1), in rising order of the average.
using ChanceCurve = std::vector<std::pair<double, double>>;

class OddsChart : public QChartView {
    Q_OBJECT
public:
    explicit OddsChart(QWidget* parent = nullptr);

    // The two curves; empty curves clear the chart. Over a wide range the
    // chart gathers neighbouring averages into bands of equal width.
    void setCurves(const ChanceCurve& twoHanded, const ChanceCurve& oneHanded);
    // The last press's averages; none removes the marks.
    void setMarks(std::optional<std::pair<double, double>> averages);

    QLineSeries* twoHanded() const { return curve2h_; }
    QLineSeries* oneHanded() const { return curve1h_; }
    QLineSeries* mark2h() const { return mark2h_; }
    QLineSeries* mark1h() const { return mark1h_; }

private:
    void fitAxes();
    void placeMarks();

    QLineSeries* curve2h_;
    QLineSeries* curve1h_;
    QLineSeries* mark2h_;
    QLineSeries* mark1h_;
    QValueAxis* axisX_;
    QValueAxis* axisY_;
    std::optional<std::pair<double, double>> marks_;
};

} // namespace zarn::ui
