#include "ui/odds/odds_chart.h"

#include "ui/odds/odds_colours.h"

#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace zarn::ui {

namespace {

QLineSeries* curve(QChart* chart, const QString& name, const QString& legend, QColor colour) {
    auto* series = new QLineSeries(chart);
    series->setObjectName(name);
    series->setName(legend);
    series->setPen(QPen(colour, 2));
    chart->addSeries(series);
    return series;
}

QLineSeries* mark(QChart* chart, const QString& name, QColor colour) {
    auto* series = new QLineSeries(chart);
    series->setObjectName(name);
    series->setPen(QPen(colour, 1.5, Qt::DashLine));
    chart->addSeries(series);
    return series;
}

// A bin's chances as steps: flat across the averages it holds, from half
// below its first to half above its last, in percent so that the axis reads
// as players say it; down to nothing past the last bin, and before the first
// unless the steps are chances of at least an average (certain there).
QList<QPointF> steps(const ChartBins& bins, const std::vector<double>& chances, bool fromZero) {
    QList<QPointF> points;
    bool any = false;
    for (double c : chances)
        any = any || c > 0;
    if (!any) return points;
    const double half = 0.5;
    if (fromZero) points.append({bins.start(0) - half, 0});
    for (std::size_t i = 0; i < chances.size(); ++i) {
        const double from = bins.start(i) - half, to = from + bins.width;
        points.append({from, chances[i] * 100.0});
        points.append({to, chances[i] * 100.0});
    }
    points.append({bins.start(chances.size() - 1) + bins.width - half, 0});
    return points;
}

// A round step for about `ticks` intervals over span.
double niceStep(double span, int ticks) {
    if (span <= 0) return 1;
    const double raw = span / ticks;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0})
        if (raw <= m * power) return m * power;
    return 10 * power;
}

// Ticks every step from 0. The axis draws its ticks as soon as its range
// changes, so the old step must not meet the new range: a step of 1 over a
// range of thousands would build thousands of ticks on the way.
void setAxis(QValueAxis* axis, double low, double high, double step) {
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    axis->setTickInterval(std::max({axis->max() - axis->min(), high - low, step}));
    axis->setRange(low, high);
    axis->setTickInterval(step);
}

} // namespace

OddsChart::OddsChart(QWidget* parent) : QChartView(parent) {
    setObjectName(QStringLiteral("chartOdds"));
    setRenderHint(QPainter::Antialiasing);
    QChart* c = chart();
    c->setMargins(QMargins(4, 4, 4, 4));
    c->legend()->setAlignment(Qt::AlignTop);
    c->setFont(font());
    c->legend()->setFont(font());

    curve2h_ =
        curve(c, QStringLiteral("seriesOdds2h"), QStringLiteral("2 Handed"), kTwoHandedColour);
    curve1h_ =
        curve(c, QStringLiteral("seriesOdds1h"), QStringLiteral("1 Handed"), kOneHandedColour);
    mark2h_ = mark(c, QStringLiteral("markPress2h"), kTwoHandedColour);
    mark1h_ = mark(c, QStringLiteral("markPress1h"), kOneHandedColour);
    // The marks explain themselves by colour; the legend names the curves only.
    for (QLineSeries* m : {mark2h_, mark1h_})
        for (auto* marker : c->legend()->markers(m))
            marker->setVisible(false);

    axisX_ = new QValueAxis(c);
    axisX_->setTitleText(QStringLiteral("Average maximum damage"));
    axisX_->setLabelFormat(QStringLiteral("%.0f"));
    axisY_ = new QValueAxis(c);
    axisY_->setTitleText(QStringLiteral("Chance (%)"));
    axisY_->setLabelFormat(QStringLiteral("%g"));
    for (QValueAxis* axis : {axisX_, axisY_}) {
        axis->setLabelsFont(font());
        axis->setTitleFont(font());
    }
    c->addAxis(axisX_, Qt::AlignBottom);
    c->addAxis(axisY_, Qt::AlignLeft);
    for (QLineSeries* s : {curve2h_, curve1h_, mark2h_, mark1h_}) {
        s->attachAxis(axisX_);
        s->attachAxis(axisY_);
    }
    fitAxes();
}

void OddsChart::setCurves(const ChanceCurve& twoHanded, const ChanceCurve& oneHanded) {
    bins_ = shareBins(twoHanded, oneHanded);
    draw();
}

void OddsChart::setAtLeast(bool atLeast) {
    if (atLeast_ == atLeast) return;
    atLeast_ = atLeast;
    draw();
}

void OddsChart::draw() {
    if (atLeast_) {
        curve2h_->replace(steps(bins_, zarn::ui::atLeast(bins_.twoHanded), false));
        curve1h_->replace(steps(bins_, zarn::ui::atLeast(bins_.oneHanded), false));
        axisY_->setTitleText(QStringLiteral("Chance of at least (%)"));
    } else {
        curve2h_->replace(steps(bins_, bins_.twoHanded, true));
        curve1h_->replace(steps(bins_, bins_.oneHanded, true));
        axisY_->setTitleText(bins_.width == 1
                                 ? QStringLiteral("Chance (%)")
                                 : QStringLiteral("Chance (%) per %1 damage").arg(bins_.width));
    }
    fitAxes();
}

void OddsChart::setMarks(std::optional<std::pair<double, double>> averages) {
    marks_ = averages;
    fitAxes();
}

// Both axes hold both curves and the marks, with a little room above the
// highest chance.
void OddsChart::fitAxes() {
    double lowX = 0, highX = 0, highY = 0;
    bool any = false;
    auto take = [&](double x) {
        lowX = any ? std::min(lowX, x) : x;
        highX = any ? std::max(highX, x) : x;
        any = true;
    };
    for (const QLineSeries* s : {curve2h_, curve1h_})
        for (const QPointF& p : s->points()) {
            take(p.x());
            highY = std::max(highY, p.y());
        }
    if (marks_) {
        take(marks_->first);
        take(marks_->second);
    }
    if (!any) {
        lowX = 0;
        highX = 1;
    }
    // Averages are whole numbers, and so are the labels: ticks closer than one
    // apart would read the same number twice.
    const double stepX = std::max(1.0, niceStep(highX - lowX, 6));
    double left = std::floor(lowX / stepX) * stepX, right = std::ceil(highX / stepX) * stepX;
    if (right <= left) { // one value alone stands in the middle
        left -= stepX;
        right += stepX;
    }
    setAxis(axisX_, left, right, stepX);
    // A little room above the highest step, but never past certainty.
    const double topY = highY > 0 ? std::min(100.0, highY * 1.1) : 100;
    const double stepY = niceStep(topY, 5);
    setAxis(axisY_, 0, std::min(100.0, std::ceil(topY / stepY) * stepY), stepY);
    placeMarks();
}

void OddsChart::placeMarks() {
    const double top = axisY_->max();
    mark2h_->clear();
    mark1h_->clear();
    if (!marks_) return;
    mark2h_->replace(QList<QPointF>{{marks_->first, 0}, {marks_->first, top}});
    mark1h_->replace(QList<QPointF>{{marks_->second, 0}, {marks_->second, top}});
}

} // namespace zarn::ui
