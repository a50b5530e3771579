// The system tables' rows: MSysObjects' entry for each container, table and
// query, and MSysQueries' rows of each query.
#include "jet/builder.h"

#include <map>

namespace zarn::jet::detail {

namespace {

// An absent text becomes a null cell rather than an empty string.
Value optionalText(const std::optional<std::string>& s) {
    if (s) return *s;
    return null;
}

// MSysObjects, in the order Access lists its objects.
class Catalog {
public:
    // Keeps a reference to the rows vector, which must outlive the Catalog.
    Catalog(std::vector<std::vector<Value>>& objects, double created)
        : objects_(objects), created_(created) {}

    void add(std::int64_t id, std::int64_t parent, const std::string& name, int type,
             std::int64_t flags) {
        // Seventeen cells match MSysObjects' columns in systemTables; both dates get the creation
        // time, and cells not set here, such as Owner at index 6, stay null.
        std::vector<Value> row(17, null);
        row[0] = id;
        row[1] = parent;
        row[2] = name;
        row[3] = std::int64_t{type};
        row[4] = created_;
        row[5] = created_;
        row[7] = flags;
        objects_.push_back(std::move(row));
    }

private:
    std::vector<std::vector<Value>>& objects_;
    double created_;
};

// A query row's sort key: its own, or the next of its attribute's count.
Bytes orderOf(const QueryRow& qr, std::map<int, std::uint32_t>& counters) {
    // An explicit order wins. Otherwise each attribute counts from 1, written big-endian in four
    // bytes, so the third unordered Column row gets 00 00 00 03. Only rows without an explicit
    // order advance the counter.
    if (qr.order) return *qr.order;
    const std::uint32_t n = ++counters[qr.attribute];
    return {static_cast<u8>(n >> 24), static_cast<u8>(n >> 16), static_cast<u8>(n >> 8),
            static_cast<u8>(n)};
}

void checkQueryRow(const Query& q, const QueryRow& qr) {
    // The ranges match MSysQueries' columns: Attribute is a Byte and Flag an Integer.
    if (qr.attribute < 0 || qr.attribute > 255)
        throw Failure{"query \"" + q.name + "\" has a row with attribute " +
                      std::to_string(qr.attribute) + "; attributes are 0 to 255"};
    if (qr.flag && (*qr.flag < -32768 || *qr.flag > 32767))
        throw Failure{"query \"" + q.name + "\" has a row with flag " + std::to_string(*qr.flag) +
                      ", outside -32768 to 32767"};
}

void addQueryRows(const Query& q, std::int64_t id, std::vector<std::vector<Value>>& queryRows) {
    // Counters start fresh for each query, so numbering restarts at 1 in every query.
    std::map<int, std::uint32_t> counters;
    for (const QueryRow& qr : q.rows) {
        checkQueryRow(q, qr);
        Bytes order = orderOf(qr, counters);
        // Eight cells match MSysQueries' columns; LvExtra stays null, as does Flag when the row
        // has none.
        std::vector<Value> row(8, null);
        row[0] = id;
        row[1] = std::int64_t{qr.attribute};
        row[2] = std::move(order);
        row[3] = optionalText(qr.name1);
        row[4] = optionalText(qr.name2);
        row[5] = optionalText(qr.expression);
        if (qr.flag) row[6] = std::int64_t{*qr.flag};
        queryRows.push_back(std::move(row));
    }
}

} // namespace

void fillSystemRows(std::vector<TableDef>& tables, const std::vector<Query>& queries,
                    double created) {
    // Relies on the order from systemTables: tables[0] is MSysObjects and the next three are the
    // other system tables.
    Catalog catalog(tables[0].ownRows, created);
    catalog.add(kTablesContainer, 0x0F000000, "Tables", 3, kSystemFlag);
    catalog.add(kDatabasesContainer, 0x0F000000, "Databases", 3, kSystemFlag);
    catalog.add(0x0F000003, 0x0F000000, "Relationships", 3, kSystemFlag);
    catalog.add(0x10000000, kDatabasesContainer, "MSysDb", 2, kSystemFlag);
    // The four system tables use their definition page as their id, so pages must be allocated
    // before this runs.
    for (std::size_t i = 0; i < 4; ++i)
        catalog.add(tables[i].tdefPage, kTablesContainer, tables[i].name, 1, kSystemFlag);
    // Objects that are no table take ids from 0x80000000 upwards.
    std::int64_t nextId = kSystemFlag;
    // The six containers take the first six ids from nextId, so queries are numbered after them.
    for (const char* container :
         {"Forms", "Reports", "Scripts", "Modules", "SysRel", "DataAccessPages"})
        catalog.add(nextId++, 0x0F000000, container, 3, 0);
    for (std::size_t i = 4; i < tables.size(); ++i)
        catalog.add(tables[i].tdefPage, kTablesContainer, tables[i].name, 1, 0);

    // tables[2] is MSysQueries.
    auto& queryRows = tables[2].ownRows;
    for (const Query& q : queries) {
        const std::int64_t id = nextId++;
        // Queries sit under the Tables container with type 5 and carry their own flags.
        catalog.add(id, kTablesContainer, q.name, 5, q.flags);
        addQueryRows(q, id, queryRows);
    }
}

} // namespace zarn::jet::detail
