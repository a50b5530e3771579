// The Access functions, each named once in its family's table: registered
// with SQLite for exactly the argument counts the table gives, found by
// their Access names in any case, and listed in the README as the table
// has them.

#include "reader/functions/function_table.h"
#include "reader/functions/query_clock.h"
#include "reader/functions/registration.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>

namespace {

using namespace zarn::reader;

// Flattens every family into one list of pointers into the table accessFunctions() gives, so each
// test walks all rows in a single loop.
std::vector<const AccessFunction*> allRows() {
    std::vector<const AccessFunction*> rows;
    for (const auto& family : accessFunctions().families())
        for (const AccessFunction& f : family)
            rows.push_back(&f);
    return rows;
}

// Whether SQLite accepts a call of `sql` with that many arguments.
bool callable(sqlite3* db, const std::string& sql, int args) {
    // Builds a call with a NULL per argument, such as "SELECT zarn_left(NULL, NULL)" for two, or
    // "()" for zero.
    std::string text = "SELECT " + sql + "(";
    for (int k = 0; k < args; ++k)
        text += k ? ", NULL" : "NULL";
    text += ")";
    sqlite3_stmt* st = nullptr;
    // Preparing without stepping is enough: SQLite resolves the function name and argument count
    // while compiling, so a count no registration covers fails here. Finalizing the null statement
    // left by such a failure does nothing.
    const int rc = sqlite3_prepare_v2(db, text.c_str(), -1, &st, nullptr);
    sqlite3_finalize(st);
    return rc == SQLITE_OK;
}

// Registers the functions on a fresh in-memory database, then probes each row with every count
// from least to most and with one count outside each end.
TEST(FunctionTableTest, EachRowIsRegisteredForExactlyItsArgumentCounts) {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &raw), SQLITE_OK);
    // The deleter closes the database on every exit, including an ASSERT that leaves the test
    // early.
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
    const QueryClock clock{};
    registerAccessFunctions(db.get(), clock);
    const auto rows = allRows();
    // Keeps an empty or cut-down table from passing the loops below without checking any rows.
    ASSERT_GT(rows.size(), 49u);
    for (const AccessFunction* f : rows) {
        ASSERT_LE(f->least, f->most) << f->sql;
        ASSERT_NE(f->code, nullptr) << f->sql;
        EXPECT_TRUE(isAccessFunction(f->sql)) << f->sql;
        for (int n = f->least; n <= f->most; ++n)
            EXPECT_TRUE(callable(db.get(), f->sql, n)) << f->sql << " with " << n << " arguments";
        EXPECT_FALSE(callable(db.get(), f->sql, f->most + 1))
            << f->sql << " takes at most " << f->most;
        // A row taking no arguments has no count below it; probing with -1 would build a call with
        // none and test the wrong count.
        if (f->least > 0) {
            EXPECT_FALSE(callable(db.get(), f->sql, f->least - 1))
                << f->sql << " takes at least " << f->least;
        }
    }
    // Aggregates are only checked to accept a single argument.
    for (const AccessAggregate& a : aggregateFunctions()) {
        EXPECT_TRUE(isAccessFunction(a.sql)) << a.sql;
        EXPECT_TRUE(callable(db.get(), a.sql, 1)) << a.sql;
    }
    // Neither an unknown name nor a SQLite built-in such as upper counts as one of the table's.
    EXPECT_FALSE(isAccessFunction("zarn_nothing"));
    EXPECT_FALSE(isAccessFunction("upper"));
}

// SQL names must be unique across rows and aggregates together, and Access names must be unique
// once lowercased, matching the case-blind lookup. Rows with no Access name skip the second check.
TEST(FunctionTableTest, EachNameStandsInOneRowOnly) {
    std::set<std::string> access, sql;
    for (const AccessFunction* f : allRows()) {
        EXPECT_TRUE(sql.insert(f->sql).second) << f->sql << " is named twice";
        if (!f->access) continue;
        std::string folded = f->access;
        // Casting to unsigned char keeps std::tolower defined for bytes above 127.
        for (char& c : folded)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_TRUE(access.insert(folded).second) << f->access << " is named twice";
    }
    for (const AccessAggregate& a : aggregateFunctions())
        EXPECT_TRUE(sql.insert(a.sql).second) << a.sql << " is named twice";
}

// Lookup goes by Access name in any case and gives the row's SQL name and result kind. Date maps
// to zarn_today, while a near name, a SQL name or the empty text finds nothing.
TEST(FunctionTableTest, AFunctionIsFoundByItsAccessNameInAnyCaseOnly) {
    const struct {
        const char* name;
        const char* sql; // null: none of the table's
        Gives gives;
    } cases[] = {
        {"left", "zarn_left", Gives::Text},
        {"DATEDIFF", "zarn_datediff", Gives::Number},
        {"Format", "zarn_format", Gives::Text},
        {"Date", "zarn_today", Gives::Date},
        {"ccur", "zarn_ccur", Gives::Currency},
        {"Round", "zarn_round", Gives::Varies},
        // Special forms are the translation's own; helpers have no Access
        // name; SQL names are not Access names.
        {"IIf", nullptr, {}},
        {"Nz", nullptr, {}},
        {"Lefts", nullptr, {}},
        {"zarn_left", nullptr, {}},
        {"zarn_add", nullptr, {}},
        {"", nullptr, {}},
    };
    for (const auto& c : cases) {
        const FunctionName* f = accessFunctions().find(c.name);
        if (!c.sql) {
            EXPECT_EQ(f, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(f, nullptr) << c.name;
        EXPECT_STREQ(f->sql, c.sql) << c.name;
        EXPECT_EQ(f->gives, c.gives) << c.name;
    }
}

// The README's rows "| `Name` | 2 |" or "| `Name` | 1 to 3 |".
std::map<std::string, std::pair<int, int>> readmeFunctions() {
    // Reads the whole README from the source tree. A missing file leaves the text empty and the
    // map empty, which the caller asserts against.
    std::ifstream in(ZARN_SOURCE_DIR "/README.md");
    std::stringstream text;
    text << in.rdbuf();
    const std::string readme = text.str();
    // A row must start right after a newline and have a letters-only name; group 3 holds the upper
    // bound when "to" is present.
    const std::regex row(R"(\n\| `([A-Za-z]+)` \| ([0-9]+)(?: to ([0-9]+))? \|)");
    std::map<std::string, std::pair<int, int>> out;
    for (auto it = std::sregex_iterator(readme.begin(), readme.end(), row);
         it != std::sregex_iterator(); ++it) {
        const int least = std::stoi((*it)[2]);
        // "| `Len` | 1 |" would give {1, 1} and "| `Mid` | 2 to 3 |" {2, 3}; a name listed twice
        // keeps its last counts.
        const int most = (*it)[3].matched ? std::stoi((*it)[3]) : least;
        out[(*it)[1]] = {least, most};
    }
    return out;
}

// Each row with an Access name must appear in the README under that spelling, with its least and
// most counts.
TEST(FunctionTableTest, TheReadmeListsExactlyTheFunctionsAQueryMayCall) {
    const auto listed = readmeFunctions();
    ASSERT_FALSE(listed.empty()) << "no table of functions in the README";
    std::size_t named = 0;
    for (const AccessFunction* f : allRows()) {
        if (!f->access) continue;
        ++named;
        const auto it = listed.find(f->access);
        if (it == listed.end()) {
            ADD_FAILURE() << f->access << " is missing from the README";
            continue;
        }
        EXPECT_EQ(it->second, std::make_pair(f->least, f->most)) << f->access;
    }
    // Since Access names are unique, equal sizes leave no extra README names; the loop below also
    // checks each listed name through the case-blind lookup.
    EXPECT_EQ(listed.size(), named);
    for (const auto& [name, counts] : listed)
        EXPECT_NE(accessFunctions().find(name), nullptr) << "the README lists " << name;
}

} // namespace
