#pragma once
// Telling the engine's errors apart for the fuzz targets that run generated
// SQL: by the kind the engine gives, never by the words of its message, which
// may quote any name of the input ("the table sqlite_malformedmaster is
// missing").

#include "reader/engine/sql_engine.h"

#include <sqlite3.h>

// Errors that mean the SQL itself is malformed, which our code must never
// produce: SQL that SQLite cannot parse as one statement, an action other
// than reading a table that the authorizer refused (a function not allowed,
// a write), a database SQLite finds corrupt or a call out of order. A name
// that is missing, a misplaced aggregate, a function's error on a value or
// the budget of work spent are the query's own faults.
inline bool malformedSql(const zarn::reader::SqlFailure& failure) {
    using Kind = zarn::reader::SqlFailure::Kind;
    switch (failure.kind) {
    case Kind::Malformed:
        return true;
    case Kind::NotAllowed:
        return failure.action != SQLITE_READ;
    case Kind::Step: {
        const int primary = failure.code & 0xFF;
        return primary == SQLITE_CORRUPT || primary == SQLITE_MISUSE || primary == SQLITE_INTERRUPT;
    }
    default:
        return false;
    }
}
