// Union queries in saved queries of files our own writer makes: the rows,
// columns and order Access gives them, and the Access-made union that is
// refused by name.

#include "jet/writer.h"
#include "reader/reader_runs.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "written_unions.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace zarn::reader;
using namespace zarn::testing;
namespace jet = zarn::jet;

namespace {

using Rows = std::vector<std::vector<std::string>>;
using Q = jet::SelectQuery;

class UnionQueriesTest : public WrittenQueryFileTest {};

TEST_F(UnionQueriesTest, UnionQueriesGiveAccesssRowsColumnsAndOrder) {
    jet::Database db = weaponsAndTypes();
    Q cheap;
    cheap.name = "Cheap";
    cheap.from = {{"Weapons", ""}};
    cheap.columns = {{"Weapons.Name", ""}, {"Weapons.Damage", ""}};
    cheap.where = "Weapons.Price < 25";
    db.queries.push_back(jet::selectQuery(cheap));
    // UNION dedupes and sorts by all columns; the first part holds a UNION
    // of its own, as Access stores three parts.
    db.queries.push_back(unionQuery("Distinct",
                                    "SELECT Name, Damage FROM Weapons WHERE TypeId = 1\r\n"
                                    "UNION SELECT Label, Id FROM Types ",
                                    "SELECT Weapons.Name, Weapons.Damage FROM Weapons "
                                    "WHERE Weapons.Damage >= 10;",
                                    3));
    // UNION ALL keeps every row; a saved query read by TABLE; the order
    // names the first part's columns (Nulls last when descending).
    db.queries.push_back(unionQuery("All",
                                    "SELECT Name AS Weapon, Damage FROM Weapons "
                                    "WHERE TypeId = 2 ",
                                    "TABLE Cheap", 1, {{"Damage", true}}));
    // Without an order UNION ALL gives each part's rows in turn; a UNION
    // before it has deduped and sorted its own, by the file's text order
    // (not by character codes, which would put "BLADE" before "axe").
    db.queries.push_back(unionQuery("Parts in turn",
                                    "SELECT Label FROM Types WHERE Id > 1 UNION ALL "
                                    "SELECT Label FROM Types WHERE Id = 1 ",
                                    "SELECT Name FROM Weapons WHERE Price < 15", 1));
    db.queries.push_back(unionQuery("Mixed",
                                    "SELECT UCase(Label) FROM Types UNION "
                                    "SELECT LCase(Name) FROM Weapons WHERE TypeId = 1 ",
                                    "SELECT Name FROM Weapons WHERE Price < 15", 1));
    // An ORDER BY at the end of the last text orders the whole union.
    db.queries.push_back(unionQuery("Ordered in text", "SELECT Label AS Title FROM Types ",
                                    "SELECT Name FROM Weapons WHERE TypeId = 2 ORDER BY Title DESC",
                                    1));
    // A key Table.field stands for the first part's column of that field.
    db.queries.push_back(unionQuery("Ordered by a table's field",
                                    "SELECT [Weapons].Name FROM Weapons WHERE TypeId = 1 ",
                                    "SELECT Label FROM Types ORDER BY weapons.[Name] DESC", 1));
    // A part in parentheses with TOP and its own ORDER BY: the rows its order
    // chooses, in that order.
    db.queries.push_back(unionQuery("Top part first",
                                    "(SELECT TOP 2 Name FROM Weapons ORDER BY Price) ",
                                    "SELECT Label FROM Types WHERE Id > 1", 1));
    db.queries.push_back(unionQuery("Top part last", "SELECT Label FROM Types ",
                                    "(SELECT TOP 1 Name FROM Weapons ORDER BY Damage DESC)", 3));
    // Counted over a union query, and over a TOP subquery in FROM.
    Q counted;
    counted.name = "Counted over the union";
    counted.from = {{"Distinct", ""}};
    counted.columns = {{"Count(*)", "N"}, {"Max([Distinct].Damage)", "Most"}};
    db.queries.push_back(jet::selectQuery(counted));
    Q cheapest;
    cheapest.name = "Two cheapest";
    cheapest.from = {{"Derived", "c"}};
    cheapest.columns = {{"c.Name", ""}};
    db.queries.push_back(
        withDerived(cheapest, "Derived", "SELECT TOP 2 Name, Price FROM Weapons ORDER BY Price"));
    // A select query over a union query.
    Q over;
    over.name = "Over the union";
    over.from = {{"Distinct", ""}};
    over.columns = {{"[Distinct].Name", ""}};
    over.where = "[Distinct].Damage > 5";
    over.orderBy = {{"[Distinct].Damage", true}};
    db.queries.push_back(jet::selectQuery(over));
    ASSERT_FALSE(jet::writeFile(db, file));

    const struct {
        const char* query;
        std::vector<std::string> names;
        Rows rows;
    } cases[] = {
        {"Distinct",
         {"Name", "Damage"},
         {{"Axe", "10"}, {"Blade", "1"}, {"Club", "12"}, {"Ranged", "2"}, {"Unused", "4"}}},
        {"All",
         {"Weapon", "Damage"},
         {{"Club", "12"}, {"Epee", "9"}, {"Bow", "7"}, {"Dagger", ""}}},
        {"Parts in turn", {"Label"}, {{"Ranged"}, {"Unused"}, {"Blade"}, {"Dagger"}}},
        {"Mixed", {"Expr1000"}, {{"axe"}, {"BLADE"}, {"club"}, {"RANGED"}, {"UNUSED"}, {"Dagger"}}},
        {"Ordered in text", {"Title"}, {{"Unused"}, {"Ranged"}, {"Epee"}, {"Bow"}, {"Blade"}}},
        {"Ordered by a table's field",
         {"Name"},
         {{"Unused"}, {"Ranged"}, {"Club"}, {"Blade"}, {"Axe"}}},
        {"Over the union", {"Name"}, {{"Club"}, {"Axe"}}},
        {"Top part first", {"Name"}, {{"Dagger"}, {"Club"}, {"Ranged"}, {"Unused"}}},
        {"Top part last", {"Label"}, {{"Blade"}, {"Club"}, {"Ranged"}, {"Unused"}}},
        {"Counted over the union", {"N", "Most"}, {{"5", "12"}}},
        {"Two cheapest", {"Name"}, {{"Dagger"}, {"Club"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const QueryOutcome r = run(c.query);
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.table.names, c.names);
        EXPECT_EQ(r.table.rows, c.rows);
    }
}

// The union query of the Access-made query files: its stored texts have no
// FROM, which is refused by name, never read as something else.
TEST(UnionQueryFixture, TheAccessMadeUnionIsRefusedByName) {
    ZARN_NEED_FIXTURE(kJet3Queries);
    ZARN_NEED_FIXTURE(kJet4Queries);
    for (const char* f : {kJet3Queries, kJet4Queries}) {
        const QueryOutcome r = runSavedQuery(fixture(f), "UnionQuery");
        EXPECT_NE(r.error.find("a union query: a SELECT without FROM is not supported"),
                  std::string::npos)
            << f << ": " << r.error;
    }
}

} // namespace
