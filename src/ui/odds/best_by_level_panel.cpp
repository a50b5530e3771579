/*
 * Shows, beside the by-level odds, the best two-hander and the best right/left pair at each level,
 * as stretches of levels with a row each and a caption above each table. refresh checks the
 * calculator's settings, clears the level so every level is ranked, and asks requests_ for work.
 * start runs bestByLevel off the window's thread with the request's token. finished then either
 * starts a newer waiting request, ranks again after a database reload, or fills both models
 * through showPath. markLevel bolds the row whose stretch holds the calculator's level, using
 * levels2h_ and levelsPairs_, which showPath fills in the same order as the models' rows.
 */
#include "ui/odds/best_by_level_panel.h"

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

// Beside the odds by level there is room for the names, the means and how
// many presses stop; a name's tooltip gives its damage and delay.
const QStringList kHeaders2h = {QStringLiteral("Levels"), QStringLiteral("Weapon"),
                                QStringLiteral("Mean"), QStringLiteral("Stops")};
const QStringList kHeadersPairs = {QStringLiteral("Levels"), QStringLiteral("Right hand"),
                                   QStringLiteral("Left hand"), QStringLiteral("Mean"),
                                   QStringLiteral("Stops")};
// The name columns of each header list, handed to rankingTable with the model: 1 for the weapon, 1
// and 2 for the two hands.
constexpr int kNameColumns2h[] = {1};
constexpr int kNameColumnsPairs[] = {1, 2};

// Past this many stretches the path is read in its table, not in one line.
constexpr std::size_t kPathInCaption = 4;

// A wrapping label in plain text, so a weapon name or message is never read as markup.
QLabel* note(QWidget* parent, const QString& name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

// The levels of a stretch, sorted by its first.
template <class Best> BestRow stretchRow(const Stretch<Best>& s) {
    BestRow row;
    // The stretch's first level is the sort key, so sorting the Levels column keeps the path in
    // level order.
    addCell(row, fromStd(levelsText(s.from, s.to)), s.from);
    return row;
}

// Its mean at the first level and at the last, and the most presses that
// stop at one of its levels; dashes where none gets through.
template <class Best> void addMeans(BestRow& row, const Stretch<Best>& s) {
    // With no best weapon, Mean and Stops both show a dash that sorts as 0.
    if (!s.best) {
        addCell(row, QStringLiteral("\u2014"), 0);
        addCell(row, QStringLiteral("\u2014"), 0);
        return;
    }
    const QString first = meanText(s.firstMean), last = meanText(s.lastMean);
    // One figure when both means print alike, otherwise a span: first "41" and last "47" show "41
    // – 47". The cell sorts by the first mean.
    addCell(row, first == last ? first : first + QStringLiteral(" \u2013 ") + last, s.firstMean);
    addCell(row, fromStd(stopChanceText(s.mostStopChance)), s.mostStopChance);
}

// Takes the weapon column of a stretch where no weapon gets through.
const QString kNone = QStringLiteral("none gets through");

// A weapon's name, with its damage and delay as the name's tooltip.
void addWeapon(BestRow& row, const RankableWeapon& w) {
    addName(row, w.name);
    // Pads tips with empty strings up to the column just named, so the tooltip shares its index.
    // For a pair, the Levels cell plus the right name make two cells, so one empty tip is added
    // and the right tip lands at 1. The left tip then lands at 2 with no padding. Empty tips fall
    // back to the cell text in the model.
    while (row.tips.size() < row.cells.size() - 1)
        row.tips << QString();
    row.tips << QStringLiteral("%1: damage %2, delay %3")
                    .arg(fromStd(w.name), fromStd(w.damage), fromStd(w.delay));
}

std::vector<BestRow> rowsOf(const std::vector<Stretch<RankedWeapon>>& stretches) {
    std::vector<BestRow> rows;
    for (const auto& s : stretches) {
        BestRow row = stretchRow(s);
        if (s.best) {
            // The ranked weapon's name, damage and delay become the pick, under slot 0 as in the
            // Best weapons tab. For pairs, 1 and 2 hold the right and the left hand.
            const RankableWeapon w{s.best->name, s.best->damage, s.best->delay};
            addWeapon(row, w);
            row.picks = {{0, w}};
        } else {
            addName(row, kNone.toStdString());
        }
        addMeans(row, s);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<BestRow> rowsOf(const std::vector<Stretch<RankedPair>>& stretches) {
    std::vector<BestRow> rows;
    for (const auto& s : stretches) {
        BestRow row = stretchRow(s);
        if (s.best) {
            addWeapon(row, s.best->right);
            addWeapon(row, s.best->left);
            row.picks = {{1, s.best->right}, {2, s.best->left}};
        } else {
            addName(row, kNone.toStdString());
            // An empty left-hand name keeps the Mean and Stops cells under their headers.
            addName(row, std::string());
        }
        addMeans(row, s);
        rows.push_back(std::move(row));
    }
    return rows;
}

template <class Best>
std::vector<std::pair<int, int>> levelsOf(const std::vector<Stretch<Best>>& stretches) {
    std::vector<std::pair<int, int>> out;
    for (const Stretch<Best>& s : stretches)
        out.emplace_back(s.from, s.to);
    return out;
}

// "Best two-hander by level: levels 1-37: ..., 38-100: ...", or for a long
// path how many stretches its table holds.
template <class Best>
QString captionOf(const QString& what, const std::vector<Stretch<Best>>& stretches) {
    // Up to kPathInCaption stretches are spelt out in one line. Six stretches from 1 to 100 read
    // instead "...: 6 stretches from level 1 to 100, a row each." front and back are only reached
    // when there are more than four.
    if (stretches.size() <= kPathInCaption)
        return what + QStringLiteral(": ") + fromStd(upgradePathText(stretches)) + QLatin1Char('.');
    return what + QStringLiteral(": %1 stretches from level %2 to %3, a row each.")
                      .arg(stretches.size())
                      .arg(stretches.front().from)
                      .arg(stretches.back().to);
}

} // namespace

BestByLevelPanel::BestByLevelPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pnlBestByLevel"));
    weapons_ = new CalculatorWeapons(this);
    // After the database is read again, the rows shown are dropped and the new weapons ranked.
    connect(weapons_, &CalculatorWeapons::replaced, this, &BestByLevelPanel::queryReplaced);
    model2h_ = new BestWeaponsModel(kHeaders2h, this);
    modelPairs_ = new BestWeaponsModel(kHeadersPairs, this);
    // Both tables share this: a chosen row's picks go to the calculator through weapons_.
    const auto pick = [this](const BestRow& row) { weapons_->pick(row.picks); };
    status_ = note(this, QStringLiteral("lblBestByLevelStatus"));
    path2h_ = note(this, QStringLiteral("lblBestByLevel2h"));
    pathPairs_ = note(this, QStringLiteral("lblBestByLevelPairs"));
    table2h_ =
        rankingTable(this, QStringLiteral("tblBestByLevel2h"), model2h_, kNameColumns2h, pick);
    tablePairs_ = rankingTable(this, QStringLiteral("tblBestByLevelPairs"), modelPairs_,
                               kNameColumnsPairs, pick);
    table2h_->setAccessibleName(QStringLiteral("The best two-hander by level"));
    tablePairs_->setAccessibleName(QStringLiteral("The best pair by level"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(status_);
    layout->addWidget(path2h_);
    // The tables split the spare height equally; the labels keep their own height.
    layout->addWidget(table2h_, 1);
    layout->addWidget(pathPairs_);
    layout->addWidget(tablePairs_, 1);

    connect(&watcher_, &QFutureWatcher<BestByLevel>::finished, this, &BestByLevelPanel::finished);
}

// A path still being worked out is told to stop, so that leaving never waits for it.
BestByLevelPanel::~BestByLevelPanel() {
    requests_.clear();
}

void BestByLevelPanel::follow(FrmWeapon* main) {
    weapons_->follow(main);
}

void BestByLevelPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // refresh does nothing while the panel is hidden, so coming on screen is what starts the
    // pending work.
    refresh();
}

// The weapon database was read again: its old rows go, the new weapons are ranked.
void BestByLevelPanel::queryReplaced() {
    model2h_->setRows({});
    modelPairs_->setRows({});
    // The generation in the next Request differs anyway, so refresh below asks for fresh work.
    requests_.forgetShown();
    refresh();
}

void BestByLevelPanel::refresh() {
    std::optional<RankingSettings> settings = weapons_->settings();
    if (!settings) {
        showNothing(QStringLiteral("The Weapon Damage Calculator window is closed."));
        return;
    }
    // Only the seconds are asked for, as the level is swept rather than read.
    if (!rankingTellsWeaponsApart(*settings, true)) {
        showNothing(QStringLiteral("Type the seconds in the calculator."));
        return;
    }
    // The level is cleared from the request below, so a change of level alone gives an equal
    // Request. This call is what moves the bold row then, even while hidden.
    markLevel();
    if (!isVisible()) return; // worked out when the panel comes on screen
    settings->level.clear();
    // ask hands back a job only when one is to start now.
    if (auto job = requests_.ask(Request{*settings, weapons_->generation()})) start(*job);
}

void BestByLevelPanel::showNothing(const QString& why) {
    // Clears the requests along with every row, level range and caption, leaving just the reason
    // in the status line.
    requests_.clear();
    model2h_->setRows({});
    modelPairs_->setRows({});
    // With these empty, markLevel finds no row to bold.
    levels2h_.clear();
    levelsPairs_.clear();
    path2h_->clear();
    pathPairs_->clear();
    status_->setText(why);
}

void BestByLevelPanel::start(const LatestRequest<Request>::Start& job) {
    // finished needs the settings and generation of the job that ended, not of whatever was asked
    // since.
    runningRequest_ = job.request;
    status_->setText(QStringLiteral("Finding the best weapons at each level\u2026"));
    watcher_.setFuture(
        QtConcurrent::run([request = job.request, token = job.token, two = weapons_->twoHanded(),
                           one = weapons_->oneHanded()] {
            // The token lets a sweep that has become out of date be told to stop.
            return bestByLevel(request.settings, two->list, one->list, &token);
        }));
}

// A path that is out of date when it ends is dropped for the newest request.
void BestByLevelPanel::finished() {
    const Request done = runningRequest_;
    const auto ended = requests_.finish();
    // A newer request waited: it starts, and this result is never shown.
    if (ended.next) {
        start(*ended.next);
        return;
    }
    if (!ended.show) return;
    // The database was read again while this ran, so the rows would name old weapons; rank the new
    // ones instead.
    if (done.weaponsGeneration != weapons_->generation()) {
        requests_.forgetShown();
        refresh();
        return;
    }
    showPath(watcher_.result(), done.settings);
    emit pathShown();
}

void BestByLevelPanel::showPath(const BestByLevel& best, const RankingSettings& settings) {
    // A message from the core replaces all rows and captions.
    if (best.message) {
        showNothing(fromStd(*best.message));
        return;
    }
    // Both paths come from the same per-level results.
    const auto stretches2h = twoHandedStretches(best.levels);
    const auto stretchesPairs = pairStretches(best.levels);
    model2h_->setRows(rowsOf(stretches2h));
    modelPairs_->setRows(rowsOf(stretchesPairs));
    levels2h_ = levelsOf(stretches2h);
    levelsPairs_ = levelsOf(stretchesPairs);
    // setRows left no row marked, so the mark is placed again once the level lists match the new
    // rows.
    markLevel();
    path2h_->setText(captionOf(QStringLiteral("Best two-hander by level"), stretches2h));
    pathPairs_->setText(captionOf(QStringLiteral("Best pair by level"), stretchesPairs));
    // A screen reader always gets the full path, even when the caption only counts stretches.
    table2h_->setAccessibleDescription(fromStd(upgradePathText(stretches2h)));
    tablePairs_->setAccessibleDescription(fromStd(upgradePathText(stretchesPairs)));
    // The seconds are shown as the request had them, with surrounding spaces trimmed.
    status_->setText(QStringLiteral("Best by expected average at each level over %1 seconds. "
                                    "Double-click a row (or press Enter) to pick it in the "
                                    "Weapon Damage Calculator.")
                         .arg(fromStd(settings.seconds).trimmed()));
}

// The rows whose levels hold the calculator's level stand out.
void BestByLevelPanel::markLevel() {
    const std::optional<RankingSettings> settings = weapons_->settings();
    // An empty or non-numeric level marks no row.
    const std::optional<double> level = settings ? toNumber(settings->level) : std::nullopt;
    const auto rowHolding = [&level](const std::vector<std::pair<int, int>>& levels) {
        // With levels {1–37, 38–100}, level 40 gives row 1. Level 37.5 lies in neither stretch, so
        // it gives -1.
        for (std::size_t row = 0; level && row < levels.size(); ++row)
            if (levels[row].first <= *level && *level <= levels[row].second)
                return static_cast<int>(row);
        return -1;
    };
    model2h_->setMarkedRow(rowHolding(levels2h_));
    modelPairs_->setMarkedRow(rowHolding(levelsPairs_));
}

} // namespace zarn::ui
