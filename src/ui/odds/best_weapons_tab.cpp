/*
 * The Best weapons tab: it ranks every two-hander and every right/left pair of one-handers at the
 * calculator's level and seconds, and shows each list in its own table with an optional note
 * above. refresh checks the settings and asks requests_ for work. start runs rankWeapons off the
 * window's thread with a stop token. finished starts a newer waiting request, ranks again if the
 * database was reloaded meanwhile, or builds the rows in showRanking. The runningRequest_ member
 * carries the settings of the job in flight to finished.
 */
#include "ui/odds/best_weapons_tab.h"

#include "core/numbers.h"
#include "core/odds/press_odds.h"
#include "ui/odds/best_weapons_model.h"
#include "ui/odds/calculator_weapons.h"
#include "ui/odds/odds_text.h"
#include "ui/odds/ranking_table.h"

#include <QLabel>
#include <QTreeView>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace zarn::ui {

namespace {

// Rank, the name(s), what a player compares first, then the figures the
// names stand for.
const QStringList kHeaders2h = {QStringLiteral("Rank"),  QStringLiteral("Weapon"),
                                QStringLiteral("Mean"),  QStringLiteral("5\u201395 %"),
                                QStringLiteral("Stops"), QStringLiteral("Damage"),
                                QStringLiteral("Delay")};
const QStringList kHeadersPairs = {QStringLiteral("Rank"),         QStringLiteral("Right hand"),
                                   QStringLiteral("Left hand"),    QStringLiteral("Mean"),
                                   QStringLiteral("5\u201395 %"),  QStringLiteral("Stops"),
                                   QStringLiteral("Right damage"), QStringLiteral("Right delay"),
                                   QStringLiteral("Left damage"),  QStringLiteral("Left delay")};
// The name columns share what the figures leave of the table's width.
constexpr int kNameColumns2h[] = {1};
constexpr int kNameColumnsPairs[] = {1, 2};

// A wrapping plain-text label, with an optional starting text.
QLabel* note(QWidget* parent, const QString& name, const QString& text = QString()) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

// The mean and the band of the presses that get through, and how many stop.
void addFigures(BestRow& row, double mean, std::int16_t p5, std::int16_t p95, double stopChance) {
    row.cells << meanText(mean) << rangeText(p5, p95) << fromStd(stopChanceText(stopChance));
    row.keys << QVariant(mean) << QVariant(p5 * 65536.0 + p95) << QVariant(stopChance);
}

// The rank's key is a double, so it sorts as a number and lines up right.
BestRow rankRow(int rank) {
    BestRow row;
    row.cells << QString::number(rank);
    row.keys << QVariant(static_cast<double>(rank));
    return row;
}

// Each non-empty part gets a full stop and empty parts are skipped: "A" and "" give "A.", and both
// filled give "A. B.".
QString joinNotes(const std::string& first, const std::string& second) {
    QStringList notes;
    for (const std::string& n : {first, second})
        if (!n.empty()) notes << fromStd(n) + QLatin1Char('.');
    return notes.join(QLatin1Char(' '));
}

// A note takes room only while it says something.
void showNote(QLabel* label, const QString& text) {
    label->setText(text);
    // An empty note is hidden, so it takes no room in the layout.
    label->setVisible(!text.isEmpty());
}

} // namespace

BestWeaponsTab::BestWeaponsTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tabBestWeapons"));
    weapons_ = new CalculatorWeapons(this);
    connect(weapons_, &CalculatorWeapons::replaced, this, &BestWeaponsTab::queryReplaced);
    model2h_ = new BestWeaponsModel(kHeaders2h, this);
    modelPairs_ = new BestWeaponsModel(kHeadersPairs, this);
    // Both tables share this: a chosen row's picks go to the calculator.
    const auto pick = [this](const BestRow& row) { weapons_->pick(row.picks); };

    status_ = note(this, QStringLiteral("lblBestStatus"));
    note2h_ = note(this, QStringLiteral("lblBest2hNote"));
    notePairs_ = note(this, QStringLiteral("lblBestPairsNote"));
    table2h_ = rankingTable(this, QStringLiteral("tblBest2h"), model2h_, kNameColumns2h, pick);
    tablePairs_ =
        rankingTable(this, QStringLiteral("tblBestPairs"), modelPairs_, kNameColumnsPairs, pick);
    // Hidden until showNote gives them text.
    note2h_->hide();
    notePairs_->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(status_);
    // The captions never change, so no member keeps them.
    layout->addWidget(note(this, QStringLiteral("lblBest2hCaption"),
                           QStringLiteral("2 Handed weapons by their expected average:")));
    layout->addWidget(note2h_);
    layout->addWidget(table2h_, 1);
    layout->addWidget(note(this, QStringLiteral("lblBestPairsCaption"),
                           QStringLiteral("1 Handed pairs by their expected average:")));
    layout->addWidget(notePairs_);
    layout->addWidget(tablePairs_, 1);

    connect(&watcher_, &QFutureWatcher<Ranking>::finished, this, &BestWeaponsTab::finished);
}

// A ranking still running is told to stop, so that leaving never waits for it.
BestWeaponsTab::~BestWeaponsTab() {
    requests_.clear();
}

void BestWeaponsTab::follow(FrmWeapon* main) {
    weapons_->follow(main);
}

// The weapon database was read again: the rows shown may name weapons that
// are gone or stand elsewhere, so they go, and the new weapons are ranked.
void BestWeaponsTab::queryReplaced() {
    model2h_->setRows({});
    modelPairs_->setRows({});
    requests_.forgetShown();
    refresh();
}

void BestWeaponsTab::refresh() {
    const std::optional<RankingSettings> settings = weapons_->settings();
    if (!settings) {
        showNothing(QStringLiteral("The Weapon Damage Calculator window is closed."));
        return;
    }
    // This ranking needs both the level and the seconds.
    if (!rankingTellsWeaponsApart(*settings)) {
        showNothing(QStringLiteral("Type your level and the seconds in the calculator."));
        return;
    }
    // The Request carries the generation, so after a reload the same settings still count as new
    // work.
    if (!isVisible()) return; // ranked when the tab comes on screen
    if (auto job = requests_.ask(Request{*settings, weapons_->generation()})) start(*job);
}

void BestWeaponsTab::showNothing(const QString& why) {
    // Clears the pending requests, both tables and both notes, leaving only the reason in the
    // status line.
    requests_.clear();
    model2h_->setRows({});
    modelPairs_->setRows({});
    showNote(note2h_, QString());
    showNote(notePairs_, QString());
    showStatus(why);
}

void BestWeaponsTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();
}

void BestWeaponsTab::start(const LatestRequest<Request>::Start& job) {
    // finished needs the settings and generation of this job, not of a request made later.
    runningRequest_ = job.request;
    showStatus(QStringLiteral("Ranking the weapons\u2026"));
    watcher_.setFuture(
        QtConcurrent::run([request = job.request, token = job.token, two = weapons_->twoHanded(),
                           one = weapons_->oneHanded()] {
            // The token lets a ranking that has become out of date be told to stop.
            return rankWeapons(request.settings, two->list, one->list, &token);
        }));
}

// A ranking that is out of date when it ends is dropped for the newest request.
void BestWeaponsTab::finished() {
    const Request done = runningRequest_;
    const auto ended = requests_.finish();
    // A newer request waited: it starts, and this result is never shown.
    if (ended.next) {
        start(*ended.next);
        return;
    }
    if (!ended.show) return;
    // The database was read again while this ran, so these rows would name old weapons; rank
    // again.
    if (done.rowsGeneration != weapons_->generation()) {
        requests_.forgetShown();
        refresh();
        return;
    }
    showRanking(watcher_.result(), done.settings);
    emit rankingShown();
}

void BestWeaponsTab::showRanking(const Ranking& ranking, const RankingSettings& settings) {
    std::vector<BestRow> rows2h;
    int rank = 0;
    for (const RankedWeapon& w : ranking.twoHanded) {
        // Ranks count from 1 in the order the core returned, so sorting by Rank restores it.
        BestRow row = rankRow(++rank);
        addName(row, w.name);
        addFigures(row, w.mean, w.p5, w.p95, w.stopChance);
        addDamageAndDelay(row, w.damage, w.delay);
        // The pick uses slot 0 for a two-hander; pairs use 1 for the right hand and 2 for the
        // left.
        row.picks = {{0, RankableWeapon{w.name, w.damage, w.delay}}};
        rows2h.push_back(std::move(row));
    }
    std::vector<BestRow> rowsPairs;
    rank = 0;
    for (const RankedPair& p : ranking.pairs) {
        BestRow row = rankRow(++rank);
        addName(row, p.right.name);
        addName(row, p.left.name);
        addFigures(row, p.mean, p.p5, p.p95, p.stopChance);
        addDamageAndDelay(row, p.right.damage, p.right.delay);
        addDamageAndDelay(row, p.left.damage, p.left.delay);
        row.picks = {{1, p.right}, {2, p.left}};
        rowsPairs.push_back(std::move(row));
    }
    model2h_->setRows(std::move(rows2h));
    modelPairs_->setRows(std::move(rowsPairs));
    // Trimmed once and passed as std::string to the note texts.
    const std::string seconds = fromStd(settings.seconds).trimmed().toStdString();
    // Notes name the weapons left unranked and those whose every press stops. The pairs' note
    // counts stopped right hands.
    showNote(note2h_, joinNotes(unrankedText(ranking.unusableTwoHanded),
                                everyPressStopsText(ranking.stoppedTwoHanded,
                                                    ranking.usableTwoHanded, false, seconds)));
    showNote(notePairs_, joinNotes(unrankedText(ranking.unusableOneHanded),
                                   everyPressStopsText(ranking.stoppedRightHands,
                                                       ranking.usableOneHanded, true, seconds)));
    // A message from the core takes the status line, but the rows and notes built above stay
    // shown.
    if (ranking.message) {
        showStatus(fromStd(*ranking.message));
        return;
    }
    showStatus(
        QStringLiteral("Best first at level %1 over %2 seconds. Double-click a row (or press "
                       "Enter) to pick it in the Weapon Damage Calculator.")
            .arg(fromStd(settings.level).trimmed(), fromStd(settings.seconds).trimmed()));
}

void BestWeaponsTab::showStatus(const QString& text) {
    status_->setText(text);
}

} // namespace zarn::ui
