#pragma once
// An in-memory SQLite database that holds the tables a saved query reads and
// runs its reconstruction. Text columns carry Access's collation; SQLite's
// habit of reading "x" as a text when no column x exists is switched off.

#include "boundary/row_stream.h"
#include "reader/functions/query_clock.h"
#include "reader/query/saved_query.h"
#include "reader/values/cells.h"
#include "reader/values/text_order.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace zarn::reader {

// The rows' text format, shared with the program.
using data::ResultTable;
using data::RowSink;

// Keeps a result's rows in a table, emptied first.
struct TableSink : RowSink {
    ResultTable& table;
    explicit TableSink(ResultTable& t) : table(t) { table = {}; }
    void names(const std::vector<std::string>& names) override { table.names = names; }
    void row(const std::vector<std::string>& cells) override { table.rows.push_back(cells); }
};

// What kind of failure a call of the engine met: what tests and fuzz
// properties judge by, never the words of the error, which quote the
// query's own names.
struct SqlFailure {
    enum class Kind {
        None,
        NoDatabase,  // SQLite could not be opened
        MissingName, // a table or field the SQL names is not there (or a field is
                     // in two of its tables): the engine's own refusal, or SQLite's
        NotAllowed,  // the authorizer refused an action (action: SQLite's code of it)
        Malformed,   // not one statement SQLite can parse: a syntax error, an unknown
                     // token, function or collation, a function's argument count
        Prepare,     // SQLite refused to prepare it for another reason (a misplaced
                     // aggregate, an expression too deep...)
        Step,        // running it failed: a function's error on a value, among others
        OutOfWork,   // stopped when the budget of work was spent
        TextOrder,   // texts compared under a sort order not known
        Unsupported, // the engine's own refusal of what it cannot do certainly (a union's
                     // column types, a table of no fields)
    };
    Kind kind = Kind::None;
    int code = 0;   // SQLite's extended result code, for Malformed, Prepare and Step
    int action = 0; // for NotAllowed
};

class SqlEngine : public SourceFields {
public:
    // Now, Date and Time give `clock`'s reading, for every row of the run.
    // The reader tool reads it before it confines itself, when it opens the
    // database; read now by default.
    explicit SqlEngine(QueryClock clock = readQueryClock());
    ~SqlEngine();
    SqlEngine(const SqlEngine&) = delete;

    // SQLite seeds its random numbers from the system on first use (the
    // process id, /dev/urandom, the clock): the reader does it once before it
    // confines itself, after which those calls are refused.
    static void seedBeforeConfinement();
    SqlEngine& operator=(const SqlEngine&) = delete;

    // The database's text order, which the collation of texts follows (by
    // default General - Legacy). An order this program does not know is
    // not guessed: a query that compares or sorts texts under it fails,
    // naming it.
    void setTextOrder(const DatabaseTextOrder& order);

    // Every call returns an error text, empty on success; failure() then
    // says what kind of error it was.
    std::string createTable(const std::string& name, const std::vector<ColumnDef>& columns);
    std::string insertRow(const std::vector<Cell>& cells); // into the table created last
    std::string createView(const std::string& name, const SelectPlan& plan);

    // A table and its rows loaded as one transaction: far fewer journal steps
    // than a commit per row. A load that is not kept leaves no table behind.
    std::string beginLoad();
    std::string endLoad(bool keep);

    // An index on the plan's first sort key when that is a plain column of a
    // loaded table: the queries that sort by it (the weapon lists all sort
    // by name) then read it in order instead of sorting. Never changes rows.
    void indexSortKey(const SelectPlan& plan);

    // The final SQL of a plan (its column count found by preparing it). A
    // plan may read only the tables and views made here: never SQLite's own
    // (sqlite_master and its like), nor a table whose load was not kept.
    std::string sqlOf(const SelectPlan& plan, std::string& error);
    std::string run(const SelectPlan& plan, ResultTable& out);
    std::string runSql(const std::string& sql, ResultTable& out);
    // On an error the sink may have had some rows already.
    std::string runSql(const std::string& sql, RowSink& sink);

    // The names and declared types of a query's columns, found by preparing
    // it: the type of a field read as it is ("TEXT", "INTEGER", "YESNO"...),
    // none for an expression's.
    struct ProbedColumn {
        std::string name;
        std::optional<std::string> declared;
    };
    std::string probeColumns(const std::string& sql, std::vector<ProbedColumn>& out);
    // Which kinds of values each column of a query's rows holds, found by
    // running it (within the budget of work): numbers, texts, and texts in
    // the shape dates are kept in.
    struct SeenValues {
        bool number = false, text = false, dateText = false;
    };
    std::string seenValues(const std::string& sql, std::vector<SeenValues>& out);

    // The kind of a field of a table or view made here (through a view, the
    // kind of the field it passes on); none when there is no such field.
    std::optional<FieldKind> kindOf(const std::string& source, const std::string& field) override;
    // sqlOf, for a union inside a subquery.
    std::string unionSql(const SelectPlan& plan, std::string& error) override {
        return sqlOf(plan, error);
    }
    bool sortedByAllColumns(const std::string& source) override;

    // A budget of SQLite's virtual machine steps for each statement run (0:
    // none); a statement that needs more ends in an error saying so.
    void limitWork(std::uint64_t steps);

    // The kind of the error the last call that returns one returned (None
    // when it succeeded).
    const SqlFailure& failure() const { return failure_; }

    // What the authorizer lets a statement do: the loader's own statements
    // build the tables; a query (SQL made from the file's text) only reads.
    enum class Phase { Load, Query };

private:
    QueryClock clock_; // the user data of Now, Date and Time
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    int indexes_ = 0;
    std::set<std::pair<std::string, std::string>> indexed_; // table, column
    DatabaseTextOrder textOrder_{TextOrder::GeneralLegacy, "General - Legacy"};
    bool textsCompared_ = false; // under an order not known, since the query began
    static int collate(void* engine, int lenA, const void* a, int lenB, const void* b);
    std::set<std::string> own_;          // the tables and views made here, folded
    std::set<std::string> sortedViews_;  // those of them sorted by all their columns
    std::optional<std::string> loading_; // during a load: the table it made, folded
    std::uint64_t workLimit_ = 0, workDone_ = 0;
    void watchWork(bool on); // counts the steps of the statement being run
    Phase phase_ = Phase::Query;
    std::string refusal_; // what the authorizer refused last
    int refusedAction_ = 0;
    SqlFailure failure_;
    // Records the kind of an error and gives it back.
    std::string failing(SqlFailure::Kind kind, std::string error, int code = 0);
    // The kind of the error SQLite or the authorizer gave as a statement
    // was prepared, recorded; its text.
    std::string prepareError();
    std::map<std::pair<std::string, std::string>, std::optional<FieldKind>> kinds_;
    std::string lastError() const;
    // One statement of `sql` prepared into `st`, or what refused it (st null).
    std::string prepare(const std::string& sql, sqlite3_stmt*& st, const char** tail = nullptr);
    std::string stepError(int rc);
    std::string execOne(const std::string& sql, Phase phase);
    static int authorize(void* self, int action, const char* a, const char* b, const char* db,
                         const char* inner);
    friend class PhaseScope;
};

// The kind of a loaded field from its declared type as SQLite gives it back
// (a column of a query that reads the field as it is has it too); none for
// any other type.
std::optional<ColumnKind> kindOfDeclared(std::string_view declared);

} // namespace zarn::reader
