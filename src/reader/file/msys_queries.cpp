// The MSysQueries rows of a saved query: ObjectId names the query by its
// catalog page; Attribute, Order, Flag, Name1, Name2 and Expression are kept.

#include "reader/file/msys_queries.h"

#include "reader/file/column_values.h"

#include <algorithm>
#include <cstring>

namespace zarn::reader {

using namespace jetvalues;
using mdbfile::findEntry;
using mdbfile::openTable;
using mdbfile::Table;

std::vector<QueryRow> savedQueryRows(MdbHandle* mdb, MdbCatalogEntry* query) {
    std::vector<QueryRow> rows;
    MdbCatalogEntry* entry = findEntry(mdb, "MSysQueries", MDB_TABLE);
    if (!entry) return rows;
    Table table = openTable(entry);
    if (!table) return rows;
    MdbTableDef* t = table.get();
    int objectId = -1, attribute = -1, order = -1, name1 = -1, name2 = -1, expression = -1,
        flag = -1;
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
    if (objectId < 0 || attribute < 0) return rows;
    Bindings bound(mdb, t);
    auto text = [&](int i) {
        const char* value = i < 0 ? nullptr : bound.text(static_cast<unsigned>(i));
        return value ? std::string(value) : std::string();
    };
    mdb_rewind_table(t);
    while (mdb_fetch_row(t)) {
        const unsigned char* id = rawValue(mdb, columnAt(t, objectId), 4);
        const unsigned char* attr = rawValue(mdb, columnAt(t, attribute), 1);
        if (!id || !attr) continue;
        if ((static_cast<unsigned long>(littleEndian(id, 4)) & 0x00FFFFFF) != query->table_pg)
            continue;
        QueryRow row;
        row.attribute = attr[0];
        if (flag >= 0)
            if (const unsigned char* f = rawValue(mdb, columnAt(t, flag), 2))
                row.flag = static_cast<int>(littleEndian(f, 2));
        if (order >= 0) {
            const MdbColumn* oc = columnAt(t, order);
            const int len = std::min(oc->cur_value_len, 4);
            if (const unsigned char* o = len > 0 ? rawValue(mdb, oc, len) : nullptr)
                row.order = orderCounter(o, static_cast<std::size_t>(len));
        }
        row.name1 = text(name1);
        row.name2 = text(name2);
        row.expression = text(expression);
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace zarn::reader
