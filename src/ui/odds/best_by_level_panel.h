#pragma once
// "Best by level", under the By level tab's odds: for the calculator's
// seconds and boxes, the best two-hander and the best right/left pair of the
// player's weapon lists at each level from 1 to 100, as the stretches of
// levels over which each stays best. Worked out beside the window's thread;
// an out-of-date result is never shown. A double-click, Enter or Space on a
// row picks its weapons in the calculator, as in Best weapons.

#include "core/odds/best_by_level.h"
#include "core/odds/latest_request.h"

#include <QFutureWatcher>
#include <QWidget>

#include <utility>
#include <vector>

class QLabel;
class QTreeView;

namespace zarn::ui {

class BestWeaponsModel;
class CalculatorWeapons;
class FrmWeapon;

class BestByLevelPanel : public QWidget {
    Q_OBJECT
public:
    explicit BestByLevelPanel(QWidget* parent);
    ~BestByLevelPanel() override;

    // Ranks this main window's lists (none: nothing to rank).
    void follow(FrmWeapon* main);
    // Works the path out again when the seconds or a box changed, once the
    // panel is on screen.
    void refresh();
    bool busy() const { return requests_.busy(); }

    QTreeView* twoHandedTable() const { return table2h_; }
    QTreeView* pairsTable() const { return tablePairs_; }

signals:
    void pathShown();

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Request {
        RankingSettings settings; // its level left empty: every level is ranked
        int weaponsGeneration = 0;
        bool operator==(const Request&) const = default;
    };

    void queryReplaced();
    void showNothing(const QString& why);
    void start(const LatestRequest<Request>::Start& job);
    void finished();
    void showPath(const BestByLevel& best, const RankingSettings& settings);
    void markLevel();

    CalculatorWeapons* weapons_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* path2h_ = nullptr;
    QLabel* pathPairs_ = nullptr;
    BestWeaponsModel* model2h_ = nullptr;
    BestWeaponsModel* modelPairs_ = nullptr;
    QTreeView* table2h_ = nullptr;
    QTreeView* tablePairs_ = nullptr;

    // The levels of each row shown, first and last.
    std::vector<std::pair<int, int>> levels2h_, levelsPairs_;

    QFutureWatcher<BestByLevel> watcher_;
    LatestRequest<Request> requests_;
    Request runningRequest_; // of the job watcher_ waits for
};

} // namespace zarn::ui
