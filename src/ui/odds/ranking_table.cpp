#include "ui/odds/ranking_table.h"

#include "ui/odds/best_weapons_model.h"

#include <QHeaderView>
#include <QKeySequence>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QTreeView>

namespace zarn::ui {

namespace {

QSortFilterProxyModel* sortedBy(QWidget* parent, BestWeaponsModel* model) {
    auto* proxy = new QSortFilterProxyModel(parent);
    proxy->setSourceModel(model);
    proxy->setSortRole(BestWeaponsModel::kSortRole);
    proxy->setSortCaseSensitivity(Qt::CaseInsensitive);
    return proxy;
}

} // namespace

// A tree view without branches: unlike a table it has no corner button.
QTreeView* rankingTable(QWidget* parent, const QString& name, BestWeaponsModel* model,
                        std::span<const int> nameColumns,
                        std::function<void(const BestRow&)> pick) {
    QSortFilterProxyModel* proxy = sortedBy(parent, model);
    auto* table = new QTreeView(parent);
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
    const auto pickAt = [proxy, model, pick](const QModelIndex& index) {
        if (!index.isValid()) return;
        pick(model->row(proxy->mapToSource(index).row()));
    };
    QObject::connect(table, &QTreeView::doubleClicked, table, pickAt);
    // Enter and Space pick the current row, as a double-click does.
    for (QKeySequence key :
         {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_Space)}) {
        auto* shortcut = new QShortcut(key, table, nullptr, nullptr, Qt::WidgetShortcut);
        QObject::connect(shortcut, &QShortcut::activated, table,
                         [table, pickAt] { pickAt(table->currentIndex()); });
    }
    return table;
}

} // namespace zarn::ui
