// The engine's guards and setup: the functions and the collation it
// registers, the authorizer that lets a query only read the file's tables,
// SQLite's limits, and the budget of work a statement may take.

#include "reader/engine/sql_engine.h"

#include "core/ascii_case.h"
#include "reader/functions/registration.h"
#include "reader/query/expression.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

namespace zarn::reader {
namespace {

// How many steps of SQLite's virtual machine pass between two looks at the
// work budget.
constexpr int kWorkStride = 1000;

// The functions a query may call: ours and Access's, that the functions
// register, and the aggregates, coalesce (Nz) and the window function the
// translation writes.
bool allowedFunction(const char* name) {
    static const char* const allowed[] = {"count", "sum", "avg", "min", "max", "rank", "coalesce"};
    return name && (std::any_of(std::begin(allowed), std::end(allowed),
                                [&](const char* f) { return sqlite3_stricmp(f, name) == 0; }) ||
                    isAccessFunction(name));
}

// SQLite compares names ignoring the case of ASCII letters only.
std::string folded(const char* name) {
    return asciiLowered(name ? name : "");
}

// What a refused action would have done, in words.
std::string refusedAction(int action, const char* a, const char* b) {
    const std::string first = a ? a : "", second = b ? b : "";
    switch (action) {
    case SQLITE_ATTACH:
        return "attach a database";
    case SQLITE_DETACH:
        return "detach a database";
    case SQLITE_PRAGMA:
        return "run PRAGMA " + first;
    case SQLITE_FUNCTION:
        return "call the function " + second;
    case SQLITE_READ:
        return "read " + first + ", which is none of the file's tables";
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        if (folded(a).starts_with("sqlite_")) return "change the database's tables";
        return "change the table " + first;
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
        return "begin or end a transaction";
    case SQLITE_RECURSIVE:
        return "recurse";
    default:
        return "change the database's tables (action " + std::to_string(action) + ")";
    }
}

} // namespace

int SqlEngine::authorize(void* self, int action, const char* a, const char* b, const char* db,
                         const char*) {
    auto* engine = static_cast<SqlEngine*>(self);
    const bool main = db == nullptr || std::strcmp(db, "main") == 0;
    bool allowed = false;
    switch (action) {
    case SQLITE_SELECT:
        allowed = true;
        break;
    case SQLITE_FUNCTION:
        allowed = allowedFunction(b);
        break;
    case SQLITE_READ:
        allowed = main && engine->own_.count(folded(a)) > 0;
        break;
    default:
        break;
    }
    // The loader's statements: its tables, their rows and indexes, the views
    // of saved queries, the transaction of a load (SQLite writes its own
    // catalog on the way).
    if (!allowed && engine->phase_ == Phase::Load && main) {
        switch (action) {
        case SQLITE_CREATE_TABLE:
        case SQLITE_CREATE_INDEX:
        case SQLITE_CREATE_VIEW:
        case SQLITE_TRANSACTION:
            allowed = true;
            break;
        case SQLITE_INSERT:
            allowed = engine->own_.count(folded(a)) > 0 || folded(a) == "sqlite_master";
            break;
        case SQLITE_UPDATE:
        case SQLITE_READ:
            allowed = folded(a) == "sqlite_master";
            break;
        default:
            break;
        }
    }
    if (allowed) return SQLITE_OK;
    if (engine->refusal_.empty()) {
        engine->refusal_ = "the query was refused: it would " + refusedAction(action, a, b);
        engine->refusedAction_ = action;
    }
    return SQLITE_DENY;
}

SqlEngine::SqlEngine(QueryClock clock) : clock_(clock) {
    if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db_);
        db_ = nullptr;
        return;
    }
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    // Sorts stay in memory too; SQLite would spill a large one to a file.
    sqlite3_exec(db_, "PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr);
    sqlite3_create_collation_v2(db_, kAccessCollation, SQLITE_UTF8, this, collate, nullptr);
    // Ours are pure functions of their arguments: a view may use them with an
    // untrusted schema.
    registerAccessFunctions(db_, clock_);

    // The SQL run here is made from a stranger's file: it may only read the
    // tables loaded from it, and only so much of it is taken.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_limit(db_, SQLITE_LIMIT_SQL_LENGTH, 1 << 20);
    sqlite3_limit(db_, SQLITE_LIMIT_EXPR_DEPTH, 250);
    sqlite3_limit(db_, SQLITE_LIMIT_COMPOUND_SELECT, 50);
    sqlite3_limit(db_, SQLITE_LIMIT_ATTACHED, 0);
    sqlite3_set_authorizer(db_, authorize, this);
}

void SqlEngine::seedBeforeConfinement() {
    sqlite3_initialize();
    unsigned char byte = 0;
    sqlite3_randomness(1, &byte);
}

SqlEngine::~SqlEngine() {
    sqlite3_finalize(insert_);
    sqlite3_close(db_);
}

int SqlEngine::collate(void* engine, int lenA, const void* a, int lenB, const void* b) {
    auto* self = static_cast<SqlEngine*>(engine);
    const std::string_view ta(static_cast<const char*>(a), static_cast<std::size_t>(lenA));
    const std::string_view tb(static_cast<const char*>(b), static_cast<std::size_t>(lenB));
    if (!self->textOrder_.order) {
        // Some order is needed to finish the statement; its rows are not kept.
        self->textsCompared_ = true;
        return ta.compare(tb);
    }
    return compareTexts(ta, tb, *self->textOrder_.order);
}

void SqlEngine::setTextOrder(const DatabaseTextOrder& order) {
    textOrder_ = order;
}

void SqlEngine::limitWork(std::uint64_t steps) {
    workLimit_ = steps;
}

void SqlEngine::watchWork(bool on) {
    if (on) workDone_ = 0;
    auto look = [](void* self) -> int {
        auto* engine = static_cast<SqlEngine*>(self);
        engine->workDone_ += kWorkStride;
        return engine->workDone_ >= engine->workLimit_ ? 1 : 0;
    };
    if (workLimit_) sqlite3_progress_handler(db_, on ? kWorkStride : 0, on ? +look : nullptr, this);
}

} // namespace zarn::reader
