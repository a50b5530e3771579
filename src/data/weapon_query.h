#pragma once
// One saved query of the weapon database opened read-only, with a current
// row: what a weapon slot's cursor and the weapon information window hold.

#include "boundary/row_stream.h"
#include "data/reader_cache.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zarn::data {

// The opaque identity of one row of one opened query.
class RowBookmark {
public:
    bool operator==(const RowBookmark&) const = default;

private:
    friend class WeaponQuery;
    RowBookmark(std::uint64_t query, std::size_t row) : query_(query), row_(row) {}
    std::uint64_t query_ = 0;
    std::size_t row_ = 0;
};

// One row read as display texts by field name.
class WeaponRecord {
public:
    WeaponRecord() = default;
    // The empty text for an empty value or an unknown field.
    std::string fieldText(std::string_view field) const;

private:
    friend class WeaponQuery;
    WeaponRecord(std::shared_ptr<const TextTable> table, std::size_t row)
        : table_(std::move(table)), row_(row) {}
    std::shared_ptr<const TextTable> table_;
    std::size_t row_ = 0;
};

// One field's texts of every row of a result, in its order: empty texts
// for a field the result lacks. It shares the rows, so it stays valid
// whatever becomes of the query it came from.
class FieldColumn {
public:
    FieldColumn() = default;
    FieldColumn(std::shared_ptr<const TextTable> table, std::string_view field);

    std::size_t size() const { return table_ ? table_->rowCount() : 0; }
    // Valid for row < size().
    std::string_view text(std::size_t row) const {
        return index_ ? table_->cell(row, *index_) : std::string_view();
    }

private:
    std::shared_ptr<const TextTable> table_;
    std::optional<std::size_t> index_;
};

struct OpenedQuery;
class ReaderClient;

class WeaponQuery {
public:
    // An empty query: no rows, no current row (what a cursor holds when its
    // open failed).
    WeaponQuery();

    // Fails when the file cannot be opened or read, has no such query, or the
    // query is one this program does not read. The queries in readAlong are
    // read in the same run, for the cursors that open them next.
    static OpenedQuery openQuery(ReaderClient& reader, const std::string& fileName,
                                 const std::string& queryName,
                                 const std::vector<std::string>& readAlong = {});

    std::vector<std::pair<RowBookmark, WeaponRecord>> rowsInOrder() const;
    // Every row's text of one field, in the query's order.
    FieldColumn fieldColumn(std::string_view field) const;

    // Fails on a missing bookmark or one of another query; the current row
    // then stays.
    bool moveTo(const std::optional<RowBookmark>& bookmark);

    // The current row's text of that field; empty for an empty value, an
    // unknown field or when there is no current row.
    std::string fieldText(std::string_view field) const;

    std::optional<RowBookmark> currentRow() const;
    // The bookmark of the row at that position in the query's order; none
    // past the last row.
    std::optional<RowBookmark> bookmarkAt(std::size_t position) const;
    // The current row's position in the query's order.
    std::optional<std::size_t> currentPosition() const { return current_; }
    std::size_t rowCount() const;
    // Set when the file is damaged where the query reads it: the rows are
    // those that could be read, and some may be missing.
    const std::string& damage() const { return damage_; }

    // Called after every move, so that bound controls show the new row.
    void setCurrentRowChanged(std::function<void()> listener);

private:
    WeaponQuery(std::shared_ptr<const TextTable> table, std::string damage);
    std::shared_ptr<const TextTable> table_;
    std::string damage_;
    std::uint64_t id_ = 0;
    std::optional<std::size_t> current_;
    std::function<void()> changed_;
};

struct OpenedQuery {
    std::optional<WeaponQuery> query; // absent when the open failed
    std::string error;                // why it failed
    ReadEnding ending = ReadEnding::Rows;
};

} // namespace zarn::data
