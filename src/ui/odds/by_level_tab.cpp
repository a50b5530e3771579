/*
 * The By level tab: it sweeps the calculator's inputs over every level and shows the two-handed
 * and one-handed means, their 5–95 % bands and the chance of the two-hander coming out above. A
 * chart holds these lines, a table holds one row per level, and BestByLevelPanel sits beside the
 * table in a splitter, all inside a scroll area. follow stores the calculator's inputs and
 * refreshes both the sweep and the panel. The level is cleared from each request, and the
 * calculator's level appears only as a dotted vertical mark. refresh, start and finished follow
 * the same request cycle as the other odds views: work runs off the window's thread and only the
 * newest result is shown.
 */
#include "ui/odds/by_level_tab.h"

#include "core/numbers.h"
#include "ui/odds/best_by_level_panel.h"
#include "ui/odds/odds_colours.h"
#include "ui/odds/odds_text.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QHeaderView>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>
#include <QScrollArea>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

namespace zarn::ui {

namespace {

// The colour of the 2 Handed above line.
const QColor kAboveColour(0x40, 0x90, 0x40);

// A line with its object name, its legend text and its pen; the caller adds it to the chart.
QLineSeries* line(QChart* chart, const QString& name, const QString& legend, const QPen& pen) {
    auto* s = new QLineSeries(chart);
    s->setObjectName(name);
    s->setName(legend);
    s->setPen(pen);
    return s;
}

// The 5-95 % band of a mean, filled lightly in its colour, between two
// lines of its own that the legend leaves out.
QAreaSeries* band(QChart* chart, const QString& name, QLineSeries* low, QLineSeries* high,
                  QColor colour) {
    // QAreaSeries takes the upper line first. The edge lines are never added to the chart
    // themselves, so only the filled area is drawn.
    auto* area = new QAreaSeries(high, low);
    area->setObjectName(name);
    area->setName(QString());
    QColor fill = colour;
    // About a fifth opaque, so the mean line and the other band stay visible through it.
    fill.setAlpha(50);
    area->setBrush(fill);
    area->setPen(Qt::NoPen);
    chart->addSeries(area);
    for (auto* marker : chart->legend()->markers(area))
        marker->setVisible(false);
    return area;
}

// One column per figure of a level: the level, both means, and the chance as a percentage.
const QStringList kHeaders = {QStringLiteral("Level"), QStringLiteral("2 Handed mean"),
                              QStringLiteral("1 Handed mean"),
                              QStringLiteral("2 Handed above (%)")};

} // namespace

ByLevelTab::ByLevelTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tabByLevel"));
    sentence_ = new QLabel(this);
    sentence_->setObjectName(QStringLiteral("lblByLevelSentence"));
    sentence_->setTextFormat(Qt::PlainText);
    sentence_->setWordWrap(true);
    // The leader sentence is bold in the tab's own font.
    QFont bold = sentence_->font();
    bold.setBold(true);
    sentence_->setFont(bold);

    buildChart();
    buildTable();
    // The odds by level and the best weapons by level side by side, the
    // share of each for the player to drag.
    auto* below = new QSplitter(Qt::Horizontal, this);
    below->setObjectName(QStringLiteral("splitByLevel"));
    // Neither side can be dragged shut.
    below->setChildrenCollapsible(false);
    below->addWidget(table_);
    best_ = new BestByLevelPanel(below);
    below->addWidget(best_);

    // On a small screen (or at a large scale) the tab scrolls rather than
    // make the window taller than the screen.
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(sentence_);
    layout->addWidget(chart_, 3);
    layout->addWidget(below, 2);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrollByLevel"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // The content follows the viewport's width and scrolls only vertically.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    connect(&watcher_, &QFutureWatcher<std::vector<LevelRow>>::finished, this,
            &ByLevelTab::finished);
}

// Both means with their bands and the chance of 2 Handed above, by level.
void ByLevelTab::buildChart() {
    chart_ = new QChartView(this);
    chart_->setObjectName(QStringLiteral("chartByLevel"));
    chart_->setRenderHint(QPainter::Antialiasing);
    chart_->setMinimumSize(320, 200);
    QChart* c = chart_->chart();
    c->setMargins(QMargins(4, 4, 4, 4));
    // Chart text follows the tab's font rather than the chart's default.
    c->setFont(font());
    c->legend()->setFont(font());
    c->legend()->setAlignment(Qt::AlignTop);
    // The band edges are filled in showChart along with the means.
    low2h_ = new QLineSeries(c);
    high2h_ = new QLineSeries(c);
    low1h_ = new QLineSeries(c);
    high1h_ = new QLineSeries(c);
    QAreaSeries* band2h =
        band(c, QStringLiteral("bandByLevel2h"), low2h_, high2h_, kTwoHandedColour);
    QAreaSeries* band1h =
        band(c, QStringLiteral("bandByLevel1h"), low1h_, high1h_, kOneHandedColour);
    mean2h_ = line(c, QStringLiteral("seriesByLevel2h"), QStringLiteral("2 Handed mean"),
                   QPen(kTwoHandedColour, 2));
    mean1h_ = line(c, QStringLiteral("seriesByLevel1h"), QStringLiteral("1 Handed mean"),
                   QPen(kOneHandedColour, 2));
    above_ = line(c, QStringLiteral("seriesByLevelAbove"), QStringLiteral("2 Handed above (%)"),
                  QPen(kAboveColour, 1.5, Qt::DashLine));
    // The mark line has no legend text, and its marker is hidden below.
    mark_ = line(c, QStringLiteral("markByLevel"), QString(), QPen(Qt::gray, 1, Qt::DotLine));
    for (QLineSeries* s : {mean2h_, mean1h_, above_, mark_})
        c->addSeries(s);
    for (auto* marker : c->legend()->markers(mark_))
        marker->setVisible(false);

    axisLevel_ = new QValueAxis(c);
    axisLevel_->setTitleText(QStringLiteral("Level"));
    axisLevel_->setLabelFormat(QStringLiteral("%.0f"));
    axisLevel_->setRange(kLowestSweptLevel, kHighestSweptLevel);
    axisDamage_ = new QValueAxis(c);
    axisDamage_->setTitleText(QStringLiteral("Average maximum damage"));
    axisDamage_->setLabelFormat(QStringLiteral("%.0f"));
    axisChance_ = new QValueAxis(c);
    axisChance_->setTitleText(QStringLiteral("2 Handed above (%)"));
    axisChance_->setLabelFormat(QStringLiteral("%.0f"));
    // The chance axis runs in percent, matching the above values, which are multiplied by 100 in
    // showChart.
    axisChance_->setRange(0, 100);
    for (QValueAxis* axis : {axisLevel_, axisDamage_, axisChance_}) {
        axis->setLabelsFont(font());
        axis->setTitleFont(font());
    }
    c->addAxis(axisLevel_, Qt::AlignBottom);
    c->addAxis(axisDamage_, Qt::AlignLeft);
    c->addAxis(axisChance_, Qt::AlignRight);
    // Bands, means and mark share the damage axis; only the above line uses the chance axis.
    for (QAbstractSeries* s :
         std::initializer_list<QAbstractSeries*>{band2h, band1h, mean2h_, mean1h_, mark_}) {
        s->attachAxis(axisLevel_);
        s->attachAxis(axisDamage_);
    }
    above_->attachAxis(axisLevel_);
    above_->attachAxis(axisChance_);
}

// One row a level, walked by keyboard and read by a screen reader.
void ByLevelTab::buildTable() {
    model_ = new QStandardItemModel(0, static_cast<int>(kHeaders.size()), this);
    model_->setHorizontalHeaderLabels(kHeaders);
    table_ = new QTreeView(this);
    table_->setObjectName(QStringLiteral("tblByLevel"));
    table_->setModel(model_);
    table_->setRootIsDecorated(false);
    table_->setItemsExpandable(false);
    table_->setUniformRowHeights(true);
    table_->setAllColumnsShowFocus(true);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Columns share the table's width evenly.
    table_->header()->setSectionResizeMode(QHeaderView::Stretch);
    table_->setAccessibleName(QStringLiteral("The odds at each level"));
}

// A sweep still running is told to stop, so that leaving never waits for it.
ByLevelTab::~ByLevelTab() {
    requests_.clear();
}

void ByLevelTab::follow(const std::optional<TotalDamageInputs>& inputs) {
    // Storing first lets refresh and placeMark read the new inputs. A change of level alone gives
    // an equal sweep request, so the mark is what moves then.
    inputs_ = inputs;
    refresh();
    placeMark();
    best_->refresh();
}

void ByLevelTab::followWeapons(FrmWeapon* main) {
    best_->follow(main);
}

void ByLevelTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();
}

void ByLevelTab::refresh() {
    if (!inputs_) {
        clear(QStringLiteral("The Weapon Damage Calculator window is closed."));
        return;
    }
    // refresh does nothing while hidden; showEvent starts the sweep on coming on screen.
    if (!isVisible()) return; // swept when the tab comes on screen
    // The level varies here: the other inputs are the calculator's.
    TotalDamageInputs request = *inputs_;
    // With the level empty, the sweep request depends only on the other inputs.
    request.level.clear();
    if (auto job = requests_.ask(request)) start(*job);
}

void ByLevelTab::start(const LatestRequest<TotalDamageInputs>::Start& job) {
    sentence_->setText(QStringLiteral("Working the odds out level by level\u2026"));
    watcher_.setFuture(QtConcurrent::run(
        [inputs = job.request, token = job.token] { return sweepLevels(inputs, &token); }));
}

void ByLevelTab::finished() {
    const auto ended = requests_.finish();
    // A newer request waited: it starts, and this result is never shown.
    if (ended.next) {
        start(*ended.next);
        return;
    }
    if (!ended.show) return;
    show(watcher_.result());
    emit sweepShown();
}

void ByLevelTab::clear(const QString& why) {
    requests_.clear();
    rows_.clear();
    model_->removeRows(0, model_->rowCount());
    // The band edges are cleared too, so the filled bands vanish along with the lines.
    for (QLineSeries* s : {mean2h_, mean1h_, above_, mark_, low2h_, high2h_, low1h_, high1h_})
        s->clear();
    sentence_->setText(why);
}

void ByLevelTab::show(std::vector<LevelRow> rows) {
    rows_ = std::move(rows);
    model_->removeRows(0, model_->rowCount());
    for (const LevelRow& row : rows_) {
        QList<QStandardItem*> items{new QStandardItem(QString::number(row.level))};
        if (row.outcome.odds) {
            const PressOdds& odds = *row.outcome.odds;
            items << new QStandardItem(meanText(odds.twoHanded.mean))
                  << new QStandardItem(meanText(odds.oneHanded.mean))
                  << new QStandardItem(
                         fromStd(percentText(odds.twoHandedAbove, odds.aboveCertainty)));
        } else {
            // At a level with no odds, both means say every press stops and the chance shows a
            // dash. Each cell's tooltip carries the outcome's message, if any.
            const QString stops = QStringLiteral("every press stops");
            items << new QStandardItem(stops) << new QStandardItem(stops)
                  << new QStandardItem(QStringLiteral("\u2014"));
            for (QStandardItem* item : items)
                item->setToolTip(fromStd(row.outcome.message.value_or(std::string())));
        }
        // Every column but Level is right-aligned.
        for (int column = 1; column < items.size(); ++column)
            items[column]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        model_->appendRow(items);
    }
    const std::string sentence = leaderSentence(rows_);
    // An empty leader sentence means no level has odds.
    sentence_->setText(sentence.empty()
                           ? QStringLiteral("At no level from 1 to 100 does a press get through.")
                           : fromStd(sentence));
    showChart();
}

void ByLevelTab::showChart() {
    QList<QPointF> m2, m1, above, l2, h2, l1, h1;
    double low = 0, high = 0;
    bool any = false;
    for (const LevelRow& row : rows_) {
        // A level whose every press stops adds no point, so each line joins its neighbours across
        // it.
        if (!row.outcome.odds) continue;
        const PressOdds& o = *row.outcome.odds;
        const double x = row.level;
        m2 << QPointF(x, o.twoHanded.mean);
        m1 << QPointF(x, o.oneHanded.mean);
        above << QPointF(x, o.twoHandedAbove * 100);
        l2 << QPointF(x, o.twoHanded.p5);
        h2 << QPointF(x, o.twoHanded.p95);
        l1 << QPointF(x, o.oneHanded.p5);
        h1 << QPointF(x, o.oneHanded.p95);
        for (double v : {double(o.twoHanded.p5), double(o.oneHanded.p5)})
            low = any ? std::min(low, v) : v;
        for (double v : {double(o.twoHanded.p95), double(o.oneHanded.p95)})
            high = any ? std::max(high, v) : v;
        any = true;
    }
    mean2h_->replace(m2);
    mean1h_->replace(m1);
    above_->replace(above);
    low2h_->replace(l2);
    high2h_->replace(h2);
    low1h_->replace(l1);
    high1h_->replace(h1);
    // Whole numbers on each of the axis's five ticks, even for a flat or empty sweep.
    low = std::floor(low);
    high = std::max(std::ceil(high), low + 4);
    axisDamage_->setRange(low, high);
    // The mark spans the damage axis, so it is placed after the range is set.
    placeMark();
}

// The calculator's level, where it lies within the sweep.
void ByLevelTab::placeMark() {
    mark_->clear();
    // With no inputs or no sweep shown, no mark is drawn.
    if (!inputs_ || rows_.empty()) return;
    const std::optional<double> level = toNumber(inputs_->level);
    // A level that is not a number, or lies outside the swept range such as 0 or 150, gets no
    // mark.
    if (level && *level >= kLowestSweptLevel && *level <= kHighestSweptLevel)
        mark_->replace(QList<QPointF>{{*level, axisDamage_->min()}, {*level, axisDamage_->max()}});
}

} // namespace zarn::ui
