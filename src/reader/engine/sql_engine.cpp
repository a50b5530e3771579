// The engine's own work: the tables and views it loads, and the statements
// it runs and turns into rows of display texts (its guards and setup are in
// sql_guards.cpp).

#include "reader/engine/sql_engine.h"

#include "core/ascii_case.h"
#include "reader/engine/union_columns.h"
#include "reader/functions/arguments.h"
#include "reader/functions/registration.h"
#include "reader/query/expression.h"
#include "reader/values/number_text.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

namespace zarn::reader {
namespace {

// A Byte or an Integer field, told from a Long by the arithmetic: of the
// INTEGER affinity as the others.
constexpr const char* kNarrowDeclared = "SMALLINT";

// The type a loaded field of that kind is declared with, as SQLite gives it
// back for the field (a text's collation is not part of it).
const char* declaredType(ColumnKind kind) {
    // Each kind has its own declared text, so kindOfDeclared can turn one back into its kind by
    // comparing texts. Under SQLite's affinity rules the texts ending in REAL give REAL affinity,
    // DATETEXT gives TEXT affinity, and YESNO gives NUMERIC affinity.
    switch (kind) {
    case ColumnKind::Integer:
        return "INTEGER";
    case ColumnKind::Real:
        return "REAL";
    case ColumnKind::Single:
        return "SINGLE REAL";
    case ColumnKind::Currency:
        return "CURRENCY REAL";
    case ColumnKind::YesNo:
        return "YESNO";
    case ColumnKind::Text:
        return "TEXT";
    case ColumnKind::Date:
        return "DATETEXT";
    case ColumnKind::Other:
        return "BLOB";
    }
    // Every enumerator returns inside the switch, so this line is reached only by a value outside
    // the enum.
    return "BLOB";
}

// The display text of one value of the current row, written into `out` so
// that its storage is reused row after row.
void cellText(sqlite3_stmt* st, int col, bool yesNo, std::string& out) {
    // The storage type is read before the value. Only integer storage in a Yes/No column becomes
    // True or False: any nonzero integer is True, and 0 is False. A text or real stored in such a
    // column falls through to the general display below.
    const int type = sqlite3_column_type(st, col);
    if (yesNo && type == SQLITE_INTEGER) {
        out.assign(sqlite3_column_int64(st, col) != 0 ? "True" : "False");
        return;
    }
    switch (type) {
    case SQLITE_INTEGER:
        out = displayInteger(sqlite3_column_int64(st, col));
        return;
    case SQLITE_FLOAT:
        out = displayDouble(sqlite3_column_double(st, col));
        return;
    case SQLITE_TEXT:
        // The length comes from sqlite3_column_bytes, called after sqlite3_column_text, so a text
        // holding NUL bytes is kept whole.
        out.assign(reinterpret_cast<const char*>(sqlite3_column_text(st, col)),
                   static_cast<size_t>(sqlite3_column_bytes(st, col)));
        return;
    default:
        // NULL and BLOB values both display as the empty text.
        out.clear();
    }
}

using Kind = SqlFailure::Kind;

// SQLite gives its errors in preparing a statement one code and tells them
// apart only in its message, whose opening words are its own (a name it
// quotes comes after them).
Kind prepareKind(std::string_view message) {
    // Messages are matched by their opening words only. "no such table: T" gives MissingName, and
    // "near \"FROM\": syntax error" gives Malformed.
    for (const char* missing : {"no such table: ", "no such column: ", "ambiguous column name: "})
        if (message.starts_with(missing)) return Kind::MissingName;
    for (const char* unparsed : {"near \"", "unrecognized token: ", "incomplete input",
                                 "no such function: ", "wrong number of arguments to function ",
                                 "no such collation sequence: "})
        if (message.starts_with(unparsed)) return Kind::Malformed;
    // Any other message, such as one about a misused aggregate, counts as a general failure to
    // prepare.
    return Kind::Prepare;
}

constexpr const char* kMoreThanOne = "the query was refused: it is more than one statement";

// SQLite keeps the names beginning sqlite_ (in any case) for its own tables.
bool sqliteOwnName(const std::string& name) {
    // The name is folded first, so "SQLITE_x" and "Sqlite_x" are both caught.
    return asciiLowered(name).starts_with("sqlite_");
}
constexpr const char* kSqliteOwnName =
    ": a name beginning sqlite_ is kept by SQLite for itself and is not supported";

} // namespace

// The comparison is exact and case-sensitive against the texts declaredType produces, which holds
// for columns that createTable declared. Because SMALLINT maps to Integer, narrowness is lost
// here; kindOf tests for it separately.
std::optional<ColumnKind> kindOfDeclared(std::string_view declared) {
    for (const ColumnKind kind :
         {ColumnKind::Integer, ColumnKind::Real, ColumnKind::Single, ColumnKind::Currency,
          ColumnKind::YesNo, ColumnKind::Text, ColumnKind::Date, ColumnKind::Other})
        if (declared == declaredType(kind)) return kind;
    if (declared == kNarrowDeclared) return ColumnKind::Integer;
    return std::nullopt;
}

// The authorizer's phase for the statements prepared and stepped meanwhile.
class PhaseScope {
public:
    // The previous phase is saved so that nested scopes restore it. The last refusal is cleared so
    // a refusal from an earlier statement is never blamed on this one.
    PhaseScope(SqlEngine& engine, SqlEngine::Phase phase) : engine_(engine), was_(engine.phase_) {
        engine_.phase_ = phase;
        engine_.refusal_.clear();
    }
    ~PhaseScope() { engine_.phase_ = was_; }
    PhaseScope(const PhaseScope&) = delete;
    PhaseScope& operator=(const PhaseScope&) = delete;

private:
    SqlEngine& engine_;
    SqlEngine::Phase was_;
};

std::string SqlEngine::lastError() const {
    return db_ ? std::string(sqlite3_errmsg(db_)) : std::string("no database");
}

std::string SqlEngine::failing(Kind kind, std::string error, int code) {
    // The authorizer's refused action is recorded only for NotAllowed; every other kind gets 0.
    failure_ = {kind, code, kind == Kind::NotAllowed ? refusedAction_ : 0};
    return error;
}

std::string SqlEngine::prepareError() {
    // A refusal by the authorizer takes precedence over SQLite's own message for the same failure.
    if (!refusal_.empty()) return failing(Kind::NotAllowed, refusal_);
    const int code = sqlite3_extended_errcode(db_);
    std::string error = lastError();
    // An empty message still yields a failure with a text of its own.
    if (error.empty()) return failing(Kind::Prepare, "the query could not be prepared", code);
    const Kind kind = prepareKind(error);
    return failing(kind, std::move(error), code);
}

std::string SqlEngine::prepare(const std::string& sql, sqlite3_stmt*& st, const char** tail) {
    // The size is passed so SQLite need not scan for the end. `tail` is left pointing just past
    // the first statement.
    if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &st, tail) == SQLITE_OK)
        return {};
    std::string error = prepareError();
    // sqlite3_finalize accepts a null statement. Setting st to null keeps callers from finalizing
    // it a second time.
    sqlite3_finalize(st);
    st = nullptr;
    return error;
}

// How the steps of a statement ended: nothing when it ran to its end.
std::string SqlEngine::stepError(int rc) {
    // An interrupt counts as OutOfWork only when a budget is set and has been spent. Any other
    // interrupt is reported as a Step failure.
    if (rc == SQLITE_DONE) return {};
    if (rc == SQLITE_INTERRUPT && workLimit_ && workDone_ >= workLimit_)
        return failing(Kind::OutOfWork, "the query needs more work than allowed");
    if (!refusal_.empty()) return failing(Kind::NotAllowed, refusal_);
    return failing(Kind::Step, lastError(), sqlite3_extended_errcode(db_));
}

// One statement, run to its end; text after it is refused, not run.
std::string SqlEngine::execOne(const std::string& sql, Phase phase) {
    // The scope covers both the prepare and the steps, so the authorizer sees this phase in each.
    PhaseScope scope(*this, phase);
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    if (std::string error = prepare(sql, st, &tail); !error.empty()) return error;
    // Only blanks may follow the first statement. "BEGIN; " passes, but "BEGIN; BEGIN" and even a
    // trailing comment are refused as a second statement.
    if (tail && tail[std::strspn(tail, " \t\r\n")] != '\0') {
        sqlite3_finalize(st);
        return failing(Kind::Malformed, kMoreThanOne);
    }
    int rc;
    // Any rows are discarded: the statements run here are schema and transaction statements.
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    std::string error = stepError(rc);
    sqlite3_finalize(st);
    return error;
}

std::string SqlEngine::createTable(const std::string& name, const std::vector<ColumnDef>& columns) {
    // Each public entry clears the failure so that failure() describes this call alone.
    failure_ = {};
    if (!db_) return failing(Kind::NoDatabase, "no database");
    if (columns.empty()) return failing(Kind::Unsupported, "the table " + name + " has no fields");
    if (sqliteOwnName(name))
        return failing(Kind::Unsupported, "the table " + name + kSqliteOwnName);
    std::string sql = "CREATE TABLE " + quoteName(name) + " (";
    std::string params;
    for (std::size_t k = 0; k < columns.size(); ++k) {
        const ColumnDef& c = columns[k];
        // The narrow flag counts only on an Integer field; on any other kind it is ignored.
        const bool narrow = c.kind == ColumnKind::Integer && c.narrow;
        sql += (k ? ", " : "") + quoteName(c.name) + " " +
               (narrow ? kNarrowDeclared : declaredType(c.kind));
        // Text columns carry the registered collation, so comparisons and sorts of them follow the
        // database's text order.
        if (columns[k].kind == ColumnKind::Text) sql += std::string(" COLLATE ") + kAccessCollation;
        // One placeholder is added per field: three fields give "?, ?, ?".
        params += k ? ", ?" : "?";
    }
    sql += ")";
    if (auto error = execOne(sql, Phase::Load); !error.empty())
        return "the table " + name + ": " + error;
    // Ours from here on: the loader may fill it, queries may read it.
    own_.insert(asciiLowered(name));
    // The folded name is remembered during a load so that endLoad can forget the table if the load
    // is not kept.
    if (loading_) *loading_ = asciiLowered(name);
    // The previous insert statement is dropped, so insertRow only ever fills the table created
    // last.
    sqlite3_finalize(insert_);
    insert_ = nullptr;
    const std::string insert = "INSERT INTO " + quoteName(name) + " VALUES (" + params + ")";
    PhaseScope scope(*this, Phase::Load);
    if (sqlite3_prepare_v2(db_, insert.c_str(), -1, &insert_, nullptr) != SQLITE_OK)
        return "the table " + name + ": " + prepareError();
    return {};
}

std::string SqlEngine::insertRow(const std::vector<Cell>& cells) {
    failure_ = {};
    if (!insert_) return failing(Kind::Unsupported, "no table to insert into");
    // The statement must be reset after its previous step before it can run again with new values.
    sqlite3_reset(insert_);
    for (std::size_t k = 0; k < cells.size(); ++k) {
        const int i = static_cast<int>(k) + 1;
        const Cell& c = cells[k];
        switch (c.kind) {
        case Cell::Kind::Null:
            sqlite3_bind_null(insert_, i);
            break;
        case Cell::Kind::Integer:
            sqlite3_bind_int64(insert_, i, c.integer);
            break;
        case Cell::Kind::Real:
            sqlite3_bind_double(insert_, i, c.real);
            break;
        case Cell::Kind::Text:
            // SQLITE_STATIC means SQLite does not copy the text. It must stay alive until the
            // step, which happens inside this call.
            sqlite3_bind_text(insert_, i, c.text.data(), static_cast<int>(c.text.size()),
                              SQLITE_STATIC);
            break;
        }
    }
    // The phase matters here only if SQLite prepares the insert again during the step.
    PhaseScope scope(*this, Phase::Load); // a changed schema prepares it again
    return stepError(sqlite3_step(insert_));
}

std::string SqlEngine::beginLoad() {
    failure_ = {};
    if (!db_) return failing(Kind::NoDatabase, "no database");
    if (auto error = execOne("BEGIN", Phase::Load); !error.empty()) return error;
    // The load starts with no table named. createTable fills this in if it runs during the load.
    loading_.emplace();
    return {};
}

std::string SqlEngine::endLoad(bool keep) {
    failure_ = {};
    if (!db_) return failing(Kind::NoDatabase, "no database");
    // The insert statement would hold the table open past its end.
    sqlite3_reset(insert_);
    const std::string error = execOne(keep ? "COMMIT" : "ROLLBACK", Phase::Load);
    // A rolled-back load, or a commit that failed, leaves no table. The name is therefore
    // forgotten, and sqlOf reports any plan reading it as missing.
    if (loading_ && (!keep || !error.empty())) own_.erase(*loading_);
    loading_.reset();
    return error;
}

void SqlEngine::indexSortKey(const SelectPlan& plan) {
    if (!db_ || plan.sortTable.empty() || !textOrder_.order) return;
    // The counter advances before the duplicate check, so index names stay unique but numbers may
    // be skipped.
    const std::string name = "zarn_sort_" + std::to_string(indexes_++);
    // Fails harmlessly when the name is an alias or a view.
    const std::string sql = "CREATE INDEX " + quoteName(name) + " ON " + quoteName(plan.sortTable) +
                            " (" + quoteName(plan.sortColumn) + " COLLATE " + kAccessCollation +
                            ")";
    // Each table and column pair is tried once, even when the first attempt failed.
    if (!indexed_.insert({plan.sortTable, plan.sortColumn}).second) return;
    // Any failure is ignored here, because the index only speeds up sorting.
    execOne(sql, Phase::Load);
}

std::string SqlEngine::sqlOf(const SelectPlan& plan, std::string& error) {
    failure_ = {};
    if (!db_) {
        error = failing(Kind::NoDatabase, "no database");
        return {};
    }
    // Every source must be a table or view made here. sqlite_master, or a table whose load was
    // rolled back, is reported as missing.
    for (const auto& source : plan.sources)
        if (!own_.contains(asciiLowered(source))) {
            error = failing(Kind::MissingName, "the table " + source + " is missing");
            return {};
        }
    std::vector<std::string> partLists;
    if (!plan.unionSteps.empty()) {
        partLists = unionPartLists(plan, *this, error);
        // Refused by the union's typing itself, or by a statement it ran.
        if (!error.empty() && failure_.kind == Kind::None) failure_ = {Kind::Unsupported};
        if (!error.empty()) return {};
    }
    int columns = 0;
    // The column count is needed only for a sort by all columns or a union. The text is first
    // built with 0 columns and prepared to count them: a plan of three columns gets 3, and the
    // final text is built again with 3.
    if (plan.sortByAllColumns || !plan.unionSteps.empty()) {
        PhaseScope scope(*this, Phase::Query);
        sqlite3_stmt* st = nullptr;
        if (error = prepare(sqlText(plan, 0, partLists), st); !error.empty()) return {};
        columns = sqlite3_column_count(st);
        sqlite3_finalize(st);
    }
    return sqlText(plan, columns, partLists);
}

// The statement is only prepared, never stepped. An expression's column has no declared type and
// gets none.
std::string SqlEngine::probeColumns(const std::string& sql, std::vector<ProbedColumn>& out) {
    out.clear();
    failure_ = {};
    if (!db_) return failing(Kind::NoDatabase, "no database");
    PhaseScope scope(*this, Phase::Query);
    sqlite3_stmt* st = nullptr;
    if (std::string error = prepare(sql, st); !error.empty()) return error;
    for (int c = 0; c < sqlite3_column_count(st); ++c) {
        const char* name = sqlite3_column_name(st, c);
        const char* declared = sqlite3_column_decltype(st, c);
        out.push_back(
            {name ? name : "", declared ? std::optional<std::string>(declared) : std::nullopt});
    }
    sqlite3_finalize(st);
    return {};
}

std::string SqlEngine::seenValues(const std::string& sql, std::vector<SeenValues>& out) {
    out.clear();
    failure_ = {};
    if (!db_) return failing(Kind::NoDatabase, "no database");
    PhaseScope scope(*this, Phase::Query);
    sqlite3_stmt* st = nullptr;
    if (std::string error = prepare(sql, st); !error.empty()) return error;
    // Each flag accumulates over all rows. A column with no rows, or only NULLs and BLOBs, keeps
    // every flag false.
    const int n = sqlite3_column_count(st);
    out.resize(static_cast<std::size_t>(n));
    int rc;
    // The budget is watched only around the step loop, so it counts this statement's steps alone.
    watchWork(true);
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        for (int c = 0; c < n; ++c) {
            SeenValues& seen = out[static_cast<std::size_t>(c)];
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER:
            case SQLITE_FLOAT:
                seen.number = true;
                break;
            case SQLITE_TEXT:
                seen.text = true;
                // Once a column has shown one date-shaped text, its later texts are not examined.
                if (!seen.dateText)
                    seen.dateText =
                        looksLikeDate({reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                       static_cast<std::size_t>(sqlite3_column_bytes(st, c))});
                break;
            default:
                break;
            }
        }
    }
    watchWork(false);
    std::string error = stepError(rc);
    sqlite3_finalize(st);
    return error;
}

std::string SqlEngine::createView(const std::string& name, const SelectPlan& plan) {
    std::string error;
    const std::string sql = sqlOf(plan, error);
    // Plan errors are reported before the check on the view's own name.
    if (!error.empty()) return "the query " + name + ": " + error;
    if (sqliteOwnName(name))
        return failing(Kind::Unsupported, "the query " + name + kSqliteOwnName);
    // The body is prepared as the query it is, and so authorized as one.
    {
        // The body is prepared in the Query phase, so it passes the same read-only authorizer
        // rules as any query. The CREATE VIEW that follows runs as a loader statement.
        PhaseScope scope(*this, Phase::Query);
        sqlite3_stmt* st = nullptr;
        const char* tail = nullptr;
        if (auto failed = prepare(sql, st, &tail); !failed.empty())
            return "the query " + name + ": " + failed;
        const bool more = tail && tail[std::strspn(tail, " \t\r\n")] != '\0';
        sqlite3_finalize(st);
        if (more) return "the query " + name + ": " + failing(Kind::Malformed, kMoreThanOne);
    }
    const std::string ddl = "CREATE VIEW " + quoteName(name) + " AS " + sql;
    if (auto failed = execOne(ddl, Phase::Load); !failed.empty())
        return "the query " + name + ": " + failed;
    own_.insert(asciiLowered(name));
    // Views sorted by all their columns are recorded for sortedByAllColumns.
    if (plan.sortByAllColumns) sortedViews_.insert(asciiLowered(name));
    return {};
}

bool SqlEngine::sortedByAllColumns(const std::string& source) {
    return sortedViews_.contains(asciiLowered(source));
}

std::string SqlEngine::run(const SelectPlan& plan, ResultTable& out) {
    std::string error;
    const std::string sql = sqlOf(plan, error);
    if (!error.empty()) return error;
    return runSql(sql, out);
}

std::string SqlEngine::runSql(const std::string& sql, ResultTable& out) {
    TableSink sink(out);
    std::string error = runSql(sql, sink);
    // TableSink has already emptied `out`. Clearing it again drops any rows delivered before the
    // error.
    if (!error.empty()) out = {};
    return error;
}

std::string SqlEngine::runSql(const std::string& sql, RowSink& sink) {
    failure_ = {};
    if (!db_) return failing(Kind::NoDatabase, "no database");
    // This is cleared so that only comparisons made under an unknown order during this statement
    // count.
    textsCompared_ = false;
    const std::string unknownOrder = "the database sorts texts by the sort order " +
                                     textOrder_.name +
                                     ", which is not supported for sorting or comparing texts";
    PhaseScope scope(*this, Phase::Query);
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    if (std::string error = prepare(sql, st, &tail); !error.empty()) {
        if (failure_.kind == Kind::MissingName && error.starts_with("no such column: "))
            return "the name " + error.substr(16) +
                   " is no field of the query's tables "
                   "(a parameter is not supported)";
        return error;
    }
    if (tail && tail[std::strspn(tail, " \t\r\n")] != '\0') {
        sqlite3_finalize(st);
        return failing(Kind::Malformed, kMoreThanOne);
    }
    const int n = sqlite3_column_count(st);
    std::vector<std::string> names;
    for (int c = 0; c < n; ++c) {
        const char* name = sqlite3_column_name(st, c);
        names.push_back(name ? name : "");
    }
    // Fields of one name from two tables are told apart by their table, as
    // Access does ("Table1.col1", "Table2.col1").
    const std::vector<std::string> plainNames = names;
    // Duplicates are counted in the unchanged copy, so renaming one column does not change the
    // count seen for the next. Only a field shown under its own name is qualified: an alias, or an
    // expression with no table, keeps its name.
    for (int c = 0; c < n; ++c) {
        const auto same = std::count(plainNames.begin(), plainNames.end(), plainNames[c]);
        const char* table = sqlite3_column_table_name(st, c);
        const char* origin = sqlite3_column_origin_name(st, c);
        if (same > 1 && table && origin && names[c] == origin)
            names[c] = std::string(table) + "." + origin;
    }
    sink.names(names);
    // Which columns show Yes/No: the declared type is the same for every row.
    std::vector<bool> yesNo(static_cast<std::size_t>(n));
    for (int c = 0; c < n; ++c) {
        // An expression has no declared type. It is tested as the empty text and so is never
        // Yes/No.
        const char* decl = sqlite3_column_decltype(st, c);
        yesNo[static_cast<std::size_t>(c)] = kindOfDeclared(decl ? decl : "") == ColumnKind::YesNo;
    }
    std::vector<std::string> row(static_cast<std::size_t>(n));
    int rc;
    watchWork(true);
    // The loop stops as soon as texts were compared under an unknown order. The row just stepped
    // is not sent, and the TextOrder failure below takes precedence over the step's result.
    while ((rc = sqlite3_step(st)) == SQLITE_ROW && !textsCompared_) {
        for (int c = 0; c < n; ++c)
            cellText(st, c, yesNo[static_cast<std::size_t>(c)], row[static_cast<std::size_t>(c)]);
        sink.row(row);
    }
    watchWork(false);
    std::string error = textsCompared_ ? failing(Kind::TextOrder, unknownOrder) : stepError(rc);
    sqlite3_finalize(st);
    return error;
}

std::optional<FieldKind> SqlEngine::kindOf(const std::string& source, const std::string& field) {
    // A source not made here returns none without being cached.
    if (!db_ || !own_.contains(asciiLowered(source))) return std::nullopt;
    const auto key = std::make_pair(asciiLowered(source), asciiLowered(field));
    // Answers are cached per folded source and field, including none for a missing field.
    if (const auto it = kinds_.find(key); it != kinds_.end()) return it->second;
    PhaseScope scope(*this, Phase::Query);
    // A plain read of the one field keeps its declared type, and through a view it gets the
    // declared type of the field the view passes on.
    const std::string sql = "SELECT " + quoteName(field) + " FROM " + quoteName(source);
    sqlite3_stmt* st = nullptr;
    std::optional<FieldKind> kind;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_column_count(st) == 1) {
        const char* decl = sqlite3_column_decltype(st, 0);
        const std::optional<ColumnKind> declared = kindOfDeclared(decl ? decl : "");
        const bool narrow = decl && std::string_view(decl) == kNarrowDeclared;
        // SMALLINT is tested first, because kindOfDeclared maps it to Integer as well. "CURRENCY
        // REAL" gives Currency; "TEXT", or a field with no declared type, gives Other.
        kind = narrow                             ? FieldKind::Narrow
               : declared == ColumnKind::YesNo    ? FieldKind::YesNo
               : declared == ColumnKind::Date     ? FieldKind::Date
               : declared == ColumnKind::Currency ? FieldKind::Currency
               : declared == ColumnKind::Single   ? FieldKind::Single
               : declared == ColumnKind::Integer  ? FieldKind::Whole
                                                  : FieldKind::Other;
    }
    // If the prepare failed, st is null, and finalizing it does nothing.
    sqlite3_finalize(st);
    kinds_[key] = kind;
    return kind;
}

} // namespace zarn::reader
