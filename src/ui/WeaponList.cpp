#include "ui/WeaponList.h"

#include <QCompleter>
#include <QEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace zarn::ui {

WeaponList::WeaponList(QWidget* parent) : QComboBox(parent) {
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
    clear();
    for (const Entry& e : entries) addItem(e.name, e.row);
    setCurrentIndex(-1);
    setEditText(QString());
}

std::optional<int> WeaponList::selectedRow() const {
    if (currentIndex() < 0) return std::nullopt;
    return currentData().toInt();
}

QString WeaponList::text() const { return currentText(); }

void WeaponList::setText(const QString& text) {
    const QSignalBlocker block(this);
    setCurrentIndex(findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    setEditText(text);
}

void WeaponList::showRow(int row, const QString& name) {
    const QSignalBlocker block(this);
    setCurrentIndex(findData(row));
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
