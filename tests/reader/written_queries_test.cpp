// Saved queries of files written by our own writer, each clause the reader
// reconstructs, run through the reader tool as the program runs it: the exact
// rows and display texts that reach the cursors.

#include "boundary/jet_file_check.h"
#include "data/reader_client.h"
#include "data/weapon_query.h"
#include "jet/writer.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace zarn::data;
namespace jet = zarn::jet;
namespace fs = std::filesystem;

namespace {

using Rows = std::vector<std::vector<std::string>>;
using Q = jet::SelectQuery;
using Kind = jet::SelectQuery::JoinKind;

// Days since 1899-12-30, as Access keeps dates.
constexpr double k2024Jan31 = 45322, k2023Dec24 = 45284 + 0.75, k1999Jan5 = 36165;

jet::Database weaponsAndTypes() {
    using T = jet::ColumnType;
    const jet::Value none = jet::null;
    jet::Database db;
    jet::Table& w = db.tables.emplace_back();
    w.name = "Weapons";
    w.columns = {{"Name", T::Text, 50}, {"Damage", T::Long},    {"Delay", T::Double},
                 {"Magic", T::Boolean}, {"Found", T::DateTime}, {"Kind", T::Text, 20},
                 {"TypeId", T::Long},   {"Hands", T::Text, 2}};
    auto row = [&](std::string name, jet::Value damage, double delay, bool magic, jet::Value found,
                   jet::Value kind, std::int64_t type, std::string hands) {
        w.rows.push_back({std::move(name), damage, delay, magic, found, kind, type, hands});
    };
    row("axe", std::int64_t{10}, 3.5, true, k2024Jan31, std::string("Blade"), 1, "1h");
    row("Éclair", std::int64_t{7}, 0.15, false, k2023Dec24, std::string("Blade"), 1, "1h");
    row("Zweihänder", std::int64_t{25}, 5.5, true, none, std::string("Great"), 2, "2h");
    row("eclair", std::int64_t{8}, 2.8, false, k1999Jan5, std::string(""), 1, "1h");
    row("Axe", std::int64_t{12}, 4.0, false, none, none, 2, "1h");
    row("Dagger", none, 2.0, false, none, std::string("Blade"), 3, "1h");
    row("Mace #2", std::int64_t{15}, 3.0, true, none, std::string("Great"), 9, "1h");

    jet::Table& t = db.tables.emplace_back();
    t.name = "Types";
    t.columns = {{"Id", T::Long}, {"Label", T::Text, 20}, {"Hands", T::Text, 2}};
    t.rows = {{std::int64_t{1}, std::string("Slash"), std::string("1h")},
              {std::int64_t{2}, std::string("Heavy"), std::string("2h")},
              {std::int64_t{4}, std::string("Unused"), std::string("1h")}};
    return db;
}

// A query over Weapons giving the names that pass `where`, by name.
Q namesWhere(std::string name, std::string where) {
    Q q;
    q.name = std::move(name);
    q.from = {{"Weapons", ""}};
    q.columns = {{"Weapons.Name", ""}};
    q.where = std::move(where);
    q.orderBy = {{"Weapons.Name", false}, {"Weapons.Damage", true}};
    return q;
}

struct Case {
    Q query;
    std::vector<std::string> names;
    Rows rows;
};

std::vector<Case> cases() {
    std::vector<Case> c;
    auto add = [&](Q q, std::vector<std::string> names, Rows rows) {
        c.push_back({std::move(q), std::move(names), std::move(rows)});
    };
    {
        // Several keys; case-insensitive ties go to the next key; the accent
        // sorts right after its base letter.
        Q q = namesWhere("Ordered", "");
        q.columns.push_back({"Weapons.Damage", "Dmg"});
        add(q, {"Name", "Dmg"},
            {{"Axe", "12"},
             {"axe", "10"},
             {"Dagger", ""},
             {"eclair", "8"},
             {"Éclair", "7"},
             {"Mace #2", "15"},
             {"Zweihänder", "25"}});
    }
    {
        // Display texts: Doubles as plain decimals, Yes/No, dates, NULL as empty.
        Q q;
        q.name = "Shown";
        q.from = {{"Weapons", "w"}};
        q.columns = {{"w.Name", ""}, {"w.Delay", ""}, {"w.Magic", ""}, {"w.Found", ""}};
        q.where = "w.Name In (\"axe\", \"Éclair\", \"Zweihänder\")";
        q.orderBy = {{"w.Delay", true}};
        add(q, {"Name", "Delay", "Magic", "Found"},
            {{"Zweihänder", "5.5", "True", ""},
             {"Axe", "4", "False", ""},
             {"axe", "3.5", "True", "2024-01-31"},
             {"Éclair", "0.15", "False", "2023-12-24 18:00:00"}});
    }
    {
        // DISTINCT keeps NULL and the empty text apart; both show as empty.
        Q q;
        q.name = "Kinds";
        q.distinct = true;
        q.from = {{"Weapons", ""}};
        q.columns = {{"Weapons.Kind", "Sort Of"}};
        add(q, {"Sort Of"}, {{""}, {""}, {"Blade"}, {"Great"}});
    }
    {
        Q q = namesWhere("Top two", "");
        q.top = 2;
        q.orderBy = {{"Weapons.Damage", true}};
        add(q, {"Name"}, {{"Zweihänder"}, {"Mace #2"}});
        // Rows that tie with the last on the sort keys come along, as in Access.
        q.name = "Top tied";
        q.top = 1;
        q.distinct = true;
        q.columns = {{"Weapons.Kind", ""}, {"Weapons.Name", ""}};
        q.orderBy = {{"Weapons.Kind", true}};
        add(q, {"Kind", "Name"}, {{"Great", "Mace #2"}, {"Great", "Zweihänder"}});
        q.name = "Top groups";
        q.top = 3;
        q.distinct = false;
        q.columns = {{"Weapons.Kind", ""}, {"Count(*)", "N"}};
        q.groupBy = {"Weapons.Kind"};
        q.orderBy = {{"Count(*)", true}};
        add(q, {"Kind", "N"}, {{"Blade", "3"}, {"Great", "2"}, {"", "1"}, {"", "1"}});
    }
    {
        Q q;
        q.name = "Inner";
        q.from = {{"Weapons", ""}, {"Types", ""}};
        q.columns = {{"Types.Label", ""}, {"Weapons.Name", ""}};
        q.joins = {{"Weapons", "Types", "Weapons.TypeId = Types.Id", Kind::Inner}};
        q.orderBy = {{"Types.Label", true}, {"Weapons.Name", false}, {"Weapons.Damage", false}};
        add(q, {"Label", "Name"},
            {{"Slash", "axe"},
             {"Slash", "eclair"},
             {"Slash", "Éclair"},
             {"Heavy", "Axe"},
             {"Heavy", "Zweihänder"}});
        // Two ON rows for one pair of tables: both must hold.
        q.name = "Inner two keys";
        q.joins.push_back({"Weapons", "Types", "Weapons.Hands = Types.Hands", Kind::Inner});
        add(q, {"Label", "Name"},
            {{"Slash", "axe"}, {"Slash", "eclair"}, {"Slash", "Éclair"}, {"Heavy", "Zweihänder"}});
    }
    {
        // DISTINCTROW: one row per record of the table that gives the fields,
        // however many records of the joined table match it; two records
        // with equal values both stay.
        Q q = namesWhere("Unique records", "");
        q.distinctRow = true;
        q.from = {{"Weapons", ""}, {"Types", ""}};
        q.joins = {{"Weapons", "Types", "Weapons.Hands = Types.Hands", Kind::Inner}};
        add(q, {"Name"},
            {{"Axe"}, {"axe"}, {"Dagger"}, {"eclair"}, {"Éclair"}, {"Mace #2"}, {"Zweihänder"}});
        q.name = "Unique records, equal values";
        q.columns = {{"Weapons.Hands", ""}};
        q.orderBy = {{"Weapons.Hands", false}};
        add(q, {"Hands"}, {{"1h"}, {"1h"}, {"1h"}, {"1h"}, {"1h"}, {"1h"}, {"2h"}});
        // A field named without its table belongs to the one table that has
        // it: Damage is only Weapons', Label only Types'.
        q.name = "Unique records, unqualified";
        q.columns = {{"Damage", ""}};
        q.orderBy = {{"Damage", false}};
        add(q, {"Damage"}, {{""}, {"7"}, {"8"}, {"10"}, {"12"}, {"15"}, {"25"}});
        q.name = "Unique records, unqualified other table";
        q.columns = {{"Label", ""}};
        q.orderBy = {};
        q.where = "Label = \"Slash\"";
        add(q, {"Label"}, {{"Slash"}});
        q.where = "";
        q.columns = {{"Weapons.Hands", ""}};
        q.orderBy = {{"Weapons.Hands", false}};
        // Without it, each one-handed weapon comes once per one-handed type.
        q.name = "All records";
        q.distinctRow = false;
        q.where = "Weapons.Hands = \"2h\" Or Weapons.Name = \"Dagger\"";
        add(q, {"Hands"}, {{"1h"}, {"1h"}, {"2h"}});
        // Where every table gives fields, each row is its own combination.
        q.name = "Unique records of both";
        q.distinctRow = true;
        q.columns = {{"Weapons.Hands", ""}, {"Types.Label", ""}};
        q.orderBy = {{"Types.Label", false}};
        add(q, {"Hands", "Label"}, {{"2h", "Heavy"}, {"1h", "Slash"}, {"1h", "Unused"}});
    }
    {
        Q q;
        q.name = "Left";
        q.from = {{"Weapons", ""}, {"Types", ""}};
        q.columns = {{"Weapons.Name", ""}, {"Types.Label", ""}};
        q.joins = {{"Weapons", "Types", "Weapons.TypeId = Types.Id", Kind::Left}};
        q.where = "Types.Label Is Null";
        q.orderBy = {{"Weapons.Name", false}};
        add(q, {"Name", "Label"}, {{"Dagger", ""}, {"Mace #2", ""}});
        q.name = "Right";
        q.joins.front().kind = Kind::Right;
        q.where = "Weapons.Name Is Null";
        add(q, {"Name", "Label"}, {{"", "Unused"}});
    }
    {
        Q q;
        q.name = "Grouped";
        q.from = {{"Weapons", ""}};
        q.columns = {{"Weapons.Kind", ""},
                     {"Count(*)", "N"},
                     {"Sum(Weapons.Damage)", "Total"},
                     {"Avg(Weapons.Delay)", "Mean Delay"}};
        q.groupBy = {"Weapons.Kind"};
        q.having = "Count(*) > 1";
        q.orderBy = {{"Weapons.Kind", true}};
        add(q, {"Kind", "N", "Total", "Mean Delay"},
            {{"Great", "2", "40", "4.25"}, {"Blade", "3", "17", "1.88333333333333"}});
    }
    {
        // A comparison used as a value is True (-1) or False (0) as in
        // Access, and compares so: "(...) = True" holds where it is true.
        Q q = namesWhere("Tested", "(Weapons.Damage > 10) = True Or Weapons.Name In "
                                   "(\"Dagger\", \"eclair\")");
        q.columns.push_back({"Weapons.Damage > 10", "Strong"});
        q.columns.push_back({"Weapons.Magic = True", "Charmed"});
        add(q, {"Name", "Strong", "Charmed"},
            {{"Axe", "-1", "0"},
             {"Dagger", "", "0"},
             {"eclair", "0", "0"},
             {"Mace #2", "-1", "-1"},
             {"Zweihänder", "-1", "-1"}});
    }
    // The expression subset, one condition per query.
    const struct {
        const char* where;
        Rows names;
    } conditions[] = {
        {"Weapons.Name Like \"*X*\"", {{"Axe"}, {"axe"}}},
        {"Weapons.Name Like \"?clair\"", {{"eclair"}, {"Éclair"}}},
        {"Weapons.Name Like \"Mace ?#\"", {{"Mace #2"}}},
        {"Weapons.Name Like \"Mace #\"", {}},
        {"Weapons.Name & \"!\" = \"AXE!\"", {{"Axe"}, {"axe"}}},
        {"Weapons.Name = \"ECLAIR\"", {{"eclair"}}},
        {"Weapons.Name = \"zweihänder\"", {{"Zweihänder"}}},
        {"Weapons.Magic = True", {{"axe"}, {"Mace #2"}, {"Zweihänder"}}},
        {"Weapons.Magic = No And Weapons.Damage > 7", {{"Axe"}, {"eclair"}}},
        {"Weapons.Magic <> False And Weapons.Magic = Yes", {{"axe"}, {"Mace #2"}, {"Zweihänder"}}},
        {"Weapons.Kind Is Null", {{"Axe"}}},
        {"Weapons.Kind = \"\"", {{"eclair"}}},
        {"Weapons.Damage Is Not Null And Weapons.Kind Is Not Null And Weapons.Damage < 10",
         {{"eclair"}, {"Éclair"}}},
        {"Weapons.Damage In (7, 8, 25)", {{"eclair"}, {"Éclair"}, {"Zweihänder"}}},
        {"Weapons.Damage Between 10 And 15", {{"Axe"}, {"axe"}, {"Mace #2"}}},
        {"Weapons.Found >= #1/1/2000#", {{"axe"}, {"Éclair"}}},
        {"Weapons.Found Between #12/24/2023# And #2023-12-25#", {{"Éclair"}}},
        {"Not (Weapons.Delay > 2.5) Or Weapons.Delay = 5.5",
         {{"Dagger"}, {"Éclair"}, {"Zweihänder"}}},
        // Access's functions and operators decide rows too.
        {"Len(Weapons.Name) = 3 And Weapons.Damage Mod 2 = 0", {{"Axe"}, {"axe"}}},
        {"IIf(IsNull(Weapons.Kind), \"none\", Weapons.Kind) = \"none\"", {{"Axe"}}},
        {"UCase(Left(Weapons.Name, 1)) = \"E\"", {{"eclair"}}},
        {"InStr(Weapons.Name, \"Ä\") > 0 Or Weapons.Damage \\ 5 = 3",
         {{"Mace #2"}, {"Zweihänder"}}},
        {"Nz(Weapons.Damage, 0) + Weapons.Delay < 6", {{"Dagger"}}},
    };
    int n = 0;
    for (const auto& cond : conditions)
        add(namesWhere("Where " + std::to_string(++n), cond.where), {"Name"}, cond.names);
    return c;
}

class WrittenQueriesTest : public ::testing::Test {
protected:
    zarn::testing::TempDir dir{"zarn-written"};
    const fs::path file = dir / "written.mdb";
    ReaderClient reader{ReaderSettings{ZARN_DBREAD_PATH}};
};

TEST_F(WrittenQueriesTest, EachClauseGivesItsExactRowsThroughTheReader) {
    jet::Database db = weaponsAndTypes();
    const std::vector<Case> all = cases();
    for (const auto& c : all)
        db.queries.push_back(jet::selectQuery(c.query));
    ASSERT_FALSE(jet::writeFile(db, file)) << "the fixture cannot be written";

    for (const auto& c : all) {
        SCOPED_TRACE(c.query.name + (c.query.where.empty() ? "" : ": " + c.query.where));
        const ReaderResult r = reader.read(file.string(), c.query.name);
        ASSERT_TRUE(r.table) << r.reason;
        EXPECT_EQ(r.table->names, c.names);
        EXPECT_EQ(r.table->rows(), c.rows);
    }
}

jet::Database namedBlades() {
    jet::Database db;
    jet::Table& t = db.tables.emplace_back();
    t.name = "Blades";
    t.columns = {{"Name", jet::ColumnType::Text, 50}, {"Damage", jet::ColumnType::Long}};
    for (const char* name :
         {"Two-Hander", "Heroic", "Twohanded", "Hero's Blade", "Heros Blade", "hero's blade  ",
          "B's Beverages", "Bottom-Dollar Markets", "Coté", "Cotè", "Øst", "Pan", "Aeble", "Æble"})
        t.rows.push_back({std::string(name), std::int64_t{static_cast<int>(t.rows.size())}});
    return db;
}

// Texts sort and compare by General - Legacy, the order our files are
// written with: the apostrophe and the hyphen are set aside and compared
// last, case and trailing spaces never count, æ is ae.
TEST_F(WrittenQueriesTest, TextsSortAndCompareByTheFilesOwnOrder) {
    jet::Database db = namedBlades();
    Q sorted;
    sorted.name = "Weapons All Alpha";
    sorted.from = {{"Blades", ""}};
    sorted.columns = {{"Blades.Name", ""}};
    sorted.orderBy = {{"Blades.Name", false}, {"Blades.Damage", false}};
    Q same = sorted;
    same.name = "Same";
    same.where = "Blades.Name = \"HERO'S BLADE \" Or Blades.Name In (\"aeble\", \"cote\")";
    Q grouped;
    grouped.name = "Grouped";
    grouped.from = {{"Blades", ""}};
    grouped.columns = {{"Count(*)", "N"}};
    grouped.groupBy = {"Blades.Name"};
    grouped.orderBy = {{"Count(*)", true}};
    grouped.top = 2;
    db.queries = {jet::selectQuery(sorted), jet::selectQuery(same), jet::selectQuery(grouped)};
    ASSERT_FALSE(jet::writeFile(db, file));

    const ReaderResult r = reader.read(file.string(), "Weapons All Alpha");
    ASSERT_TRUE(r.table) << r.reason;
    EXPECT_EQ(r.table->rows(), (Rows{{"Aeble"}, // equal to Æble: by Damage
                                     {"Æble"},
                                     {"Bottom-Dollar Markets"},
                                     {"B's Beverages"},
                                     {"Coté"},
                                     {"Cotè"},
                                     {"Heroic"},
                                     {"Heros Blade"},
                                     {"Hero's Blade"},
                                     {"hero's blade  "},
                                     {"Øst"},
                                     {"Pan"},
                                     {"Twohanded"},
                                     {"Two-Hander"}}));
    const ReaderResult equal = reader.read(file.string(), "Same");
    ASSERT_TRUE(equal.table) << equal.reason;
    EXPECT_EQ(equal.table->rows(),
              (Rows{{"Aeble"}, {"Æble"}, {"Hero's Blade"}, {"hero's blade  "}}));
    // "Hero's Blade" and "hero's blade  " make one group; Æble and Aeble another.
    const ReaderResult groups = reader.read(file.string(), "Grouped");
    ASSERT_TRUE(groups.table) << groups.reason;
    EXPECT_EQ(groups.table->rows(), (Rows{{"2"}, {"2"}}));
}

// A sort order this program does not know (Swedish/Finnish here) is not
// guessed: a query that sorts or compares texts fails naming it, one that
// does not still gives its rows.
TEST_F(WrittenQueriesTest, AnUnknownSortOrderIsRefusedByName) {
    jet::Database db = namedBlades();
    Q sorted;
    sorted.name = "By name";
    sorted.from = {{"Blades", ""}};
    sorted.columns = {{"Blades.Name", ""}};
    sorted.orderBy = {{"Blades.Name", false}};
    Q numbers = sorted;
    numbers.name = "By damage";
    numbers.where = "Blades.Damage < 2";
    numbers.orderBy = {{"Blades.Damage", true}};
    Q compared = numbers;
    compared.name = "Compared";
    compared.where = "Blades.Name = \"Pan\"";
    db.queries = {jet::selectQuery(sorted), jet::selectQuery(numbers), jet::selectQuery(compared)};
    ASSERT_FALSE(jet::writeFile(db, file));
    {
        // The header is scrambled with a fixed key stream: changing the
        // plain value is an XOR of the cipher with the difference.
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekg(0x6E);
        char id[2];
        f.read(id, 2);
        const int was = 1033, now = 1053;
        id[0] = static_cast<char>(id[0] ^ ((was ^ now) & 0xFF));
        id[1] = static_cast<char>(id[1] ^ ((was ^ now) >> 8));
        f.seekp(0x6E);
        f.write(id, 2);
    }
    ASSERT_EQ(checkJetFile(file.string()).sortOrderId, 1053);
    for (const char* query : {"By name", "Compared"}) {
        const ReaderResult r = reader.read(file.string(), query);
        EXPECT_FALSE(r.table) << query;
        EXPECT_NE(r.reason.find("the sort order Swedish/Finnish, which is not supported"),
                  std::string::npos)
            << r.reason;
    }
    const ReaderResult r = reader.read(file.string(), "By damage");
    ASSERT_TRUE(r.table) << r.reason;
    EXPECT_EQ(r.table->rows(), (Rows{{"Heroic"}, {"Two-Hander"}}));
}

// DISTINCTROW tells records apart by their identity, which the rows of a
// saved query have not: refused by name rather than guessed.
TEST_F(WrittenQueriesTest, DistinctRowOverASavedQueryIsRefused) {
    jet::Database db = weaponsAndTypes();
    Q inner = namesWhere("Names", "");
    Q outer;
    outer.name = "Unique names";
    outer.distinctRow = true;
    outer.from = {{"Names", ""}, {"Types", ""}};
    outer.columns = {{"Names.Name", ""}};
    outer.joins = {{"Names", "Types", "Names.Name = Types.Label", Kind::Inner}};
    db.queries = {jet::selectQuery(inner), jet::selectQuery(outer)};
    ASSERT_FALSE(jet::writeFile(db, file));
    const ReaderResult r = reader.read(file.string(), "Unique names");
    EXPECT_FALSE(r.table);
    EXPECT_NE(r.reason.find("DISTINCTROW over the saved query Names is not supported"),
              std::string::npos)
        << r.reason;
}

// A field named without its table in a DISTINCTROW over two tables is
// refused when both tables have it, or neither does.
TEST_F(WrittenQueriesTest, DistinctRowWithAnAmbiguousOrMissingFieldIsRefused) {
    jet::Database db = weaponsAndTypes();
    const struct {
        const char* query;
        const char* field;
        const char* named;
    } cases[] = {
        {"Both have it", "Hands", "the field Hands is in more than one of its tables"},
        {"Neither has it", "Weight", "the field Weight is in none of its tables"},
    };
    for (const auto& c : cases) {
        Q q;
        q.name = c.query;
        q.distinctRow = true;
        q.from = {{"Weapons", ""}, {"Types", ""}};
        q.columns = {{c.field, ""}};
        q.joins = {{"Weapons", "Types", "Weapons.TypeId = Types.Id", Kind::Inner}};
        db.queries.push_back(jet::selectQuery(q));
    }
    ASSERT_FALSE(jet::writeFile(db, file));
    for (const auto& c : cases) {
        const ReaderResult r = reader.read(file.string(), c.query);
        EXPECT_FALSE(r.table) << c.query;
        EXPECT_NE(r.reason.find(c.named), std::string::npos) << r.reason;
    }
}

// Texts and memos of every length and character range come back whole:
// short memos kept in the row, long ones on other pages or on a chain of them.
TEST_F(WrittenQueriesTest, TextsAndMemosArriveWhole) {
    std::string chain;
    for (int k = 0; chain.size() < 30000; ++k)
        chain += "Procs line " + std::to_string(k) + " ähnlich Ωμέγα ✓\n";
    const std::vector<std::string> memos = {"", "short", std::string(3000, 'x') + "é", chain};
    jet::Database db;
    jet::Table& t = db.tables.emplace_back();
    t.name = "Notes";
    t.columns = {{"Id", jet::ColumnType::Long},
                 {"Title", jet::ColumnType::Text, 255},
                 {"Body", jet::ColumnType::Memo}};
    const std::vector<std::string> titles = {"plain", "Zweihänder", "Ωμέγα – “quoted” ✓",
                                             std::string(255, 'T')};
    for (std::size_t k = 0; k < memos.size(); ++k)
        t.rows.push_back({static_cast<std::int64_t>(k), titles[k], memos[k]});
    t.rows.push_back({std::int64_t{9}, jet::null, jet::null});
    Q q;
    q.name = "All notes";
    q.from = {{"Notes", ""}};
    q.columns = {{"Notes.Title", ""}, {"Notes.Body", ""}};
    q.orderBy = {{"Notes.Id", false}};
    db.queries.push_back(jet::selectQuery(q));
    q.name = "Bodiless";
    q.columns = {{"Notes.Id", ""}};
    q.where = "Notes.Body Is Null";
    db.queries.push_back(jet::selectQuery(q));
    ASSERT_FALSE(jet::writeFile(db, file));

    const ReaderResult r = reader.read(file.string(), "All notes");
    ASSERT_TRUE(r.table) << r.reason;
    ASSERT_EQ(r.table->names.size(), 2u);
    ASSERT_EQ(r.table->rows().size(), 5u);
    for (std::size_t k = 0; k < memos.size(); ++k) {
        EXPECT_EQ(r.table->rows()[k][0], titles[k]) << k;
        EXPECT_EQ(r.table->rows()[k][1], memos[k]) << k;
    }
    EXPECT_EQ(r.table->rows()[4], (std::vector<std::string>{"", ""}));
    // The empty memo is no Null.
    const ReaderResult nulls = reader.read(file.string(), "Bodiless");
    ASSERT_TRUE(nulls.table) << nulls.reason;
    EXPECT_EQ(nulls.table->rows(), (Rows{{"9"}}));
}

// A saved query reads only the file's own tables: SQLite's catalog under any
// of its names, even many times over, or a table the file does not have is
// refused by name; so is a table of the file whose name SQLite keeps for
// itself.
TEST_F(WrittenQueriesTest, AQueryReadsOnlyTheFilesOwnTables) {
    jet::Database db = weaponsAndTypes();
    jet::Table& reserved = db.tables.emplace_back();
    reserved.name = "sqlite_stat1";
    reserved.columns = {{"tbl", jet::ColumnType::Text, 20}};
    reserved.rows = {{std::string("Weapons")}};
    const struct {
        std::vector<std::string> tables;
        std::string reason;
    } cases[] = {
        {{"sqlite_master"}, "the table sqlite_master is missing"},
        {{"Weapons", "SQLITE_SCHEMA"}, "the table SQLITE_SCHEMA is missing"},
        {{"sqlite_temp_master"}, "the table sqlite_temp_master is missing"},
        {{"Sqlite_Temp_Schema"}, "the table Sqlite_Temp_Schema is missing"},
        {std::vector<std::string>(12, "sqlite_master"), "the table sqlite_master is missing"},
        {{"Types", "Armour"}, "the table Armour is missing"},
        {{"sqlite_stat1"}, "the table sqlite_stat1: a name beginning sqlite_ is kept by SQLite"},
    };
    std::vector<std::string> names;
    for (const auto& c : cases) {
        Q q;
        q.name = "Reads " + std::to_string(names.size());
        for (std::size_t k = 0; k < c.tables.size(); ++k)
            q.from.push_back({c.tables[k], k ? "t" + std::to_string(k) : ""});
        db.queries.push_back(jet::selectQuery(q));
        names.push_back(q.name);
    }
    ASSERT_FALSE(jet::writeFile(db, file));

    for (std::size_t k = 0; k < names.size(); ++k) {
        SCOPED_TRACE(names[k]);
        const ReaderResult r = reader.read(file.string(), names[k]);
        EXPECT_FALSE(r.table);
        EXPECT_EQ(r.ending, ReadEnding::Refused) << r.reason;
        EXPECT_NE(r.reason.find(cases[k].reason), std::string::npos) << r.reason;
    }
}

// A field or a saved query whose name begins sqlite_ is read as any other
// where SQLite need not hold it by that name; where it would (a saved query
// another reads, a table a subquery reads), the query is refused, naming
// it: never taken for one of SQLite's own tables.
TEST_F(WrittenQueriesTest, OtherNamesBeginningSqliteAreReadOrRefusedByName) {
    jet::Database db = weaponsAndTypes();
    jet::Table& notes = db.tables.emplace_back();
    notes.name = "Notes";
    notes.columns = {{"Name", jet::ColumnType::Text, 20},
                     {"sqlite_note", jet::ColumnType::Text, 20}};
    notes.rows = {{std::string("axe"), std::string("sharp")}, {std::string("Mace #2"), jet::null}};
    jet::Table& loot = db.tables.emplace_back();
    loot.name = "SQLITE_Loot";
    loot.columns = {{"Item", jet::ColumnType::Text, 20}};
    loot.rows = {{std::string("axe")}};
    auto query = [](std::string name, std::string table, std::string column,
                    std::string where = {}) {
        Q q;
        q.name = std::move(name);
        q.from = {{std::move(table), ""}};
        q.columns = {{std::move(column), ""}};
        q.where = std::move(where);
        return q;
    };
    const struct {
        Q query;
        Rows rows;         // when read
        std::string named; // when refused: the name the reason gives
    } cases[] = {
        {query("Noted", "Notes", "sqlite_note"), {{"sharp"}, {""}}, {}},
        {query("sqlite_names", "Notes", "Name"), {{"axe"}, {"Mace #2"}}, {}},
        {query("Through", "sqlite_names", "Name"), {}, "sqlite_names"},
        {query("Looted", "Notes", "Name", "Name In (SELECT Item FROM SQLITE_Loot)"),
         {},
         "SQLITE_Loot"},
        {query("Catalog", "Notes", "Name", "Name In (SELECT name FROM sqlite_master)"),
         {},
         "sqlite_master"},
    };
    std::vector<std::string> names;
    for (const auto& c : cases) {
        db.queries.push_back(jet::selectQuery(c.query));
        names.push_back(c.query.name);
    }
    ASSERT_FALSE(jet::writeFile(db, file));
    // Each query in a run of its own, and all of them in one run over one engine.
    for (const bool together : {false, true}) {
        ReaderClient client(ReaderSettings{ZARN_DBREAD_PATH});
        for (const auto& c : cases) {
            const std::string& name = c.query.name;
            SCOPED_TRACE(name + (together ? " (together)" : ""));
            const ReaderResult r =
                client.read(file.string(), name, together ? names : std::vector<std::string>{});
            if (c.named.empty()) {
                ASSERT_TRUE(r.table) << r.reason;
                EXPECT_EQ(r.table->rows(), c.rows);
                continue;
            }
            EXPECT_FALSE(r.table);
            EXPECT_EQ(r.ending, ReadEnding::Refused) << r.reason;
            EXPECT_NE(r.reason.find(c.named), std::string::npos) << r.reason;
        }
    }
}

// The program's three queries, read along in one run of the reader: each
// cursor still gets its own query's rows, and a missing one fails alone.
TEST_F(WrittenQueriesTest, TheWeaponQueriesAreReadInOneRun) {
    jet::Database db = weaponsAndTypes();
    Q two = namesWhere("2Handed All", "Weapons.Hands = \"2h\"");
    Q one = namesWhere("1Handed All", "Weapons.Hands = \"1h\"");
    one.columns.push_back({"Weapons.Damage", ""});
    db.queries = {jet::selectQuery(two), jet::selectQuery(one)};
    ASSERT_FALSE(jet::writeFile(db, file));

    // As the windows open them: each reads the others along.
    const std::vector<std::string> along = {"2Handed All", "1Handed All", "Weapons All Alpha"};
    OpenedQuery slot0 = WeaponQuery::openQuery(reader, file.string(), "2Handed All", along);
    OpenedQuery slot1 = WeaponQuery::openQuery(reader, file.string(), "1Handed All", along);
    OpenedQuery slot2 = WeaponQuery::openQuery(reader, file.string(), "1Handed All", along);
    OpenedQuery info = WeaponQuery::openQuery(reader, file.string(), "Weapons All Alpha", along);
    EXPECT_EQ(reader.runCount(), 1);

    ASSERT_TRUE(slot0.query) << slot0.error;
    ASSERT_EQ(slot0.query->rowCount(), 1u);
    EXPECT_EQ(slot0.query->fieldText("Name"), "Zweihänder");
    ASSERT_TRUE(slot1.query && slot2.query) << slot1.error;
    ASSERT_EQ(slot1.query->rowCount(), 6u);
    EXPECT_EQ(slot1.query->fieldText("Name"), "Axe");
    EXPECT_EQ(slot1.query->rowsInOrder()[2].second.fieldText("Damage"), "");
    ASSERT_EQ(slot2.query->rowCount(), 6u);
    EXPECT_EQ(slot2.query->rowsInOrder()[5].second.fieldText("Name"), "Mace #2");
    EXPECT_FALSE(info.query);
    EXPECT_NE(info.error.find("no saved query Weapons All Alpha"), std::string::npos) << info.error;
}

} // namespace
