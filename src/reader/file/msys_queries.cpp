// The MSysQueries rows of a saved query: ObjectId names the query by its
// catalog page; Attribute, Order, Flag, Name1, Name2 and Expression are kept.

#include "reader/file/msys_queries.h"

#include "reader/file/column_values.h"
#include "reader/file/table_scan.h"
#include "reader/file/table_walk.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace zarn::reader {
namespace {

using namespace jetvalues;
using mdbfile::findEntry;
using mdbfile::openTable;
using mdbfile::Table;

// The columns of MSysQueries that a definition uses; -1 when absent.
struct QueryColumns {
    int objectId = -1, attribute = -1, order = -1, name1 = -1, name2 = -1, expression = -1,
        flag = -1;

    explicit QueryColumns(MdbTableDef* t) {
        for (unsigned i = 0; i < t->num_cols; ++i) {
            const char* n = columnAt(t, i)->name;
            int* slot = !std::strcmp(n, "ObjectId")     ? &objectId
                        : !std::strcmp(n, "Attribute")  ? &attribute
                        : !std::strcmp(n, "Order")      ? &order
                        : !std::strcmp(n, "Name1")      ? &name1
                        : !std::strcmp(n, "Name2")      ? &name2
                        : !std::strcmp(n, "Expression") ? &expression
                        : !std::strcmp(n, "Flag")       ? &flag
                                                        : nullptr;
            if (slot) *slot = static_cast<int>(i);
        }
    }
};

bool ofQuery(const unsigned char* id, const MdbCatalogEntry* query) {
    return (static_cast<unsigned long>(littleEndian(id, 4)) & 0x00FFFFFF) == query->table_pg;
}

// The rows through libmdb, which reads a row by its own rules.
// fetched: how many rows of the table libmdb gave.
std::vector<QueryRow> rowsByLibmdb(MdbHandle* mdb, MdbTableDef* t, const QueryColumns& cols,
                                   const MdbCatalogEntry* query, std::size_t& fetched) {
    std::vector<QueryRow> rows;
    Bindings bound(mdb, t);
    auto text = [&](int i) {
        const char* value = i < 0 ? nullptr : bound.text(static_cast<unsigned>(i));
        return value ? std::string(value) : std::string();
    };
    mdb_rewind_table(t);
    fetched = 0;
    while (mdb_fetch_row(t)) {
        ++fetched;
        const unsigned char* id = rawValue(mdb, columnAt(t, cols.objectId), 4);
        const unsigned char* attr = rawValue(mdb, columnAt(t, cols.attribute), 1);
        if (!id || !attr || !ofQuery(id, query)) continue;
        QueryRow row;
        row.attribute = attr[0];
        if (cols.flag >= 0)
            if (const unsigned char* f = rawValue(mdb, columnAt(t, cols.flag), 2))
                row.flag = static_cast<int>(littleEndian(f, 2));
        if (cols.order >= 0) {
            const MdbColumn* oc = columnAt(t, cols.order);
            const int len = std::min(oc->cur_value_len, 4);
            if (const unsigned char* o = len > 0 ? rawValue(mdb, oc, len) : nullptr)
                row.order = orderCounter(o, static_cast<std::size_t>(len));
        }
        row.name1 = text(cols.name1);
        row.name2 = text(cols.name2);
        row.expression = text(cols.expression);
        rows.push_back(std::move(row));
    }
    return rows;
}

// One row read from its page, the values taken as libmdb's loop above
// takes them; false when a row or a memo in it cannot be read so.
class DirectRows {
public:
    DirectRows(MdbTableDef* t, const QueryColumns& cols, const FileImage& image,
               const MdbCatalogEntry* query)
        : cols_(cols), image_(image), query_(query), cracker_(t) {}

    bool add(const RowPlace& place, std::vector<QueryRow>& rows) {
        if (!cracker_.crack(place.page, place.start, place.end)) return false;
        const unsigned char* id = bytes(place, cols_.objectId, 4);
        const unsigned char* attr = bytes(place, cols_.attribute, 1);
        if (!id || !attr || !ofQuery(id, query_)) return true;
        QueryRow row;
        row.attribute = attr[0];
        if (const unsigned char* f = bytes(place, cols_.flag, 2))
            row.flag = static_cast<int>(littleEndian(f, 2));
        if (cols_.order >= 0) {
            const FieldPlace& o = cracker_.field(static_cast<unsigned>(cols_.order));
            const std::size_t len = o.null ? 0 : std::min<std::size_t>(o.size, 4);
            if (len > 0) row.order = orderCounter(place.page + o.start, len);
        }
        if (!text(place, cols_.name1, row.name1) || !text(place, cols_.name2, row.name2) ||
            !text(place, cols_.expression, row.expression))
            return false;
        rows.push_back(std::move(row));
        return true;
    }

private:
    const QueryColumns& cols_;
    const FileImage& image_;
    const MdbCatalogEntry* query_;
    RowCracker cracker_;
    std::string raw_;

    // A fixed-size value's bytes; null when it has none or fewer.
    const unsigned char* bytes(const RowPlace& place, int column, std::size_t size) const {
        if (column < 0) return nullptr;
        const FieldPlace& f = cracker_.field(static_cast<unsigned>(column));
        return f.null || f.size < size ? nullptr : place.page + f.start;
    }

    // A text or memo as UTF-8 (empty when it has no value); false when it
    // is of another type or its bytes cannot be followed.
    bool text(const RowPlace& place, int column, std::string& out) {
        out.clear();
        if (column < 0) return true;
        const FieldPlace& f = cracker_.field(static_cast<unsigned>(column));
        const int type = cracker_.column(static_cast<unsigned>(column))->col_type;
        if (type != MDB_TEXT && type != MDB_MEMO) return false;
        if (f.null || f.size == 0) return true;
        if (type == MDB_TEXT) {
            jet4Text(place.page + f.start, f.size, out);
            return true;
        }
        if (!memoBytes(image_, place.page + f.start, f.size, raw_)) return false;
        jet4Text(reinterpret_cast<const unsigned char*>(raw_.data()), raw_.size(), out);
        return true;
    }
};

} // namespace

SavedQueryRows savedQueryRows(MdbHandle* mdb, MdbCatalogEntry* query, const FileImage& image) {
    SavedQueryRows out;
    MdbCatalogEntry* entry = findEntry(mdb, "MSysQueries", MDB_TABLE);
    if (!entry) return out;
    Table table = openTable(entry);
    if (!table) return out;
    MdbTableDef* t = table.get();
    const QueryColumns cols(t);
    if (cols.objectId < 0 || cols.attribute < 0) return out;
    std::optional<ScanResult> walked;
    if (directlyRead(mdb, t) && walkable(mdb, t, image)) {
        DirectRows reader(t, cols, image, query);
        bool decoded = true;
        const WalkResult walk = walkTable(mdb, t, image, [&](const RowPlace& place) {
            decoded = decoded && reader.add(place, out.rows);
        });
        walked = ScanResult{walk.liveRows, walk.failure, {}, walk.mapRead};
        if (walk.failure.empty() && decoded) return out;
        out.rows.clear();
    } else {
        walked = countTableRows(mdb, t, image);
    }
    // A step of the walk that failed leaves no definition that can be
    // trusted whole; a row it cannot decode is left to libmdb.
    if (walked && !walked->failure.empty()) {
        out.failure = walked->failure;
        return out;
    }
    std::size_t fetched = 0;
    out.rows = rowsByLibmdb(mdb, t, cols, query, fetched);
    if (walked && fetched < walked->liveRows) {
        out.failure = walked->damageAfter(fetched, t);
        out.rows.clear();
    }
    return out;
}

} // namespace zarn::reader
