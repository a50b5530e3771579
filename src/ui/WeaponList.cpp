#include "ui/WeaponList.h"

#include <QAbstractListModel>
#include <QCompleter>
#include <QEvent>
#include <QLineEdit>
#include <QListView>
#include <QSignalBlocker>

namespace zarn::ui {

// The entries as the list's model: one read-only item per weapon, its name
// shown and its row as the item's data. A list holds thousands of weapons, so
// the entries stay one plain vector instead of an item object each.
class WeaponList::Entries : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void reset(std::vector<Entry> entries) {
        beginResetModel();
        entries_ = std::move(entries);
        endResetModel();
    }

    // The position of the entry standing for that row, or -1.
    int indexOfRow(int row) const {
        // Entries are usually in row order, so the row's own position is tried first.
        if (row >= 0 && row < size() && entries_[static_cast<std::size_t>(row)].row == row)
            return row;
        for (int i = 0; i < size(); ++i)
            if (entries_[static_cast<std::size_t>(i)].row == row) return i;
        return -1;
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : size();
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= size()) return {};
        const Entry& e = entries_[static_cast<std::size_t>(index.row())];
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return e.name;
        case Qt::UserRole:
            return e.row;
        default:
            return {};
        }
    }

private:
    int size() const { return static_cast<int>(entries_.size()); }
    std::vector<Entry> entries_;
};

WeaponList::WeaponList(QWidget* parent) : QComboBox(parent), entries_(new Entries(this)) {
    setModel(entries_);
    // Every entry is one line of the same font: the drop-down need not
    // measure thousands of them one by one.
    if (auto* list = qobject_cast<QListView*>(view())) list->setUniformItemSizes(true);
    // Typing is allowed, to find a weapon by its name (completed inline, so
    // the arrow keys still step through the entries); the typed text never
    // adds an entry, and Enter on a listed name picks it.
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(16);
    completer()->setCaseSensitivity(Qt::CaseInsensitive);
    completer()->setCompletionMode(QCompleter::InlineCompletion);
    lineEdit()->installEventFilter(this);
    connect(this, &QComboBox::activated, this, [this] { emit clicked(); });
}

void WeaponList::setEntries(std::vector<Entry> entries) {
    const QSignalBlocker block(this);
    entries_->reset(std::move(entries));
    setCurrentIndex(-1);
    setEditText(QString());
}

std::optional<int> WeaponList::selectedRow() const {
    if (currentIndex() < 0) return std::nullopt;
    return currentData().toInt();
}

QString WeaponList::text() const {
    return currentText();
}

void WeaponList::setText(const QString& text) {
    const QSignalBlocker block(this);
    setCurrentIndex(findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    setEditText(text);
}

void WeaponList::showRow(int row, const QString& name) {
    const QSignalBlocker block(this);
    setCurrentIndex(entries_->indexOfRow(row));
    setEditText(name);
}

void WeaponList::mousePressEvent(QMouseEvent* event) {
    emit clicked(); // the drop-down button
    QComboBox::mousePressEvent(event);
}

bool WeaponList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonPress) emit clicked();
    return QComboBox::eventFilter(watched, event);
}

} // namespace zarn::ui
