#pragma once
// The "By level" tab of the odds window: for the calculator's weapons,
// seconds and boxes, both means with their 5-95 % bands and the chance that
// 2 Handed comes out above at every level from 1 to 100 (the calculator's
// level marked), a table of them that a keyboard and a screen reader can
// walk, and one sentence naming each level at which the leader changes;
// beside them, the best weapons of the player's lists by level. The sweep
// runs beside the window's thread; an out-of-date one is cancelled and never
// shown.

#include "core/odds/latest_request.h"
#include "core/odds/level_sweep.h"

#include <QFutureWatcher>
#include <QWidget>

#include <optional>
#include <vector>

class QChartView;
class QLabel;
class QLineSeries;
class QStandardItemModel;
class QTreeView;
class QValueAxis;

namespace zarn::ui {

class BestByLevelPanel;
class FrmWeapon;

class ByLevelTab : public QWidget {
    Q_OBJECT
public:
    explicit ByLevelTab(QWidget* parent);
    ~ByLevelTab() override;

    // Sweeps again for these inputs once the tab is on screen; none clears it.
    void follow(const std::optional<TotalDamageInputs>& inputs);
    // The lists whose best weapons are shown by level.
    void followWeapons(FrmWeapon* main);
    bool busy() const { return requests_.busy(); }
    const std::vector<LevelRow>& rows() const { return rows_; }

    QTreeView* table() const { return table_; }
    BestByLevelPanel& bestByLevel() const { return *best_; }

signals:
    void sweepShown();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildChart();
    void buildTable();
    void refresh();
    void start(const LatestRequest<TotalDamageInputs>::Start& job);
    void finished();
    void show(std::vector<LevelRow> rows);
    void showChart();
    void placeMark();
    void clear(const QString& why);

    QLabel* sentence_ = nullptr;
    QChartView* chart_ = nullptr;
    QLineSeries *mean2h_ = nullptr, *mean1h_ = nullptr, *above_ = nullptr, *mark_ = nullptr;
    QLineSeries *low2h_ = nullptr, *high2h_ = nullptr, *low1h_ = nullptr, *high1h_ = nullptr;
    QValueAxis *axisLevel_ = nullptr, *axisDamage_ = nullptr, *axisChance_ = nullptr;
    QStandardItemModel* model_ = nullptr;
    QTreeView* table_ = nullptr;
    BestByLevelPanel* best_ = nullptr;

    std::optional<TotalDamageInputs> inputs_;
    std::vector<LevelRow> rows_;
    QFutureWatcher<std::vector<LevelRow>> watcher_;
    LatestRequest<TotalDamageInputs> requests_;
};

} // namespace zarn::ui
