#pragma once
// A saved query that reads one table plainly (some of its fields, rows whose
// fields equal given texts, one sort key) answered straight from the table's
// rows, without loading them into SQLite. It gives exactly the rows, order
// and names SQLite gives for the same select; a select it cannot answer so
// is left to SQLite.

#include "reader/engine/sql_engine.h"
#include "reader/query/saved_query.h"
#include "reader/values/stored_rows.h"
#include "reader/values/text_order.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zarn::reader {

// The rows' text format, shared with the program.
using data::RowSink;

// What a select asks of its table's columns (by their index).
struct DirectSelect {
    std::vector<std::size_t> fields; // the output columns, in order
    std::vector<std::string> names;  // their names
    // Rows whose column equals the text under the database's text order.
    std::vector<std::pair<std::size_t, std::string>> equalTexts;
    std::optional<std::size_t> sortColumn;
    bool descending = false;
};

// The plan against the columns of its one table, or nothing when it asks
// for more than that.
std::optional<DirectSelect> directSelectOf(const SelectPlan& plan,
                                           const std::vector<ColumnDef>& columns);

// A table's rows, and the order of its rows by a column, which the selects
// over it share.
class DirectTable {
public:
    std::vector<ColumnDef> columns;
    StoredRows rows;

    // The select's names, then its rows, to the sink.
    void run(const DirectSelect& select, TextOrder order, RowSink& sink);

private:
    // (column, descending): the row numbers in that order
    std::map<std::pair<std::size_t, bool>, std::vector<std::uint32_t>> sorted_;
    const std::vector<std::uint32_t>& orderBy(std::size_t column, bool descending, TextOrder order);

    // Whether each row passes the select's filter (by row number); empty
    // when it has none.
    std::vector<std::uint8_t> keptRows(const DirectSelect& select, TextOrder order) const;
    // visit(row) for every row, in that order (null: stored order).
    template <typename Visit>
    void inOrder(const std::vector<std::uint32_t>* sorted, Visit visit) const;
};

} // namespace zarn::reader
