#pragma once
// The "Best weapons" tab of the odds window: at the main window's level,
// seconds and boxes, the best two-handed weapons and the best right/left
// pairs of one-handed weapons of the database, each by its expected
// average. The ranking runs beside the window's thread, so typing never
// waits for it; a ranking that is out of date when it ends is dropped. A
// double-click, Enter or Space on a row picks that weapon (or pair) in the
// main window.

#include "core/odds/latest_request.h"
#include "core/odds/weapon_ranking.h"

#include <QFutureWatcher>
#include <QWidget>

#include <optional>

class QLabel;
class QTreeView;

namespace zarn::ui {

class BestWeaponsModel;
class CalculatorWeapons;
class FrmWeapon;

class BestWeaponsTab : public QWidget {
    Q_OBJECT
public:
    explicit BestWeaponsTab(QWidget* parent);
    ~BestWeaponsTab() override;

    // Ranks the weapons of this main window's lists (none: nothing to rank).
    void follow(FrmWeapon* main);
    // Ranks again when the level, the seconds or a box changed, once the
    // tab is on screen.
    void refresh();
    // A ranking is running or waits to run.
    bool busy() const { return requests_.busy(); }

    QTreeView* twoHandedTable() const { return table2h_; }
    QTreeView* pairsTable() const { return tablePairs_; }

signals:
    // A ranking ended and its rows are shown.
    void rankingShown();

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Request {
        RankingSettings settings;
        int rowsGeneration = 0;
        bool operator==(const Request&) const = default;
    };

    void showNothing(const QString& why);
    void queryReplaced();
    void start(const LatestRequest<Request>::Start& job);
    void finished();
    void showRanking(const Ranking& ranking, const RankingSettings& settings);
    void showStatus(const QString& text);

    CalculatorWeapons* weapons_ = nullptr;

    QLabel* status_ = nullptr;
    QLabel* note2h_ = nullptr;
    QLabel* notePairs_ = nullptr;
    BestWeaponsModel* model2h_ = nullptr;
    BestWeaponsModel* modelPairs_ = nullptr;
    QTreeView* table2h_ = nullptr;
    QTreeView* tablePairs_ = nullptr;

    QFutureWatcher<Ranking> watcher_;
    LatestRequest<Request> requests_;
    Request runningRequest_; // of the job watcher_ waits for
};

} // namespace zarn::ui
