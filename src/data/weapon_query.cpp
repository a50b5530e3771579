#include "data/weapon_query.h"

#include "core/ascii_case.h"
#include "data/reader_client.h"

#include <atomic>

namespace zarn::data {
namespace {

std::uint64_t nextQueryId() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

// Field names as Access finds them: the exact spelling first, then any case.
std::optional<std::size_t> fieldIndex(const TextTable& table, std::string_view field) {
    for (std::size_t k = 0; k < table.names.size(); ++k)
        if (table.names[k] == field) return k;
    for (std::size_t k = 0; k < table.names.size(); ++k) {
        if (equalsIgnoringAsciiCase(table.names[k], field)) return k;
    }
    return std::nullopt;
}

} // namespace

FieldColumn::FieldColumn(std::shared_ptr<const TextTable> table, std::string_view field)
    : table_(std::move(table)) {
    if (table_) index_ = fieldIndex(*table_, field);
}

std::string WeaponRecord::fieldText(std::string_view field) const {
    if (!table_ || row_ >= table_->rowCount()) return {};
    const auto k = fieldIndex(*table_, field);
    return k ? std::string(table_->cell(row_, *k)) : std::string();
}

WeaponQuery::WeaponQuery() : id_(nextQueryId()) {}

WeaponQuery::WeaponQuery(std::shared_ptr<const TextTable> table, std::string damage)
    : table_(std::move(table)), damage_(std::move(damage)), id_(nextQueryId()) {
    if (table_ && table_->rowCount() > 0) current_ = 0;
}

OpenedQuery WeaponQuery::openQuery(ReaderClient& reader, const std::string& fileName,
                                   const std::string& queryName,
                                   const std::vector<std::string>& readAlong) {
    ReaderResult read = reader.read(fileName, queryName, readAlong);
    if (!read.table) return {std::nullopt, read.reason, read.ending};
    return {WeaponQuery(read.table, read.damage), {}, read.ending};
}

std::vector<std::pair<RowBookmark, WeaponRecord>> WeaponQuery::rowsInOrder() const {
    std::vector<std::pair<RowBookmark, WeaponRecord>> rows;
    if (!table_) return rows;
    rows.reserve(table_->rowCount());
    for (std::size_t r = 0; r < table_->rowCount(); ++r)
        rows.emplace_back(RowBookmark(id_, r), WeaponRecord(table_, r));
    return rows;
}

FieldColumn WeaponQuery::fieldColumn(std::string_view field) const {
    return FieldColumn(table_, field);
}

bool WeaponQuery::moveTo(const std::optional<RowBookmark>& bookmark) {
    if (!bookmark || bookmark->query_ != id_ || !table_ || bookmark->row_ >= table_->rowCount())
        return false;
    current_ = bookmark->row_;
    if (changed_) changed_();
    return true;
}

std::string WeaponQuery::fieldText(std::string_view field) const {
    if (!current_) return {};
    return WeaponRecord(table_, *current_).fieldText(field);
}

std::optional<RowBookmark> WeaponQuery::currentRow() const {
    if (!current_) return std::nullopt;
    return RowBookmark(id_, *current_);
}

std::optional<RowBookmark> WeaponQuery::bookmarkAt(std::size_t position) const {
    if (position >= rowCount()) return std::nullopt;
    return RowBookmark(id_, position);
}

std::size_t WeaponQuery::rowCount() const {
    return table_ ? table_->rowCount() : 0;
}

void WeaponQuery::setCurrentRowChanged(std::function<void()> listener) {
    changed_ = std::move(listener);
}

} // namespace zarn::data
