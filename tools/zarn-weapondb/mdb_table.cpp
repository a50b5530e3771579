/*
 * Opens an Access file with libmdb, finds one table by name and reads every row into typed values
 * that keep NULL apart from an empty text. openFile and openTable each put the step that failed
 * into the caller's error string. readMdbTable binds a buffer to each column, then rewinds and
 * fetches. It cracks each fetched row again to learn which fields are NULL, and turns each field
 * into a jet::Value by its column type. mdbUserTables reuses openFile and lists user table names
 * from the catalog.
 */
#include "mdb_table.h"

#include "reader/file/mdb_file.h"

#include <cstdlib>
#include <memory>

namespace zarn::weapondb {
namespace {

// Memo texts come back through the bind buffers; make room for long ones.
constexpr std::size_t kBindSize = 4u << 20;

mdbfile::Handle openFile(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    // The error_code overload makes a missing or odd path report false instead of throwing, so it
    // becomes an error message.
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = file.string() + " is not a readable file";
        return nullptr;
    }
    mdbfile::Handle mdb = mdbfile::openFile(file.string(), kBindSize);
    if (!mdb) {
        error = file.string() + " is not an Access database libmdb can open";
        return nullptr;
    }
    if (!mdbfile::readCatalog(mdb.get())) {
        error = file.string() + ": the catalog cannot be read";
        return nullptr;
    }
    return mdb;
}

// The table named, its columns read; an error says which step failed.
mdbfile::Table openTable(MdbHandle* mdb, const std::filesystem::path& file, const std::string& name,
                         std::string& error) {
    MdbCatalogEntry* entry = mdbfile::findEntry(mdb, name, MDB_TABLE);
    if (!entry) {
        error = file.string() + " has no table named \"" + name + "\"";
        return nullptr;
    }
    mdbfile::Table table(mdb_read_table(entry));
    if (!table) {
        error = "table \"" + name + "\" cannot be read";
        return nullptr;
    }
    if (!mdb_read_columns(table.get())) {
        error = "the columns of table \"" + name + "\" cannot be read";
        return nullptr;
    }
    return table;
}

::MdbColumn* columnAt(MdbTableDef* table, unsigned i) {
    return static_cast<::MdbColumn*>(g_ptr_array_index(table->columns, i));
}

// Texts come back through buffers bound to each column.
struct BoundColumns {
    std::vector<std::vector<char>> buffers;
    std::vector<int> lengths;
};

void bindColumns(MdbTableDef* table, BoundColumns& bound, std::vector<TableColumn>& columns) {
    const unsigned count = table->num_cols;
    bound.buffers.resize(count);
    bound.lengths.assign(count, 0);
    for (unsigned i = 0; i < count; ++i) {
        ::MdbColumn* col = columnAt(table, i);
        columns.push_back({col->name, col->col_type});
        // Only memo texts grow past what one page can hold.
        bound.buffers[i].resize(col->col_type == MDB_MEMO ? kBindSize : 2 * 4096);
        mdb_bind_column(table, static_cast<int>(i + 1), bound.buffers[i].data(), &bound.lengths[i]);
    }
}

// The bound texts cannot tell NULL from "": the row's null mask can.
bool crackCurrentRow(MdbHandle* mdb, MdbTableDef* table, std::vector<MdbField>& fields) {
    // The row just fetched sits at cur_row - 1; mdb_crack_row then fills one MdbField per column,
    // so fields must hold num_cols entries.
    int start = 0;
    size_t size = 0;
    return mdb_find_row(mdb, static_cast<int>(table->cur_row) - 1, &start, &size) == 0 &&
           mdb_crack_row(table, start & 0x1FFF, size, fields.data()) >= 0;
}

// libmdb returns a heap buffer, which is copied and then freed here; a null result gives empty
// bytes rather than NULL.
jet::Value oleValue(MdbHandle* mdb, ::MdbColumn* col) {
    size_t n = 0;
    void* data = mdb_ole_read_full(mdb, col, &n);
    auto* bytes = static_cast<unsigned char*>(data);
    jet::Value value = data ? jet::Bytes(bytes, bytes + n) : jet::Bytes{};
    std::free(data);
    return value;
}

// A non-NULL field as a typed value; texts from their bound buffer.
jet::Value fieldValue(MdbHandle* mdb, ::MdbColumn* col, const MdbField& f,
                      const std::vector<char>& buffer, int length) {
    auto* raw = static_cast<unsigned char*>(f.value);
    switch (col->col_type) {
    case MDB_BYTE:
        return std::int64_t{mdb_get_byte(raw, 0)};
    case MDB_INT:
        // The casts read the stored bits as signed, so 16 bits all set come back as -1, not 65535.
        return std::int64_t{static_cast<std::int16_t>(mdb_get_int16(raw, 0))};
    case MDB_LONGINT:
        return std::int64_t{static_cast<std::int32_t>(mdb_get_int32(raw, 0))};
    case MDB_DOUBLE:
    case MDB_DATETIME:
        return mdb_get_double(raw, 0);
    case MDB_BINARY:
        return jet::Bytes(raw, raw + f.siz);
    case MDB_OLE:
        return oleValue(mdb, col);
    default: // Text and Memo as libmdb converts them to UTF-8
        return std::string(buffer.data(), static_cast<size_t>(length));
    }
}

std::vector<jet::Value> rowValues(MdbHandle* mdb, MdbTableDef* table,
                                  const std::vector<MdbField>& fields, const BoundColumns& bound) {
    std::vector<jet::Value> row;
    for (unsigned i = 0; i < table->num_cols; ++i) {
        ::MdbColumn* col = columnAt(table, i);
        const MdbField& f = fields[i];
        // Jet keeps a Yes/No value in the row's null mask, so a clear null flag means True and a
        // Yes/No column never reads as NULL.
        if (col->col_type == MDB_BOOL)
            row.emplace_back(!f.is_null);
        else if (f.is_null)
            row.emplace_back(jet::null);
        else
            row.push_back(fieldValue(mdb, col, f, bound.buffers[i], bound.lengths[i]));
    }
    return row;
}

} // namespace

TableRead readMdbTable(const std::filesystem::path& file, const std::string& name) {
    TableRead out;
    const mdbfile::Handle mdb = openFile(file, out.error);
    if (!mdb) return out;
    const mdbfile::Table table = openTable(mdb.get(), file, name, out.error);
    if (!table) return out;
    TableData result;
    BoundColumns bound;
    bindColumns(table.get(), bound, result.columns);
    mdb_rewind_table(table.get());
    std::vector<MdbField> fields(table->num_cols);
    while (mdb_fetch_row(table.get())) {
        if (!crackCurrentRow(mdb.get(), table.get(), fields)) {
            out.error = "a row of table \"" + name + "\" cannot be taken apart";
            return out;
        }
        result.rows.push_back(rowValues(mdb.get(), table.get(), fields, bound));
    }
    out.table = std::move(result);
    return out;
}

std::optional<std::vector<std::string>> mdbUserTables(const std::filesystem::path& file,
                                                      std::string& error) {
    const mdbfile::Handle mdb = openFile(file, error);
    if (!mdb) return std::nullopt;
    std::vector<std::string> names;
    // Entries are walked in catalog order; mdb_is_user_table leaves system tables out.
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        MdbCatalogEntry* e = mdbfile::catalogEntry(mdb.get(), i);
        if (mdb_is_user_table(e)) names.emplace_back(e->object_name);
    }
    return names;
}

} // namespace zarn::weapondb
