#pragma once
// A table of ranked weapons: a flat list of rows under sortable column
// headings, every column in view, where a double-click, Enter, Return or
// Space on a row picks its weapons.

#include <QString>

#include <functional>
#include <span>

class QTreeView;
class QWidget;

namespace zarn::ui {

class BestWeaponsModel;
struct BestRow;

// The name columns share what the figures leave of the table's width, a long
// name cut short with its whole text as tooltip. `pick` gets the row chosen.
QTreeView* rankingTable(QWidget* parent, const QString& name, BestWeaponsModel* model,
                        std::span<const int> nameColumns, std::function<void(const BestRow&)> pick);

} // namespace zarn::ui
