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

} // namespace

TableRead readMdbTable(const std::filesystem::path& file, const std::string& name) {
    TableRead out;
    const mdbfile::Handle mdb = openFile(file, out.error);
    if (!mdb) return out;
    MdbCatalogEntry* entry = mdbfile::findEntry(mdb.get(), name, MDB_TABLE);
    if (!entry) {
        out.error = file.string() + " has no table named \"" + name + "\"";
        return out;
    }
    const mdbfile::Table tableGuard(mdb_read_table(entry));
    MdbTableDef* table = tableGuard.get();
    if (!table) {
        out.error = "table \"" + name + "\" cannot be read";
        return out;
    }
    if (!mdb_read_columns(table)) {
        out.error = "the columns of table \"" + name + "\" cannot be read";
        return out;
    }
    const unsigned count = table->num_cols;
    TableData result;
    std::vector<std::vector<char>> buffers(count);
    std::vector<int> lengths(count, 0);
    for (unsigned i = 0; i < count; ++i) {
        auto* col = static_cast<::MdbColumn*>(g_ptr_array_index(table->columns, i));
        result.columns.push_back({col->name, col->col_type});
        // Only memo texts grow past what one page can hold.
        buffers[i].resize(col->col_type == MDB_MEMO ? kBindSize : 2 * 4096);
        mdb_bind_column(table, static_cast<int>(i + 1), buffers[i].data(), &lengths[i]);
    }
    mdb_rewind_table(table);
    std::vector<MdbField> fields(count);
    while (mdb_fetch_row(table)) {
        // The bound texts cannot tell NULL from "": the row's null mask can.
        int start = 0;
        size_t size = 0;
        if (mdb_find_row(mdb.get(), static_cast<int>(table->cur_row) - 1, &start, &size) != 0 ||
            mdb_crack_row(table, start & 0x1FFF, size, fields.data()) < 0) {
            out.error = "a row of table \"" + name + "\" cannot be taken apart";
            return out;
        }
        std::vector<jet::Value> row;
        for (unsigned i = 0; i < count; ++i) {
            auto* col = static_cast<::MdbColumn*>(g_ptr_array_index(table->columns, i));
            const MdbField& f = fields[i];
            if (col->col_type == MDB_BOOL) {
                row.emplace_back(!f.is_null);
                continue;
            }
            if (f.is_null) {
                row.emplace_back(jet::null);
                continue;
            }
            auto* raw = static_cast<unsigned char*>(f.value);
            switch (col->col_type) {
            case MDB_BYTE:
                row.emplace_back(std::int64_t{mdb_get_byte(raw, 0)});
                break;
            case MDB_INT:
                row.emplace_back(std::int64_t{static_cast<std::int16_t>(mdb_get_int16(raw, 0))});
                break;
            case MDB_LONGINT:
                row.emplace_back(std::int64_t{static_cast<std::int32_t>(mdb_get_int32(raw, 0))});
                break;
            case MDB_DOUBLE:
            case MDB_DATETIME:
                row.emplace_back(mdb_get_double(raw, 0));
                break;
            case MDB_BINARY:
                row.emplace_back(jet::Bytes(raw, raw + f.siz));
                break;
            case MDB_OLE: {
                size_t n = 0;
                void* data = mdb_ole_read_full(mdb.get(), col, &n);
                auto* bytes = static_cast<unsigned char*>(data);
                row.emplace_back(data ? jet::Bytes(bytes, bytes + n) : jet::Bytes{});
                std::free(data);
                break;
            }
            default: // Text and Memo as libmdb converts them to UTF-8
                row.emplace_back(std::string(buffers[i].data(), static_cast<size_t>(lengths[i])));
                break;
            }
        }
        result.rows.push_back(std::move(row));
    }
    out.table = std::move(result);
    return out;
}

std::optional<std::vector<std::string>> mdbUserTables(const std::filesystem::path& file,
                                                      std::string& error) {
    const mdbfile::Handle mdb = openFile(file, error);
    if (!mdb) return std::nullopt;
    std::vector<std::string> names;
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        MdbCatalogEntry* e = mdbfile::catalogEntry(mdb.get(), i);
        if (mdb_is_user_table(e)) names.emplace_back(e->object_name);
    }
    return names;
}

} // namespace zarn::weapondb
