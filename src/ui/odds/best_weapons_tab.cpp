#include "ui/odds/best_weapons_tab.h"

#include "core/numbers.h"
#include "core/odds/press_odds.h"
#include "core/weapon_schema.h"
#include "ui/calculator/frm_weapon.h"
#include "ui/calculator/total_damage_controls.h"
#include "ui/odds/best_weapons_model.h"
#include "ui/odds/odds_text.h"
#include "ui/widgets/weapon_cursor.h"

#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QTreeView>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace zarn::ui {

// The rows of one query in its order, and where each weapon stands in it
// (the first row of that name, damage and delay).
struct BestWeaponsTab::Weapons {
    std::vector<RankableWeapon> list;
    std::unordered_map<std::string, int> rows;

    static std::string key(const RankableWeapon& w) {
        return w.name + '\0' + w.damage + '\0' + w.delay;
    }

    explicit Weapons(const data::WeaponQuery& query) {
        const data::FieldColumn names = query.fieldColumn(weapons::kName);
        const data::FieldColumn damages = query.fieldColumn(weapons::kDamage);
        const data::FieldColumn delays = query.fieldColumn(weapons::kDelay);
        list.reserve(names.size());
        for (std::size_t i = 0; i < names.size(); ++i) {
            list.push_back({std::string(names.text(i)), std::string(damages.text(i)),
                            std::string(delays.text(i))});
            rows.emplace(key(list.back()), static_cast<int>(i));
        }
    }
};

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

QLabel* note(QWidget* parent, const QString& name, const QString& text = QString()) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

// A weapon's name, and its damage and delay, as cells: texts shown as the
// database has them, numbers sorted as numbers.
void addName(BestRow& row, const std::string& name) {
    row.cells << fromStd(name);
    row.keys << QVariant(fromStd(name));
}

void addDamageAndDelay(BestRow& row, const std::string& damage, const std::string& delay) {
    row.cells << fromStd(damage) << fromStd(delay);
    row.keys << QVariant(parseLeading(damage)) << QVariant(parseLeading(delay));
}

// The mean and the band of the presses that get through, and how many stop.
void addFigures(BestRow& row, double mean, std::int16_t p5, std::int16_t p95, double stopChance) {
    row.cells << meanText(mean) << rangeText(p5, p95) << fromStd(stopChanceText(stopChance));
    row.keys << QVariant(mean) << QVariant(p5 * 65536.0 + p95) << QVariant(stopChance);
}

BestRow rankRow(int rank) {
    BestRow row;
    row.cells << QString::number(rank);
    row.keys << QVariant(static_cast<double>(rank));
    return row;
}

QString joinNotes(const std::string& first, const std::string& second) {
    QStringList notes;
    for (const std::string& n : {first, second})
        if (!n.empty()) notes << fromStd(n) + QLatin1Char('.');
    return notes.join(QLatin1Char(' '));
}

// A note takes room only while it says something.
void showNote(QLabel* label, const QString& text) {
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

} // namespace

BestWeaponsTab::BestWeaponsTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tabBestWeapons"));
    model2h_ = new BestWeaponsModel(kHeaders2h, this);
    modelPairs_ = new BestWeaponsModel(kHeadersPairs, this);

    status_ = note(this, QStringLiteral("lblBestStatus"));
    note2h_ = note(this, QStringLiteral("lblBest2hNote"));
    notePairs_ = note(this, QStringLiteral("lblBestPairsNote"));
    table2h_ = buildTable(QStringLiteral("tblBest2h"), model2h_, kNameColumns2h);
    tablePairs_ = buildTable(QStringLiteral("tblBestPairs"), modelPairs_, kNameColumnsPairs);
    note2h_->hide();
    notePairs_->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(status_);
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

// A flat list of rows under sortable column headings (a tree view without
// branches: unlike a table it has no corner button).
QTreeView* BestWeaponsTab::buildTable(const QString& name, BestWeaponsModel* model,
                                      std::span<const int> nameColumns) {
    auto* proxy = new QSortFilterProxyModel(this);
    proxy->setSourceModel(model);
    proxy->setSortRole(BestWeaponsModel::kSortRole);
    proxy->setSortCaseSensitivity(Qt::CaseInsensitive);
    auto* table = new QTreeView(this);
    table->setObjectName(name);
    table->setModel(proxy);
    table->setRootIsDecorated(false);
    table->setItemsExpandable(false);
    table->setUniformRowHeights(true);
    table->setAllColumnsShowFocus(true);
    table->setSortingEnabled(true);
    table->sortByColumn(0, Qt::AscendingOrder);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setWordWrap(false);
    // Every column in view: the figures as wide as they need, the names
    // sharing the rest, a long one cut short with its whole text as tooltip.
    table->setTextElideMode(Qt::ElideRight);
    table->header()->setStretchLastSection(false);
    table->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    for (int column : nameColumns)
        table->header()->setSectionResizeMode(column, QHeaderView::Stretch);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(table, &QTreeView::doubleClicked, this,
            [this, table, model](const QModelIndex& index) { pick(table, model, index); });
    // Enter and Space pick the current row, as a double-click does.
    for (QKeySequence key :
         {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_Space)}) {
        auto* shortcut = new QShortcut(key, table, nullptr, nullptr, Qt::WidgetShortcut);
        connect(shortcut, &QShortcut::activated, this,
                [this, table, model] { pick(table, model, table->currentIndex()); });
    }
    return table;
}

void BestWeaponsTab::follow(FrmWeapon* main) {
    for (const QMetaObject::Connection& c : reopened_)
        disconnect(c);
    reopened_.clear();
    main_ = main;
    takeWeapons();
    if (!main) return;
    for (int slot : {0, 1})
        reopened_.push_back(connect(main->slot(slot).cursor, &WeaponCursor::opened, this,
                                    &BestWeaponsTab::queryReplaced));
}

void BestWeaponsTab::takeWeapons() {
    ++rowsGeneration_;
    if (main_) {
        twoHanded_ = std::make_shared<const Weapons>(main_->slot(0).cursor->query());
        oneHanded_ = std::make_shared<const Weapons>(main_->slot(1).cursor->query());
    } else {
        twoHanded_.reset();
        oneHanded_.reset();
    }
}

// The weapon database was read again: the rows shown may name weapons that
// are gone or stand elsewhere, so they go, and the new weapons are ranked.
void BestWeaponsTab::queryReplaced() {
    takeWeapons();
    model2h_->setRows({});
    modelPairs_->setRows({});
    requests_.forgetShown();
    refresh();
}

std::optional<RankingSettings> BestWeaponsTab::currentSettings() const {
    if (!main_ || !twoHanded_ || !oneHanded_) return std::nullopt;
    const TotalDamageInputs inputs = main_->totalDamage().inputs();
    RankingSettings settings;
    settings.level = inputs.level;
    settings.seconds = inputs.seconds;
    settings.accountDA2h = inputs.accountDA2h;
    settings.accountDA1h = inputs.accountDA1h;
    settings.accountDW1h = inputs.accountDW1h;
    return settings;
}

void BestWeaponsTab::refresh() {
    const std::optional<RankingSettings> settings = currentSettings();
    if (!settings) {
        showNothing(QStringLiteral("The Weapon Damage Calculator window is closed."));
        return;
    }
    // At level 0 or over 0 seconds every weapon would rank alike, at 0.
    if (!numericInput(settings->level) || !numericInput(settings->seconds) ||
        toNumber(settings->level) == 0.0 || toNumber(settings->seconds) == 0.0) {
        showNothing(QStringLiteral("Type your level and the seconds in the calculator."));
        return;
    }
    if (!isVisible()) return; // ranked when the tab comes on screen
    if (auto job = requests_.ask(Request{*settings, rowsGeneration_})) start(*job);
}

void BestWeaponsTab::showNothing(const QString& why) {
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
    runningRequest_ = job.request;
    showStatus(QStringLiteral("Ranking the weapons\u2026"));
    watcher_.setFuture(QtConcurrent::run(
        [request = job.request, token = job.token, two = twoHanded_, one = oneHanded_] {
            return rankWeapons(request.settings, two->list, one->list, &token);
        }));
}

// A ranking that is out of date when it ends is dropped for the newest request.
void BestWeaponsTab::finished() {
    const Request done = runningRequest_;
    const auto ended = requests_.finish();
    if (ended.next) {
        start(*ended.next);
        return;
    }
    if (!ended.show) return;
    if (done.rowsGeneration != rowsGeneration_) {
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
        BestRow row = rankRow(++rank);
        addName(row, w.name);
        addFigures(row, w.mean, w.p5, w.p95, w.stopChance);
        addDamageAndDelay(row, w.damage, w.delay);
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
    const std::string seconds = fromStd(settings.seconds).trimmed().toStdString();
    showNote(note2h_, joinNotes(unrankedText(ranking.unusableTwoHanded),
                                everyPressStopsText(ranking.stoppedTwoHanded,
                                                    ranking.usableTwoHanded, false, seconds)));
    showNote(notePairs_, joinNotes(unrankedText(ranking.unusableOneHanded),
                                   everyPressStopsText(ranking.stoppedRightHands,
                                                       ranking.usableOneHanded, true, seconds)));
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

int BestWeaponsTab::rowOf(const Weapons& weapons, const RankableWeapon& weapon) const {
    const auto found = weapons.rows.find(Weapons::key(weapon));
    return found == weapons.rows.end() ? -1 : found->second;
}

// The same path as a user's pick in each slot list: the list's choice, the
// cursor's move, the slot's figures. The weapon is found by what it is in
// the slot's query as it stands.
void BestWeaponsTab::pick(QTreeView* table, BestWeaponsModel* model, const QModelIndex& index) {
    if (!main_ || !index.isValid()) return;
    const auto* proxy = static_cast<const QSortFilterProxyModel*>(table->model());
    const QModelIndex source = proxy->mapToSource(index);
    for (const auto& [slot, weapon] : model->row(source.row()).picks) {
        const int row = rowOf(slot == 0 ? *twoHanded_ : *oneHanded_, weapon);
        if (row >= 0) main_->pickRow(slot, row);
    }
}

} // namespace zarn::ui
