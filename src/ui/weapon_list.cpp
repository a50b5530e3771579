#include "ui/weapon_list.h"

#include <QAbstractListModel>
#include <QCompleter>
#include <QEvent>
#include <QLineEdit>
#include <QListView>
#include <QSignalBlocker>
#include <QStringDecoder>

namespace zarn::ui {

// The entries as the list's model: one read-only item per weapon, its name
// shown and its row as the item's data. A list holds thousands of weapons, so
// their names stay one block of text, and a name becomes a string of its own
// only when the list's views ask for it.
class WeaponList::Entries : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // The names in UTF-8, each standing for the row of its position.
    void reset(const std::vector<std::string_view>& names) {
        beginResetModel();
        std::size_t bytes = 0;
        for (std::string_view name : names)
            bytes += name.size();
        // UTF-8 never takes fewer bytes than UTF-16 takes code units.
        names_ = QString(static_cast<qsizetype>(bytes), Qt::Uninitialized);
        QChar* at = names_.data();
        QStringDecoder toUtf16(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        ends_.clear();
        ends_.reserve(names.size());
        rows_.clear();
        rows_.reserve(names.size());
        for (std::string_view name : names) {
            at = toUtf16.appendToBuffer(
                at, QByteArrayView(name.data(), static_cast<qsizetype>(name.size())));
            ends_.push_back(static_cast<qsizetype>(at - names_.constData()));
            rows_.push_back(static_cast<int>(rows_.size()));
        }
        names_.truncate(ends_.empty() ? 0 : ends_.back());
        endResetModel();
    }

    void reset(const std::vector<Entry>& entries) {
        beginResetModel();
        names_.clear();
        ends_.clear();
        rows_.clear();
        for (const Entry& e : entries) {
            names_ += e.name;
            ends_.push_back(names_.size());
            rows_.push_back(e.row);
        }
        endResetModel();
    }

    QStringView name(int i) const {
        const qsizetype begin = i == 0 ? 0 : ends_[static_cast<std::size_t>(i - 1)];
        return QStringView(names_).mid(begin, ends_[static_cast<std::size_t>(i)] - begin);
    }

    // The position of the first entry of that name, or -1.
    int indexOfName(QStringView text) const {
        for (int i = 0; i < size(); ++i)
            if (name(i) == text) return i;
        return -1;
    }

    // The position of the entry standing for that row, or -1.
    int indexOfRow(int row) const {
        // Entries are usually in row order, so the row's own position is tried first.
        if (row >= 0 && row < size() && rows_[static_cast<std::size_t>(row)] == row) return row;
        for (int i = 0; i < size(); ++i)
            if (rows_[static_cast<std::size_t>(i)] == row) return i;
        return -1;
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : size();
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= size()) return {};
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return name(index.row()).toString();
        case Qt::UserRole:
            return rows_[static_cast<std::size_t>(index.row())];
        default:
            return {};
        }
    }

private:
    int size() const { return static_cast<int>(rows_.size()); }
    QString names_;
    std::vector<qsizetype> ends_; // where each name ends in names_
    std::vector<int> rows_;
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

void WeaponList::setEntries(const std::vector<Entry>& entries) {
    const QSignalBlocker block(this);
    entries_->reset(entries);
    setCurrentIndex(-1);
    setEditText(QString());
}

void WeaponList::setNames(const std::vector<std::string_view>& names) {
    const QSignalBlocker block(this);
    entries_->reset(names);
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
    setCurrentIndex(entries_->indexOfName(text));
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
