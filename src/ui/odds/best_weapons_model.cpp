/*
 * Holds one ranking table's rows as BestRow records of cell text, per-cell sort key, tooltip and
 * picks, and serves them to views by role: text, tooltip, a bold font for one marked row, the sort
 * key under kSortRole, and alignment chosen by the key's type. The add helpers append a cell and
 * its key together, so cells and keys stay at matching indices.
 */
#include "ui/odds/best_weapons_model.h"

#include "core/numbers.h"
#include "ui/odds/odds_text.h"

#include <QFont>

namespace zarn::ui {

void addName(BestRow& row, const std::string& name) {
    row.cells << fromStd(name);
    row.keys << QVariant(fromStd(name));
}

void addDamageAndDelay(BestRow& row, const std::string& damage, const std::string& delay) {
    row.cells << fromStd(damage) << fromStd(delay);
    row.keys << QVariant(parseLeading(damage)) << QVariant(parseLeading(delay));
}

void addCell(BestRow& row, const QString& text, double key) {
    row.cells << text;
    row.keys << QVariant(key);
}

BestWeaponsModel::BestWeaponsModel(QStringList headers, QObject* parent)
    : QAbstractTableModel(parent), headers_(std::move(headers)) {}

void BestWeaponsModel::setRows(std::vector<BestRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    // An old mark may point at an unrelated row, so it is dropped; callers mark again.
    marked_ = -1;
    endResetModel();
}

void BestWeaponsModel::setMarkedRow(int row) {
    if (row == marked_) return;
    const int before = marked_;
    // An out-of-range row clears the mark. Both the old and the new row are repainted: moving from
    // 2 to 5 repaints rows 2 and 5.
    marked_ = row >= 0 && row < rowCount() ? row : -1;
    for (int changed : {before, marked_})
        if (changed >= 0)
            emit dataChanged(index(changed, 0), index(changed, columnCount() - 1), {Qt::FontRole});
}

int BestWeaponsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int BestWeaponsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(headers_.size());
}

QVariant BestWeaponsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const BestRow& r = row(index.row());
    const int column = index.column();
    if (column >= r.cells.size()) return {};
    switch (role) {
    case Qt::DisplayRole:
        return r.cells[column];
    case Qt::ToolTipRole:
        // Without a tip of its own, a cell's tooltip is its text, so a cut-off name can still be
        // read.
        return column < r.tips.size() && !r.tips[column].isEmpty() ? r.tips[column]
                                                                   : r.cells[column];
    case Qt::FontRole:
        if (index.row() == marked_) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case kSortRole:
        // A cell with no key sorts by its text.
        return column < r.keys.size() ? r.keys[column] : QVariant(r.cells[column]);
    case Qt::TextAlignmentRole:
        // Numbers line up on the right, names on the left.
        return column < r.keys.size() && r.keys[column].typeId() == QMetaType::Double
                   ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                   : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant BestWeaponsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < headers_.size())
        return headers_[section];
    return {};
}

} // namespace zarn::ui
