#include "ui/widgets/weapon_list.h"

#include "ui/widgets/controls.h"

#include <QAbstractListModel>
#include <QCompleter>
#include <QEvent>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace zarn::ui {

// The entries as the list's model: one read-only item per weapon, its name
// shown and its row as the item's data. A list holds thousands of weapons, so
// the names stay the UTF-8 texts of the cursor's rows, and a name becomes a
// string of its own only when the list's views ask for it.
class WeaponList::Entries : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // Each name standing for the row of its position, or for rows[position].
    void reset(data::FieldColumn names, std::vector<int> rows = {}) {
        beginResetModel();
        names_ = std::move(names);
        rows_ = std::move(rows);
        endResetModel();
    }

    std::string_view name(int i) const { return names_.text(static_cast<std::size_t>(i)); }

    // The position of the first entry of that name, or -1.
    int indexOfName(QStringView text) const {
        // A name that is not valid UTF-8 shows U+FFFD where it breaks; any
        // other name shows that text exactly when it has the same bytes.
        if (text.contains(QChar::ReplacementCharacter)) {
            for (int i = 0; i < size(); ++i)
                if (QString::fromUtf8(toBytes(name(i))) == text) return i;
            return -1;
        }
        const QByteArray utf8 = text.toUtf8();
        const std::string_view wanted(utf8.constData(), static_cast<std::size_t>(utf8.size()));
        for (int i = 0; i < size(); ++i)
            if (name(i) == wanted) return i;
        return -1;
    }

    // The position of the entry standing for that row, or -1.
    int indexOfRow(int row) const {
        // Entries are usually in row order, so the row's own position is tried first.
        if (row >= 0 && row < size() && rowOf(row) == row) return row;
        for (int i = 0; i < size(); ++i)
            if (rowOf(i) == row) return i;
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
            return QString::fromUtf8(toBytes(name(index.row())));
        case Qt::UserRole:
            return rowOf(index.row());
        default:
            return {};
        }
    }

private:
    static QByteArrayView toBytes(std::string_view text) {
        return QByteArrayView(text.data(), static_cast<qsizetype>(text.size()));
    }
    int size() const { return static_cast<int>(names_.size()); }
    int rowOf(int i) const { return rows_.empty() ? i : rows_[static_cast<std::size_t>(i)]; }
    data::FieldColumn names_;
    std::vector<int> rows_; // empty: each entry stands for the row of its position
};

namespace {
constexpr const char* kNameField = "Name";

// Names of their own (strings or views), as a column of one field.
template <typename Names> data::FieldColumn columnOf(const Names& names) {
    auto table = std::make_shared<data::TextTable>();
    table->names = {kNameField};
    std::vector<std::string> cells(1);
    for (std::string_view name : names) {
        cells[0].assign(name);
        table->addRow(cells);
    }
    return data::FieldColumn(std::move(table), kNameField);
}

// The width a line edit has for its text: a line edit keeps two pixels free
// at each side of its text, inside its frame and text margins.
int textRoom(const QLineEdit* edit) {
    constexpr int kPadding = 2;
    const QMargins margins = edit->textMargins();
    const int frame = edit->hasFrame()
                          ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit)
                          : 0;
    return edit->contentsRect().width() - margins.left() - margins.right() - 2 * kPadding -
           2 * frame;
}
} // namespace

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
    connect(this, &QComboBox::activated, this, [this] {
        emit clicked();
        showStart();
    });
    connect(lineEdit(), &QLineEdit::textChanged, this, &WeaponList::updateTip);
}

void WeaponList::setEntries(const std::vector<Entry>& entries) {
    const QSignalBlocker block(this);
    std::vector<std::string> names;
    std::vector<int> rows;
    for (const Entry& e : entries) {
        names.push_back(e.name.toStdString());
        rows.push_back(e.row);
    }
    entries_->reset(columnOf(names), std::move(rows));
    widest_ = -1;
    setCurrentIndex(-1);
    setEditText(QString());
}

void WeaponList::setNames(const std::vector<std::string_view>& names) {
    setNames(columnOf(names));
}

void WeaponList::setNames(data::FieldColumn names) {
    const QSignalBlocker block(this);
    entries_->reset(std::move(names));
    widest_ = -1;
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
    showStart();
}

void WeaponList::showRow(int row, const QString& name) {
    const QSignalBlocker block(this);
    setCurrentIndex(entries_->indexOfRow(row));
    setEditText(name);
    showStart();
}

void WeaponList::setHint(const QString& hint) {
    hint_ = hint;
    updateTip();
}

void WeaponList::showStart() {
    QLineEdit* edit = lineEdit();
    const auto length = static_cast<int>(edit->text().size());
    if (length > 0 && edit->selectedText().size() == length)
        edit->setSelection(length, -length); // all of it still, from its end back to its start
    else
        edit->setCursorPosition(0);
}

void WeaponList::updateTip() {
    const QString name = lineEdit()->text();
    // A line edit scrolls a text that leaves no pixel free for the cursor.
    if (lineEdit()->fontMetrics().horizontalAdvance(name) < textRoom(lineEdit())) {
        setToolTip(hint_);
        return;
    }
    setToolTip(plainTip(hint_.isEmpty() ? name : name + QLatin1Char('\n') + hint_));
}

// A list holds thousands of weapons: each name's width is first summed from
// the widths of its letters (fast, and within a few per cent of the width
// as drawn); only the names near the widest sum are measured whole.
int WeaponList::widestEntry() const {
    if (widest_ >= 0 || count() == 0) return widest_;
    const QFontMetrics metrics = view()->fontMetrics();
    std::unordered_map<char16_t, int> letters;
    std::vector<int> sums(static_cast<std::size_t>(count()));
    int widestSum = 0;
    for (int i = 0; i < count(); ++i) {
        int sum = 0;
        for (QChar letter : itemText(i)) {
            auto [at, added] = letters.try_emplace(letter.unicode(), 0);
            if (added) at->second = metrics.horizontalAdvance(letter);
            sum += at->second;
        }
        sums[static_cast<std::size_t>(i)] = sum;
        widestSum = std::max(widestSum, sum);
    }
    int most = -1;
    for (int i = 0; i < count(); ++i) {
        if (sums[static_cast<std::size_t>(i)] * 10 < widestSum * 9) continue;
        if (const int width = metrics.horizontalAdvance(itemText(i)); width > most) {
            most = width;
            widest_ = i;
        }
    }
    return widest_;
}

void WeaponList::showPopup() {
    QAbstractItemView* list = view();
    if (const int widest = widestEntry(); widest >= 0) {
        int width = list->sizeHintForIndex(model()->index(widest, modelColumn())).width() +
                    2 * list->frameWidth();
        if (count() > maxVisibleItems())
            width += list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
        // The drop-down's frame around the list, which must fit on the screen too.
        QMargins around;
        if (QWidget* popup = list->parentWidget()) {
            around = popup->contentsMargins();
            if (popup->layout()) around += popup->layout()->contentsMargins();
        }
        const int screenWidth = screen()->availableGeometry().width();
        list->setMinimumWidth(std::min(width, screenWidth - around.left() - around.right()));
    }
    QComboBox::showPopup();
}

void WeaponList::mousePressEvent(QMouseEvent* event) {
    emit clicked(); // the drop-down button
    QComboBox::mousePressEvent(event);
}

void WeaponList::focusInEvent(QFocusEvent* event) {
    QComboBox::focusInEvent(event); // tabbing in selects the whole name
    showStart();
}

void WeaponList::resizeEvent(QResizeEvent* event) {
    QComboBox::resizeEvent(event);
    updateTip();
}

void WeaponList::changeEvent(QEvent* event) {
    QComboBox::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        widest_ = -1;
        updateTip();
    }
}

bool WeaponList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonPress) emit clicked();
    return QComboBox::eventFilter(watched, event);
}

} // namespace zarn::ui
