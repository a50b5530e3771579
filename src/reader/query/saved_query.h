#pragma once
// A saved query's definition as the rows of MSysQueries keep it, and the
// SQLite select that reconstructs it. Pure: the rows come from the Jet reader
// or from a test.

#include "reader/query/expression.h"
#include "reader/values/query_rows.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zarn::reader {

// One step of a union query's SQL: a text as it stands, one of its parts
// (its own SELECT, read through a select list that may turn its values into
// texts), or the sort by all columns that a UNION's deduplication gives
// before anything follows.
struct UnionStep {
    enum class Kind { Text, Part, Sort } kind = Kind::Text;
    std::string sql;        // Text, Part
    std::string accessText; // Part: its Access text, for the types of its columns
};

// A select query taken apart and translated. The final text is built by
// sqlText once the number of output columns is known (Access sorts the
// results of DISTINCT by every column).
struct SelectPlan {
    bool distinct = false;
    std::optional<long long> top;
    std::vector<std::string> columns; // translated, with their AS names
    std::vector<std::string> sources; // tables (or saved queries) the query reads
    std::string from;
    std::string where, groupBy, having;
    std::vector<std::string> orderKeys; // with ASC/DESC and the collation
    // The same keys as translated expressions with their direction (true:
    // descending): TOP n gives the rows tied with the n-th on them too.
    std::vector<std::pair<std::string, bool>> orderExpressions;
    std::vector<std::string> implicitKeys; // group keys: Access returns groups in order
    bool sortByAllColumns = false;         // DISTINCT without its own order
    // DISTINCTROW over joins: the tables (or saved queries) whose records
    // make a row unique. They must be tables, which have a record identity.
    std::vector<std::string> recordSources;
    // The first sort key when it is a plain table.column: an index on it
    // spares the sort.
    std::string sortTable, sortColumn;
    // A union query: its SQL in steps (see UnionStep); columns and from stay
    // empty. unionCompares: a UNION dedupes, or an ORDER BY sorts, its values.
    std::vector<UnionStep> unionSteps;
    bool unionCompares = false;
    // Whether a field, a condition or an input holds a subquery.
    bool subqueries = false;
};

struct Reconstruction {
    SelectPlan plan;
    std::string error; // names what is refused
    // Read without its sources, it names a field it can place only once
    // they are loaded (plan.sources are known); read it again with them.
    bool needsSourceFields = false;
    bool ok() const { return error.empty(); }
};

// The kinds of the fields of the tables and saved queries a query reads,
// once they are loaded; none when the source has no such field.
class SourceFields {
public:
    virtual ~SourceFields() = default;
    virtual std::optional<FieldKind> kindOf(const std::string& source,
                                            const std::string& field) = 0;
    // The SQL of a union's plan, the types of its columns found from the
    // loaded sources as a saved union query's are; error: what is refused.
    virtual std::string unionSql(const SelectPlan& plan, std::string& error) = 0;
    // Whether a saved query among them gives its rows sorted by all its
    // columns (DISTINCT or UNION without an order of its own).
    virtual bool sortedByAllColumns(const std::string& source) = 0;
};

// objectFlags: MSysObjects.Flags of the query, which also tells its type.
// With `fields`, the translation knows which fields are Yes/No and dates
// (see FieldKinds); without, it treats none so. They are also the sources
// being read, which a union inside one of its subqueries asks for its SQL.
// context: that of the statement a subquery's reconstruction stands inside,
// whose sources it keeps when it has no fields of its own.
Reconstruction reconstructSelect(std::vector<QueryRow> rows, int objectFlags, SourceFields* fields,
                                 const TranslationContext& context);

// The SQL of a plan whose select list gives columnCount columns. partLists:
// for a union, the select list each part is read through, in the order of
// its steps ("*" for one not given).
std::string sqlText(const SelectPlan& plan, int columnCount,
                    const std::vector<std::string>& partLists = {});

} // namespace zarn::reader
