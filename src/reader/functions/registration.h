#pragma once
// Access's functions and operators that have no SQLite equivalent, as SQLite
// functions the expression translator calls. Each gives Access's result
// (Null handling, rounding, types) or fails the query with a message naming
// what it refused; none guesses.

#include <string_view>

struct sqlite3;

namespace zarn::reader {

struct QueryClock;

// Whether `name` (any case) is one of the SQL names registered here, every
// one a pure function of its arguments.
bool isAccessFunction(std::string_view name);

// Registers them on `db` (deterministic and innocuous). Now, Date and Time
// give `clock`'s reading, which must outlive `db`.
void registerAccessFunctions(sqlite3* db, const QueryClock& clock);

} // namespace zarn::reader
