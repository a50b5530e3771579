#pragma once
// A cursor of a window (Data1, Data2, ...): one opened saved query of the
// weapon database with its current row, and the controls bound to it. It
// has no visible part; the user moves it only through its weapon list.

#include "data/weapon_query.h"
#include "ui/widgets/ui_library.h"

#include <QObject>
#include <QString>

#include <functional>
#include <string>
#include <vector>

namespace zarn::data {
class ReaderClient;
}

namespace zarn::ui {

class WeaponList;

inline constexpr const char* kWeaponDatabase = "Weapons.mdb";

// The saved queries the windows open: the slots' two and the information
// window's. Opening any of them reads the others of the same file along, so
// that the four cursors cost one read of the file.
const std::vector<std::string>& weaponQueryNames();

class ZARN_UI_CLASS WeaponCursor : public QObject {
    Q_OBJECT
public:
    WeaponCursor(const QString& name, QObject* parent);

    // Opens the saved query; the current row is its first row. A file that
    // cannot be read leaves the cursor without rows (the reason is kept).
    void open(data::ReaderClient& reader, const std::string& fileName,
              const std::string& queryName);
    bool isOpen() const { return openError_.empty(); }
    const std::string& openError() const { return openError_; }

    // The list lists and is bound to "Weapon Name"; it is filled now.
    void bindList(WeaponList* list);
    // A control that shows one field of the current row.
    void bindField(std::function<void(const QString&)> show, const std::string& field);

    // The cursor step of a pick: moves to the row of the list's selected
    // entry. False (nothing moves) when no entry is selected or the move fails.
    bool moveToSelectedEntry();

    QString fieldText(const std::string& field) const;
    const data::WeaponQuery& query() const { return query_; }

signals:
    // The query was opened (again): rows and their order may all be new.
    void opened();

private:
    void refresh();
    std::optional<int> currentIndex() const;

    data::WeaponQuery query_;
    std::string openError_;
    WeaponList* list_ = nullptr;
    std::vector<std::pair<std::function<void(const QString&)>, std::string>> fields_;
};

} // namespace zarn::ui
