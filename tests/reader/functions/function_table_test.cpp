// The Access functions named in one table: the translator's names and
// argument counts against the functions registered with SQLite, and the
// README's table of supported functions against the translator's.

#include "reader/functions/arguments.h"
#include "reader/query/function_names.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>

namespace {

using namespace zarn::reader;

// Whether a function of that SQL name is registered for that many arguments.
bool registered(std::string_view sql, int args) {
    for (const auto& table : registeredTables())
        for (const auto& f : table)
            if (f.name == sql && (f.args == args || f.args == -1)) return true;
    return false;
}

TEST(FunctionTableTest, EachTranslatedFunctionIsRegisteredForEachOfItsArgumentCounts) {
    ASSERT_FALSE(plainFunctions().empty());
    for (const PlainFunction& f : plainFunctions()) {
        ASSERT_LE(f.least, f.most) << f.access;
        for (std::size_t n = f.least; n <= f.most; ++n)
            EXPECT_TRUE(registered(f.sql, static_cast<int>(n)))
                << f.access << " as " << f.sql << " with " << n << " arguments";
        EXPECT_FALSE(registered(f.sql, static_cast<int>(f.most) + 1))
            << f.access << " takes at most " << f.most;
        EXPECT_EQ(plainFunction(f.access), &f) << f.access;
    }
}

TEST(FunctionTableTest, TheNameTableIsFoundInAnyCaseAndKnowsNoOtherName) {
    const struct {
        const char* name;
        const char* sql; // null: none of the table's
    } cases[] = {
        {"left", "zarn_left"},     {"DATEDIFF", "zarn_datediff"},
        {"Format", "zarn_format"}, {"IIf", nullptr},
        {"Nz", nullptr},           {"Lefts", nullptr},
        {"zarn_left", nullptr},    {"", nullptr},
    };
    for (const auto& c : cases) {
        const PlainFunction* f = plainFunction(c.name);
        if (!c.sql) {
            EXPECT_EQ(f, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(f, nullptr) << c.name;
        EXPECT_STREQ(f->sql, c.sql) << c.name;
    }
}

// The README's rows "| `Name` | 2 |" or "| `Name` | 1 to 3 |".
std::map<std::string, std::pair<std::size_t, std::size_t>> readmeFunctions() {
    std::ifstream in(ZARN_SOURCE_DIR "/README.md");
    std::stringstream text;
    text << in.rdbuf();
    const std::string readme = text.str();
    const std::regex row(R"(\n\| `([A-Za-z]+)` \| ([0-9]+)(?: to ([0-9]+))? \|)");
    std::map<std::string, std::pair<std::size_t, std::size_t>> out;
    for (auto it = std::sregex_iterator(readme.begin(), readme.end(), row);
         it != std::sregex_iterator(); ++it) {
        const std::size_t least = std::stoul((*it)[2]);
        const std::size_t most = (*it)[3].matched ? std::stoul((*it)[3]) : least;
        out[(*it)[1]] = {least, most};
    }
    return out;
}

TEST(FunctionTableTest, TheReadmeListsExactlyTheTranslatedFunctions) {
    const auto listed = readmeFunctions();
    ASSERT_FALSE(listed.empty()) << "no table of functions in the README";
    for (const PlainFunction& f : plainFunctions()) {
        const auto it = listed.find(f.access);
        if (it == listed.end()) {
            ADD_FAILURE() << f.access << " is missing from the README";
            continue;
        }
        EXPECT_EQ(it->second, std::make_pair(f.least, f.most)) << f.access;
    }
    for (const auto& [name, counts] : listed)
        EXPECT_NE(plainFunction(name), nullptr) << "the README lists " << name;
}

} // namespace
