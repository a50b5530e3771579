#pragma once
// The weapon list of a slot and of the weapon information window: the
// "Weapon Name" of every row of one query, in the query's order, each entry
// standing for its row. Its text shows the current row's name after every
// move of the cursor, and other code may set the text without moving anything.

#include "data/weapon_query.h"
#include "ui/widgets/ui_library.h"

#include <QComboBox>

#include <optional>
#include <string_view>
#include <vector>

namespace zarn::ui {

class ZARN_UI_CLASS WeaponList : public QComboBox {
    Q_OBJECT
public:
    struct Entry {
        QString name;
        int row; // position of the row in its query
    };

    explicit WeaponList(QWidget* parent = nullptr);

    void setEntries(const std::vector<Entry>& entries);
    // An entry for each text of the column, standing for the row of its
    // position; a name becomes a string only when something shows it.
    void setNames(data::FieldColumn names);
    // The same from names in UTF-8, copied.
    void setNames(const std::vector<std::string_view>& names);
    // The row of the entry the list holds as selected.
    std::optional<int> selectedRow() const;

    QString text() const;
    // Shows the text and selects the entry of that name, or none when no
    // entry has it; no click is reported.
    void setText(const QString& text);
    // After a move of the cursor: the row's entry is selected and its name shown.
    void showRow(int row, const QString& name);

    // A note about the weapons themselves (the database could not be read
    // whole); the tooltip carries it below the name, if the name shows one.
    void setHint(const QString& hint);

    // The drop-down opens as wide as its widest entry needs, at most as wide
    // as the screen, and never narrower than the list.
    void showPopup() override;

signals:
    // Any click on the list (its button, its text field, an entry of the
    // drop-down) and a choice made with the keyboard.
    void clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // A long name shows its start: the cursor and the view go to its first
    // letter (the whole name stays selected where it was).
    void showStart();
    // The tooltip: the whole name when the field is too narrow for it, and the hint.
    void updateTip();
    int widestEntry() const;

    class Entries;
    Entries* entries_;
    QString hint_;
    mutable int widest_ = -1; // the entry whose text needs the most room; -1: not measured
};

} // namespace zarn::ui
