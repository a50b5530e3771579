/*
 * Gathers every family's function table into one list, looks functions up in it, and registers
 * them on a SQLite connection. Each scalar is registered once for each argument count it allows,
 * and all of them share the clock as user data. Aggregates take one argument each. The list is
 * built once, on first use.
 */
#include "reader/functions/registration.h"

#include "core/ascii_case.h"
#include "reader/functions/function_table.h"

#include <sqlite3.h>

namespace zarn::reader {
std::span<const std::span<const AccessFunction>> AccessFunctions::families() const {
    // The order of this list decides which entry find returns when two families share an Access
    // name.
    static const std::span<const AccessFunction> tables[] = {
        operatorFunctions(), textFunctions(),         numberFunctions(),
        dateFunctions(),     dateIntervalFunctions(), conversionFunctions(),
        formatFunctions(),   textOperators(),         arithmeticFunctions()};
    return tables;
}

// Entries with a null Access name are internal helpers and are skipped; gives nullptr when nothing
// matches.
const FunctionName* AccessFunctions::find(std::string_view accessName) const {
    for (const auto& family : families())
        for (const AccessFunction& f : family)
            if (f.access && equalsIgnoringAsciiCase(accessName, f.access)) return &f;
    return nullptr;
}

const AccessFunctions& accessFunctions() {
    static const AccessFunctions functions;
    return functions;
}

bool isAccessFunction(std::string_view name) {
    for (const AccessAggregate& a : aggregateFunctions())
        if (equalsIgnoringAsciiCase(name, a.sql)) return true;
    for (const auto& family : accessFunctions().families())
        for (const AccessFunction& f : family)
            if (equalsIgnoringAsciiCase(name, f.sql)) return true;
    return false;
}

void registerAccessFunctions(sqlite3* db, const QueryClock& clock) {
    // Marking Now, Date and Time deterministic holds because the clock is read once for the whole
    // run.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    // Every function gets the clock as its user data; only the clock's own
    // read it.
    void* const clockData = const_cast<QueryClock*>(&clock);
    // For example, Mid (2 to 3 arguments) is registered twice, once with 2 arguments and once with
    // 3.
    for (const auto& family : accessFunctions().families())
        for (const AccessFunction& f : family)
            for (int args = f.least; args <= f.most; ++args)
                sqlite3_create_function_v2(db, f.sql, args, flags, clockData, f.code, nullptr,
                                           nullptr, nullptr);
    for (const AccessAggregate& a : aggregateFunctions())
        sqlite3_create_function_v2(db, a.sql, 1, flags, nullptr, nullptr, a.step, a.final, nullptr);
}

} // namespace zarn::reader
