#pragma once
// Writes Access 2000 (Jet 4) database files: the system catalog, user tables
// and saved select queries. The whole file is built in memory and written in
// one go; there is no update of an existing file.
//
// Typical use (a test fixture or the weapon database tool):
//
//     using namespace zarn::jet;
//     Database db;
//     Table& t = db.tables.emplace_back();
//     t.name = "Weapons";
//     t.columns = {{"Weapon Name", ColumnType::Text, 100}, {"Damage", ColumnType::Long}};
//     t.rows.push_back({std::string("Axe"), std::int64_t{12}});
//     t.rows.push_back({std::string("Stick"), null});          // NULL damage
//
//     SelectQuery q;
//     q.name = "By Name";
//     q.from = {{"Weapons"}};
//     q.columns = {{"Weapons.[Weapon Name]"}, {"Weapons.Damage"}};
//     q.where = "(((Weapons.Damage)>10))";
//     q.orderBy = {{"Weapons.[Weapon Name]"}};
//     db.queries.push_back(selectQuery(q));
//
//     if (auto error = writeFile(db, "fixture.mdb")) { /* error->message */ }
//
// What the format cannot hold is refused with a message that names the limit;
// no file is left behind then.

#include "boundary/query_codes.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zarn::jet {

enum class ColumnType {
    Boolean,  // Yes/No; has no NULL (the value lives in the row's null mask)
    Byte,     // 0..255
    Integer,  // 16-bit
    Long,     // 32-bit
    Double,   // finite values only
    Single,   // 32-bit floating point: the float nearest the value given
    Currency, // whole ten-thousandths in 64 bits: the value given, rounded half to even
    DateTime, // days since 1899-12-30 as a double, like Access keeps it
    Text,     // up to `size` characters (1..255) of the Basic Multilingual Plane
    Memo,     // long text, same characters as Text
    Binary,   // up to `size` bytes (1..510)
    Ole,      // long binary
};

struct Column {
    std::string name;
    ColumnType type = ColumnType::Text;
    // Text: most characters (default 255); Binary: most bytes (default 255).
    int size = 0;
};

struct Null {
    friend bool operator==(Null, Null) = default;
};
inline constexpr Null null{};
using Bytes = std::vector<std::uint8_t>;

// A cell. Which alternatives a column takes:
//   Boolean: bool            Byte/Integer/Long: std::int64_t (range-checked)
//   Double, Single, Currency: double or int64  DateTime: double
//   Text/Memo: UTF-8 string  Binary/Ole: Bytes
// Null is NULL (any column but Boolean). An empty string is an empty text,
// which stays distinct from NULL.
using Value = std::variant<Null, bool, std::int64_t, double, std::string, Bytes>;

// What Access leaves in a table it has edited, for test fixtures only: the
// writer's own users never set it, and a table without it is written as
// always.
struct Edits {
    // The count of rows the definition keeps, when not the count of live
    // rows (Access does not keep it exact).
    std::optional<std::uint32_t> storedRowCount;
    // Rows (indexes into rows) kept as deleted slots: flags 0xC000, their
    // bytes left in place.
    std::vector<std::size_t> deleted;
    // Rows moved to a data page after the table's others: their slot holds
    // the new place (flag 0x4000), the new slot the row's bytes (flag 0x8000).
    std::vector<std::size_t> moved;
};

struct Table {
    std::string name;
    std::vector<Column> columns;
    std::vector<std::vector<Value>> rows; // one Value per column, in column order
    Edits edits;                          // test fixtures only
};

// One row of the system table MSysQueries. Attribute codes: 0 start, 1 query
// type (Flag), 2 parameter, 3 options (Flag bits), 5 input table (Name1 table,
// Name2 alias), 6 output column (Expression, Name1 = alias), 7 join (Name1,
// Name2, Expression, Flag 1 inner / 2 left / 3 right), 8 WHERE, 9 GROUP BY,
// 10 HAVING, 11 ORDER BY (Name1 "D" = descending), 255 end.
struct QueryRow {
    int attribute = 0;
    std::optional<std::string> name1;
    std::optional<std::string> name2;
    std::optional<std::string> expression;
    std::optional<int> flag;
    // Access numbers the rows of each attribute 1, 2, 3... in its Order
    // column (4 bytes, big-endian). Left empty, the writer numbers them so in
    // the order given; set it to store other bytes.
    std::optional<Bytes> order;
};

// A saved query: its catalog entry plus its MSysQueries rows, stored in the
// order given here.
struct Query {
    std::string name;
    std::int32_t flags = 0; // MSysObjects.Flags: 0 for a select query
    std::vector<QueryRow> rows;
};

// The parts of a select query in the shape the Access designer stores them.
struct SelectQuery {
    struct Input {
        std::string table;
        std::string alias; // empty: none
    };
    struct Output {
        std::string expression; // e.g. "Weapons.[Weapon Name]"
        std::string alias;      // empty: none ("AS" name)
    };
    using JoinKind = querycodes::JoinKind;
    struct Join {
        std::string left;
        std::string right;
        std::string on; // e.g. "Weapons.Id = Stats.WeaponId"
        JoinKind kind = JoinKind::Inner;
    };
    struct Order {
        std::string expression;
        bool descending = false;
    };

    std::string name;
    bool distinct = false;
    bool distinctRow = false; // DISTINCTROW ("Unique Records")
    std::optional<int> top;   // TOP n
    bool topPercent = false;
    std::vector<Input> from;
    std::vector<Output> columns; // empty: all fields ("*")
    std::vector<Join> joins;
    std::string where; // empty: none
    std::vector<std::string> groupBy;
    std::string having; // empty: none
    std::vector<Order> orderBy;
};

// The MSysQueries rows Access stores for such a query, attributes ascending.
Query selectQuery(const SelectQuery& query);

struct Database {
    std::vector<Table> tables;
    std::vector<Query> queries;
    // Creation time stamped on the catalog entries, as an Access date (days
    // since 1899-12-30, UTC). Empty: the current time.
    std::optional<double> created;
};

struct Error {
    std::string message;
};

struct Encoded {
    std::vector<std::uint8_t> bytes; // the whole file; empty on error
    std::optional<Error> error;
};

// The file's bytes, or why it cannot be written.
Encoded encode(const Database& db);

// Writes the file whole through files::replaceFile (a temporary file beside
// `path`, synced, then renamed into place), so that on any error `path` keeps
// what it held before: no file, or the previous file.
std::optional<Error> writeFile(const Database& db, const std::filesystem::path& path);

// Limits of the format, named in the errors.
inline constexpr int kPageSize = 4096;
inline constexpr int kMaxNameLength = 64; // tables, columns, queries
inline constexpr int kMaxColumns = 255;
inline constexpr int kMaxTextLength = 255;        // characters
inline constexpr int kMaxBinaryLength = 510;      // bytes
inline constexpr int kMaxRowBytes = 4060;         // one row within a data page
inline constexpr std::int64_t kMaxPages = 524288; // 2 GiB of 4 KiB pages

} // namespace zarn::jet
