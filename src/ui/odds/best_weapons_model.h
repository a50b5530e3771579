#pragma once
// The rows of one ranking table: texts to show, a key per cell to sort by,
// and the weapons a double-click picks.

#include "core/odds/weapon_ranking.h"
#include "ui/odds/calculator_weapons.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QVariant>

#include <string>
#include <vector>

namespace zarn::ui {

struct BestRow {
    QStringList cells;
    QVariantList keys; // one per cell; numbers sort as numbers
    QStringList tips;  // a cell's tooltip where it says more than the cell
    // Found in the slot's query when picked, never by a position that may
    // be stale.
    WeaponPicks picks;
};

// A weapon's name, and its damage and delay, as cells: texts shown as the
// database has them, numbers sorted as numbers.
void addName(BestRow& row, const std::string& name);
void addDamageAndDelay(BestRow& row, const std::string& damage, const std::string& delay);
// A cell shown as `text`, sorted by `key`.
void addCell(BestRow& row, const QString& text, double key);

class BestWeaponsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The role that holds a cell's sort key.
    static constexpr int kSortRole = Qt::UserRole;

    BestWeaponsModel(QStringList headers, QObject* parent);

    void setRows(std::vector<BestRow> rows);
    // One row shown in bold (none: -1), as where the calculator stands.
    void setMarkedRow(int row);
    const BestRow& row(int i) const { return rows_[static_cast<std::size_t>(i)]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList headers_;
    std::vector<BestRow> rows_;
    int marked_ = -1;
};

} // namespace zarn::ui
