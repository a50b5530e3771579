// A plain select over one table is answered from the table's rows read
// straight from the file, without SQLite. It must give what SQLite gives:
// the same rows in the same order (ties included), names, display texts,
// damage and errors; anything else goes to SQLite.

#include "boundary/row_stream.h"
#include "jet/writer.h"
#include "reader/direct_select.h"
#include "reader/reader_runs.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace zarn::data;
using namespace zarn::reader;
namespace jet = zarn::jet;
namespace fs = std::filesystem;

namespace {

using Q = jet::SelectQuery;

// Everything an outcome tells, as one text.
std::string shown(const QueryOutcome& out) {
    return out.error.empty() ? out.sql + "\n" + encodeRows(out.table, out.damage)
                             : "error: " + out.error;
}

// Compares two texts line by line, telling the first line that differs (in
// short: a row may hold a memo of thousands of characters).
::testing::AssertionResult sameLines(const std::string& a, const std::string& b) {
    std::size_t line = 1, i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        const std::size_t ea = std::min(a.find('\n', i), a.size()),
                          eb = std::min(b.find('\n', j), b.size());
        const std::string la = a.substr(i, ea - i), lb = b.substr(j, eb - j);
        if (la != lb)
            return ::testing::AssertionFailure()
                   << "line " << line << " differs:\n  direct: " << la.substr(0, 160)
                   << "\n  SQLite: " << lb.substr(0, 160);
        i = ea + 1;
        j = eb + 1;
        ++line;
    }
    return ::testing::AssertionSuccess();
}

struct Compared {
    std::size_t direct = 0; // how many were answered without SQLite
};

// Runs the queries (or reads the tables) of a file both ways and compares.
Compared compareBothWays(const std::string& file, const std::vector<std::string>& queries,
                         const std::vector<std::string>& tables) {
    Compared c;
    OpenedDatabase plain(file), general(file);
    general.answerPlainSelectsDirectly(false);
    const auto fast = runSavedQueries(plain, queries);
    const auto slow = runSavedQueries(general, queries);
    for (std::size_t k = 0; k < queries.size(); ++k) {
        SCOPED_TRACE(file + ": query " + queries[k]);
        EXPECT_FALSE(slow[k].direct);
        EXPECT_TRUE(sameLines(shown(fast[k]), shown(slow[k])));
        c.direct += fast[k].direct;
    }
    // The same queries in one run as the program asks for them, written out:
    // rows that need no escape go out as they lie in the table's block.
    std::string fastText, slowText;
    runSavedQueries(plain, queries, [&](std::string_view piece) { fastText += piece; });
    runSavedQueries(general, queries, [&](std::string_view piece) { slowText += piece; });
    EXPECT_TRUE(sameLines(fastText, slowText)) << file;
    for (const auto& table : tables) {
        SCOPED_TRACE(file + ": table " + table);
        const QueryOutcome fast1 = readTable(plain, table), slow1 = readTable(general, table);
        EXPECT_TRUE(sameLines(shown(fast1), shown(slow1)));
        c.direct += fast1.direct;
    }
    return c;
}

class DirectSelectTest : public ::testing::Test {
protected:
    zarn::testing::TempDir dir;
    std::string file = (dir.path() / "Weapons.mdb").string();
};

// Weapons whose names tie under the text order (case, accents, apostrophes
// and hyphens set aside), no name, an empty name, texts with apostrophes,
// memos on pages of their own, numbers of every kind.
jet::Database awkwardWeapons() {
    using T = jet::ColumnType;
    jet::Database db;
    jet::Table& w = db.tables.emplace_back();
    w.name = "Weapons";
    w.columns = {{"Weapon Name", T::Text, 60}, {"Damage", T::Long},    {"Delay", T::Double},
                 {"Magic", T::Boolean},        {"Found", T::DateTime}, {"Hands", T::Text, 2},
                 {"Procs", T::Memo},           {"Weight", T::Byte},    {"Rank", T::Integer},
                 {"Picture", T::Ole},          {"Tag", T::Binary, 8}};
    const std::string longMemo(9000, 'x');
    const char* names[] = {
        "axe", "Axe", "AXE", "Éclair", "eclair", "Dragon's Fang", "Dragons Fang", "co-op", "coop",
        "Zweihänder", "Æsir Maul", "aesir maul", "", "axe ", "Nø Dirk", "No Dirk",
        // Alike in their first characters, parting later:
        // by case, accent, a set-aside character or a digit.
        "Moon Claw 10", "moon claw 10", "Moon Claw 9", "Moon Cläw 10", "Moon-Claw 1",
        "Moon Claw's 1", "Mírë Bow 7", "Mire Bow 7", "Mírë Bów 7", "Mírë Bow 10", "MIRE BOW 7 ",
        // Escaped in the output: a row that holds one is written field by field.
        "Tab\tSword", "Back\\slash", "Line\nAxe", "Bell\x07 Mace",
        // Equal in the first 27 characters of the packed sort key, and past it.
        "Hëlga's Greatsword of Dawn 12", "Helga's Greatsword of Dawn 3",
        "Hëlgas Greatsword of Dawn 12", "helga's greatsword of dawn 12"};
    int i = 0;
    auto add = [&](jet::Value name) {
        const bool two = i % 3 == 0;
        w.rows.push_back({name, i % 4 ? jet::Value(std::int64_t{5 + i}) : jet::Value(jet::null),
                          i % 5 == 1 ? -0.0 : 0.25 * i, i % 2 == 0,
                          i % 6 ? jet::Value(45322.0 + i) : jet::Value(jet::null),
                          std::string(two ? "2h" : (i % 7 ? "1h" : "1H")),
                          i % 3 == 1   ? jet::Value(longMemo + std::to_string(i))
                          : i % 3 == 2 ? jet::Value(std::string("Tide's call"))
                                       : jet::Value(jet::null),
                          std::int64_t{i % 256}, std::int64_t{-i},
                          jet::Bytes(i % 5, std::uint8_t(i)), jet::Bytes(i % 8, std::uint8_t(i))});
        ++i;
    };
    for (int round = 0; round < 3; ++round)
        for (const char* name : names)
            add(std::string(name));
    add(jet::null);
    add(jet::null);

    const std::string t = "Weapons";
    auto query = [&](std::string name, std::string where, std::vector<Q::Order> order,
                     std::vector<Q::Output> columns = {}) {
        Q q;
        q.name = std::move(name);
        q.from = {{t, ""}};
        q.columns = std::move(columns);
        if (q.columns.empty())
            for (const auto& c : w.columns)
                q.columns.push_back({t + ".[" + c.name + "]", ""});
        q.where = std::move(where);
        q.orderBy = std::move(order);
        db.queries.push_back(jet::selectQuery(q));
    };
    // The weapon database tool's three, then their likes.
    query("2Handed All", "(((Weapons.[Hands])=\"2h\"))", {{"Weapons.[Weapon Name]", false}});
    query("1Handed All", "(((Weapons.[Hands])=\"1h\"))", {{"Weapons.[Weapon Name]", false}});
    query("Weapons All Alpha", "", {{"Weapons.[Weapon Name]", false}});
    query("By Name Down", "", {{"Weapons.[Weapon Name]", true}});
    query("2Handed Down", "Weapons.Hands = '2h'", {{"Weapons.[Weapon Name]", true}});
    query("Stored Order", "", {});
    query("Two Filters", "Weapons.Hands = \"1H\" AND Weapons.[Weapon Name] = 'AXE'",
          {{"Weapons.[Weapon Name]", false}});
    query("Apostrophe", "Weapons.[Weapon Name] = \"dragon's fang\"", {});
    query("Empty Name", "Weapons.[Weapon Name] = \"\"", {{"Weapons.[Weapon Name]", false}});
    query("Renamed", "", {{"Weapons.[Weapon Name]", false}},
          {{"Weapons.Damage", "Hit"}, {"[Weapon Name]", ""}, {"Weapons.Magic", "Enchanted"}});
    query("All Fields", "", {{"Weapons.[Weapon Name]", false}}, {{"*", ""}});
    // Beyond the direct answer: each must still give SQLite's rows.
    query("By Damage", "", {{"Weapons.Damage", false}});
    query("Two Keys", "", {{"Weapons.[Weapon Name]", false}, {"Weapons.Delay", true}});
    query("Not Equal", "Weapons.Hands <> \"2h\"", {{"Weapons.[Weapon Name]", false}});
    query("Number Filter", "Weapons.Damage = 7", {});
    query("Twice", "", {}, {{"Weapons.Damage", ""}, {"Weapons.Damage", ""}});
    query("Expression", "", {}, {{"Weapons.Damage * 2", ""}});
    Q distinct;
    distinct.name = "Distinct Hands";
    distinct.distinct = true;
    distinct.from = {{t, ""}};
    distinct.columns = {{"Weapons.Hands", ""}};
    db.queries.push_back(jet::selectQuery(distinct));
    return db;
}

const std::vector<std::string> kAwkwardQueries = {
    "2Handed All",  "1Handed All", "Weapons All Alpha", "By Name Down", "2Handed Down",
    "Stored Order", "Two Filters", "Apostrophe",        "Empty Name",   "Renamed",
    "All Fields",   "By Damage",   "Two Keys",          "Not Equal",    "Number Filter",
    "Twice",        "Expression",  "Distinct Hands"};

TEST_F(DirectSelectTest, AWrittenFileGivesWhatSqliteGivesForEveryQuery) {
    ASSERT_FALSE(jet::writeFile(awkwardWeapons(), file));
    const Compared c = compareBothWays(file, kAwkwardQueries, {"Weapons", "MSysObjects"});
    // The first eleven (and both tables) are answered directly; the rest by SQLite.
    EXPECT_EQ(c.direct, 13u);
}

// A damaged table: the direct reading gives what libmdb gives (rows passed
// over, and the damage line for them), or leaves the table to it.
TEST_F(DirectSelectTest, ADamagedTableGivesWhatSqliteGives) {
    ASSERT_FALSE(jet::writeFile(awkwardWeapons(), file));
    std::string whole;
    {
        std::ifstream in(file, std::ios::binary);
        whole.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The first page of the table's rows: a data page whose first row
    // begins with the count of the table's eleven fields.
    auto u16 = [&](std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(whole[at]) |
                                     (static_cast<unsigned char>(whole[at + 1]) << 8));
    };
    std::size_t page = 0;
    for (std::size_t candidate = 4096; !page && candidate + 4096 <= whole.size(); candidate += 4096)
        if (whole[candidate] == 1 && u16(candidate + 12) > 2 &&
            u16(candidate + (u16(candidate + 14) & 0x1FFF)) == 11)
            page = candidate;
    ASSERT_NE(page, 0u);
    const std::size_t rowOffsets = page + 14;
    const struct {
        const char* name;
        void (*damage)(std::string&, std::size_t page, std::size_t rowOffsets);
        bool direct;  // still read directly (else left to libmdb and SQLite)
        bool damaged; // a read failed, and the reader says so
    } cases[] = {
        // 0x4000 alone: a row moved away, its first bytes no pointer to a moved row.
        {"a row moved away to nowhere",
         [](std::string& b, std::size_t, std::size_t at) { b[at + 3] |= 0x40; }, true, true},
        // 0x8000 alone: a moved row's bytes at their new place, read there.
        {"a row moved here",
         [](std::string& b, std::size_t, std::size_t at) { b[at + 3] |= char(0x80); }, true, false},
        {"a row of too many fields",
         [](std::string& b, std::size_t, std::size_t at) {
             const std::size_t start = (at - 14) + ((static_cast<unsigned char>(b[at + 2]) |
                                                     (static_cast<unsigned char>(b[at + 3]) << 8)) &
                                                    0x1FFF);
             b[start] = char(0xFF);
             b[start + 1] = 0x7F;
         },
         false, true},
        {"a page of another table",
         [](std::string& b, std::size_t p, std::size_t) { b[p + 4] ^= 0x01; }, true, true},
        // Its rows are gone, but no read fails: a page may hold no rows.
        {"a page without rows",
         [](std::string& b, std::size_t p, std::size_t) { b[p + 12] = b[p + 13] = 0; }, true,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = whole;
        c.damage(bytes, page, rowOffsets);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        const Compared compared =
            compareBothWays(file, {"2Handed All", "Weapons All Alpha"}, {"Weapons"});
        EXPECT_EQ(compared.direct, c.direct ? 3u : 0u);
        OpenedDatabase db(file);
        EXPECT_EQ(readTable(db, "Weapons").damage.empty(), !c.damaged);
    }
}

TEST_F(DirectSelectTest, TheSampleAndTheAccessMadeFilesGiveWhatSqliteGives) {
    const std::vector<std::string> weaponQueries = {"2Handed All", "1Handed All",
                                                    "Weapons All Alpha"};
    EXPECT_EQ(compareBothWays(ZARN_SAMPLE_MDB, weaponQueries, {"Weapons"}).direct, 4u);

    const std::vector<std::string> nine = {"AppendQuery", "CrosstabQuery",  "DataDefinitionQuery",
                                           "DeleteQuery", "MakeTableQuery", "PassthroughQuery",
                                           "SelectQuery", "UnionQuery",     "UpdateQuery"};
    const std::vector<std::string> three = {"Table1", "Table2", "Table3"};
    using namespace zarn::testing;
    const struct {
        const char* file;
        std::vector<std::string> queries, tables;
    } files[] = {
        {kJet3Queries, nine, three},
        {kJet4Queries, nine, three},
        {kAce2010Queries, nine, three},
        {kJet3Biblio, {"qryNameAll", "qryCodeAll"}, {"tblContact", "tblName", "Authors"}},
        {kJet4Like, {"q_like2"}, {"t_like1", "t_like2"}},
        {kAce2007Filled, {}, {"MSP_PROJECTS", "MSysCompactError"}},
    };
    for (const auto& f : files) {
        ZARN_NEED_FIXTURE(f.file);
        compareBothWays(fixture(f.file), f.queries, f.tables);
    }
    // The wide Access 2007 table of many kinds of field is read directly.
    OpenedDatabase db(fixture(kAce2007Filled));
    EXPECT_TRUE(readTable(db, "MSP_PROJECTS").direct);
}

// Which selects are answered directly: only those whose rows and order the
// direct answer gives exactly as SQLite does.
TEST(DirectSelectOf, TakesOnlyPlainSelectsOverOneTable) {
    const std::vector<ColumnDef> columns = {{"Weapon Name", ColumnKind::Text},
                                            {"Damage", ColumnKind::Integer},
                                            {"Hands", ColumnKind::Text},
                                            {"Magic", ColumnKind::YesNo}};
    auto plan = [] {
        SelectPlan p;
        p.sources = {"Weapons"};
        p.from = "\"Weapons\"";
        p.columns = {"\"Weapons\".\"Weapon Name\"", "\"Weapons\".\"Damage\""};
        return p;
    };
    const struct {
        const char* name;
        void (*change)(SelectPlan&);
        bool taken;
    } cases[] = {
        {"plain", [](SelectPlan&) {}, true},
        {"a filter",
         [](SelectPlan& p) { p.where = "((\"Weapons\".\"Hands\") = ('2h' COLLATE ACCESS))"; },
         true},
        {"two filters",
         [](SelectPlan& p) {
             p.where = "(\"Hands\" = 'a''b') AND (\"weapons\".\"weapon name\" = 'x')";
         },
         true},
        {"a name", [](SelectPlan& p) { p.columns = {"\"Damage\" AS \"Hit\""}; }, true},
        {"all fields", [](SelectPlan& p) { p.columns = {"*"}; }, true},
        {"a sort key",
         [](SelectPlan& p) {
             p.orderExpressions = {{"\"Weapons\".\"Weapon Name\"", true}};
             p.orderKeys = {"k"};
             p.sortTable = "Weapons";
             p.sortColumn = "Weapon Name";
         },
         true},
        {"DISTINCT", [](SelectPlan& p) { p.distinct = true; }, false},
        {"TOP", [](SelectPlan& p) { p.top = 3; }, false},
        {"GROUP BY", [](SelectPlan& p) { p.groupBy = "\"Hands\""; }, false},
        {"two tables",
         [](SelectPlan& p) {
             p.sources.push_back("Types");
             p.from += ", \"Types\"";
         },
         false},
        {"a table's alias", [](SelectPlan& p) { p.from = "\"Weapons\" AS \"w\""; }, false},
        {"an expression", [](SelectPlan& p) { p.columns = {"\"Damage\" * 2 AS \"Expr1000\""}; },
         false},
        {"an unknown field", [](SelectPlan& p) { p.columns = {"\"Speed\""}; }, false},
        {"another table's field", [](SelectPlan& p) { p.columns = {"\"Types\".\"Damage\""}; },
         false},
        {"a name twice",
         [](SelectPlan& p) {
             p.columns = {"\"Damage\"", "\"Hands\" AS \"Damage\""};
         },
         false},
        {"not equal", [](SelectPlan& p) { p.where = "(\"Hands\" <> '2h')"; }, false},
        {"a number compared", [](SelectPlan& p) { p.where = "(\"Damage\" = '7')"; }, false},
        {"or", [](SelectPlan& p) { p.where = "(\"Hands\" = '2h') OR (\"Hands\" = '1h')"; }, false},
        {"a function", [](SelectPlan& p) { p.where = "(\"Hands\" = upper('2h'))"; }, false},
        {"a number sort key",
         [](SelectPlan& p) {
             p.orderExpressions = {{"\"Weapons\".\"Damage\"", false}};
             p.orderKeys = {"k"};
             p.sortTable = "Weapons";
             p.sortColumn = "Damage";
         },
         false},
        {"a sort key SQLite sorts itself",
         [](SelectPlan& p) {
             p.orderExpressions = {{"\"Hands\"", false}};
             p.orderKeys = {"k"};
         },
         false},
        {"two sort keys",
         [](SelectPlan& p) {
             p.orderExpressions = {{"\"Weapons\".\"Hands\"", false},
                                   {"\"Weapons\".\"Weapon Name\"", false}};
             p.orderKeys = {"k", "l"};
             p.sortTable = "Weapons";
             p.sortColumn = "Hands";
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SelectPlan p = plan();
        c.change(p);
        EXPECT_EQ(directSelectOf(p, columns).has_value(), c.taken);
    }
}

} // namespace
