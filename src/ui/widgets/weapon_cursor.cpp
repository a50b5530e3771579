#include "ui/widgets/weapon_cursor.h"

#include "core/weapon_schema.h"
#include "ui/widgets/weapon_list.h"

#include <QDir>
#include <QLineEdit>

namespace zarn::ui {

namespace {
const char* const kNameField = weapons::kName;
}

const std::vector<std::string>& weaponQueryNames() {
    static const std::vector<std::string> names = {
        weapons::kTwoHandedQuery, weapons::kOneHandedQuery, weapons::kAllWeaponsQuery};
    return names;
}

WeaponCursor::WeaponCursor(const QString& name, QObject* parent) : QObject(parent) {
    setObjectName(name);
}

void WeaponCursor::open(data::ReaderClient& reader, const std::string& fileName,
                        const std::string& queryName) {
    data::OpenedQuery opened =
        data::WeaponQuery::openQuery(reader, fileName, queryName, weaponQueryNames());
    query_ = opened.query ? std::move(*opened.query) : data::WeaponQuery();
    openError_ = opened.query ? std::string() : (opened.error.empty() ? "no rows" : opened.error);
    query_.setCurrentRowChanged([this] { refresh(); });
    emit this->opened();
}

void WeaponCursor::bindList(WeaponList* list) {
    list_ = list;
    list->setNames(query_.fieldColumn(kNameField));
    if (!isOpen()) {
        // A hint in place of the missing weapons; the list's text stays empty.
        list->lineEdit()->setPlaceholderText(tr("%1 could not be read").arg(kWeaponDatabase));
        // The hint names the folder, so that the player knows where to put theirs.
        list->setHint(tr("%1\nFolder: %2")
                          .arg(QString::fromStdString(openError_),
                               QDir::toNativeSeparators(QDir::currentPath())));
    } else if (!query_.damage().empty()) {
        // Only a hint: the start goes on with the weapons that could be read.
        list->setHint(tr("%1 is damaged and some weapons may be missing").arg(kWeaponDatabase));
    }
    refresh();
}

void WeaponCursor::bindField(std::function<void(const QString&)> show, const std::string& field) {
    show(fieldText(field));
    fields_.emplace_back(std::move(show), field);
}

std::optional<int> WeaponCursor::currentIndex() const {
    // Each entry stands for the row of its position.
    auto current = query_.currentPosition();
    if (!current) return std::nullopt;
    return static_cast<int>(*current);
}

bool WeaponCursor::moveToSelectedEntry() {
    if (!list_) return false;
    auto entry = list_->selectedRow();
    if (!entry || *entry < 0) return false;
    return query_.moveTo(query_.bookmarkAt(static_cast<std::size_t>(*entry)));
}

QString WeaponCursor::fieldText(const std::string& field) const {
    return QString::fromStdString(query_.fieldText(field));
}

// Bound controls follow the current row.
void WeaponCursor::refresh() {
    if (list_) {
        if (auto index = currentIndex()) list_->showRow(*index, fieldText(kNameField));
    }
    for (auto& [show, field] : fields_)
        show(fieldText(field));
}

} // namespace zarn::ui
