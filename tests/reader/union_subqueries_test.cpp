// A union query inside a subquery (after IN, EXISTS, in FROM), read as a
// saved union query is: its columns' types from its parts, UNION's sort by
// all columns, its ORDER BY; refused by name where that is not certain, as
// is the order of a saved query sorted by all its columns beside a table.

#include "reader/reader_runs.h"
#include "support/temp_dir.h"
#include "written_unions.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace zarn::reader;
using namespace zarn::testing;

namespace {

using Rows = std::vector<std::vector<std::string>>;
using Q = jet::SelectQuery;

// Weapons' names where `where` holds, by name.
jet::Query namesWhere(std::string name, std::string where) {
    Q q;
    q.name = std::move(name);
    q.from = {{"Weapons", "w"}};
    q.columns = {{"w.Name", ""}};
    q.where = std::move(where);
    q.orderBy = {{"w.Name", false}};
    return jet::selectQuery(q);
}

// Its one column `column` of the union `select` as d, with no order of its own.
jet::Query overUnion(std::string name, std::string column, const std::string& select) {
    Q q;
    q.name = std::move(name);
    q.from = {{"Derived", "d"}};
    q.columns = {{std::move(column), ""}};
    return withDerived(q, "Derived", select);
}

class UnionSubqueriesTest : public WrittenQueryFileTest {};

TEST_F(UnionSubqueriesTest, AUnionInsideASubqueryGivesAccesssRows) {
    jet::Database db = weaponsAndTypes();
    db.queries.push_back(namesWhere("In", "w.TypeId In (SELECT Id FROM Types WHERE Label = "
                                          "\"Ranged\" UNION SELECT 3 FROM Types)"));
    db.queries.push_back(namesWhere("Not in", "w.Name Not In (SELECT Label FROM Types UNION ALL "
                                              "SELECT Name FROM Weapons WHERE Price > 40)"));
    db.queries.push_back(namesWhere("Exists", "Exists (SELECT Id FROM Types WHERE Id = 2 UNION "
                                              "SELECT Id FROM Types WHERE Id = 9)"));
    // UNION sorts its rows by all columns; a query with no order of its own
    // reads them so (not the tables' order Unused before Bow).
    db.queries.push_back(overUnion("Sorted", "d.Label",
                                   "SELECT Label FROM Types UNION SELECT Name FROM Weapons WHERE "
                                   "Price > 40"));
    // Numbers beside texts are their texts: "10" before "7".
    db.queries.push_back(overUnion(
        "As texts", "d.V", "SELECT Damage AS V FROM Weapons UNION SELECT Label FROM Types"));
    db.queries.push_back(overUnion("In turn", "d.Label",
                                   "SELECT Label FROM Types WHERE Id > 1 UNION ALL SELECT Name "
                                   "FROM Weapons WHERE Price < 25"));
    db.queries.push_back(overUnion("Ordered", "d.N",
                                   "(SELECT Name AS N FROM Weapons WHERE TypeId = 2 UNION ALL "
                                   "SELECT Label FROM Types ORDER BY N DESC)"));
    Q counted;
    counted.name = "Counted";
    counted.from = {{"Derived", "d"}};
    counted.columns = {{"Count(*)", "N"}};
    db.queries.push_back(
        withDerived(counted, "Derived", "SELECT TypeId FROM Weapons UNION SELECT Id FROM Types"));
    Q joined;
    joined.name = "Joined in order";
    joined.from = {{"Derived", "d"}, {"Types", ""}};
    joined.columns = {{"Types.Label", ""}, {"d.T", ""}};
    joined.joins = {{"d", "Types", "d.T = Types.Id"}};
    joined.orderBy = {{"Types.Label", true}};
    db.queries.push_back(withDerived(joined, "Derived",
                                     "SELECT TypeId AS T FROM Weapons UNION SELECT Id FROM Types"));
    // One table read, without an alias: no plan read from the table's rows
    // alone, before the union is built.
    Q one;
    one.name = "One table";
    one.from = {{"Weapons", ""}};
    one.columns = {{"Name", ""}};
    one.where = "Name In (SELECT Name FROM Weapons WHERE Price > 40 UNION SELECT Name FROM "
                "Weapons WHERE Price < 15)";
    one.orderBy = {{"Name", false}};
    db.queries.push_back(jet::selectQuery(one));
    // A union in a part of a saved union query.
    db.queries.push_back(unionQuery("In a part", "SELECT Label FROM Types WHERE Id > 1 ",
                                    "SELECT Name FROM Weapons WHERE Name In (SELECT Label FROM "
                                    "Types UNION SELECT Name FROM Weapons WHERE Price < 25)",
                                    1));
    ASSERT_FALSE(jet::writeFile(db, file));

    const struct {
        const char* query;
        Rows rows;
    } cases[] = {
        {"In", {{"Bow"}, {"Dagger"}, {"Epee"}}},
        {"Not in", {{"Axe"}, {"Club"}, {"Dagger"}}},
        {"Exists", {{"Axe"}, {"Bow"}, {"Club"}, {"Dagger"}, {"Epee"}}},
        {"Sorted", {{"Blade"}, {"Bow"}, {"Epee"}, {"Ranged"}, {"Unused"}}},
        {"As texts", {{""}, {"10"}, {"12"}, {"7"}, {"9"}, {"Blade"}, {"Ranged"}, {"Unused"}}},
        {"In turn", {{"Ranged"}, {"Unused"}, {"Club"}, {"Dagger"}}},
        {"Ordered", {{"Unused"}, {"Ranged"}, {"Epee"}, {"Bow"}, {"Blade"}}},
        {"Counted", {{"4"}}},
        {"Joined in order", {{"Unused", "4"}, {"Ranged", "2"}, {"Blade", "1"}}},
        {"In a part", {{"Ranged"}, {"Unused"}, {"Club"}, {"Dagger"}}},
        {"One table", {{"Bow"}, {"Dagger"}, {"Epee"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const QueryOutcome r = run(c.query);
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.table.rows, c.rows);
    }
}

TEST_F(UnionSubqueriesTest, WhatIsNotCertainIsRefusedByName) {
    jet::Database db = weaponsAndTypes();
    const std::string sorted = "SELECT TypeId AS T FROM Weapons UNION SELECT Id FROM Types";
    Q joined;
    joined.name = "Joined";
    joined.from = {{"Derived", "d"}, {"Types", ""}};
    joined.columns = {{"Types.Label", ""}};
    joined.joins = {{"d", "Types", "d.T = Types.Id"}};
    db.queries.push_back(withDerived(joined, "Derived", sorted));
    Q value;
    value.name = "Value";
    value.from = {{"Types", ""}};
    value.columns = {{"(SELECT Max(Id) FROM Types UNION SELECT 1 FROM Types)", "X"}};
    db.queries.push_back(jet::selectQuery(value));
    db.queries.push_back(namesWhere("Above all", "w.Price > All (SELECT Price FROM Weapons "
                                                 "UNION SELECT Id FROM Types)"));
    // One part's values mix numbers and texts: their order is not certain.
    db.queries.push_back(overUnion("Uncertain", "d.X",
                                   "SELECT IIf(Damage > 9, Damage, Name) AS X FROM Weapons UNION "
                                   "SELECT Label FROM Types"));
    db.queries.push_back(namesWhere("Outer field", "w.Name In (SELECT Label FROM Types UNION "
                                                   "SELECT Name FROM Weapons WHERE w.Price > 40)"));
    ASSERT_FALSE(jet::writeFile(db, file));

    const struct {
        const char* query;
        const char* reason;
    } cases[] = {
        {"Joined", "the order of its rows is not certain"},
        {"Value", "a union query as a subquery's value is not supported"},
        {"Above all", "a union query as a subquery's value is not supported"},
        {"Uncertain", "whose type Access takes from its parts, is not supported"},
        {"Outer field", "a union query inside a subquery that reads fields from outside it"},
    };
    for (const auto& c : cases) {
        const QueryOutcome r = run(c.query);
        EXPECT_FALSE(r.ok()) << c.query;
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.query << ": " << r.error;
    }
}

// A saved DISTINCT or UNION query gives its rows sorted by all its columns;
// joined with a table in a query with no order of its own, the order Access
// reads them in is not certain.
TEST_F(UnionSubqueriesTest, ASavedSortedQueryBesideATableNeedsAnOrder) {
    jet::Database db = weaponsAndTypes();
    Q pairs;
    pairs.name = "Pairs";
    pairs.distinct = true;
    pairs.from = {{"Weapons", ""}};
    pairs.columns = {{"Weapons.TypeId", ""}, {"Weapons.Price", ""}};
    db.queries.push_back(jet::selectQuery(pairs));
    db.queries.push_back(
        unionQuery("Ids", "SELECT TypeId FROM Weapons ", "SELECT Id FROM Types", 3));
    Q joined;
    joined.name = "Joined";
    joined.from = {{"Pairs", ""}, {"Types", ""}};
    joined.columns = {{"Types.Label", ""}, {"Pairs.Price", ""}};
    joined.joins = {{"Pairs", "Types", "Pairs.TypeId = Types.Id"}};
    db.queries.push_back(jet::selectQuery(joined));
    Q inOrder = joined;
    inOrder.name = "Joined in order";
    inOrder.orderBy = {{"Pairs.Price", true}};
    db.queries.push_back(jet::selectQuery(inOrder));
    Q alone;
    alone.name = "Alone";
    alone.from = {{"Pairs", ""}};
    alone.columns = {{"Pairs.Price", ""}};
    alone.where = "Pairs.Price > 15";
    db.queries.push_back(jet::selectQuery(alone));
    Q ids;
    ids.name = "Union joined";
    ids.from = {{"Ids", ""}, {"Types", ""}};
    ids.columns = {{"Types.Label", ""}};
    ids.joins = {{"Ids", "Types", "Ids.TypeId = Types.Id"}};
    db.queries.push_back(jet::selectQuery(ids));
    ASSERT_FALSE(jet::writeFile(db, file));

    // Pairs: (1, 20), (1, 30), (2, 50), (3, 10), not the table's 30, 50, 20.
    const struct {
        const char* query;
        Rows rows;
    } cases[] = {
        {"Joined in order", {{"Ranged", "50"}, {"Blade", "30"}, {"Blade", "20"}}},
        {"Alone", {{"20"}, {"30"}, {"50"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const QueryOutcome r = run(c.query);
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.table.rows, c.rows);
    }
    for (const char* name : {"Joined", "Union joined"}) {
        const QueryOutcome r = run(name);
        EXPECT_NE(r.error.find("which sorts its rows by all its fields"), std::string::npos)
            << name << ": " << r.error;
        EXPECT_NE(r.error.find("the order of its rows is not certain"), std::string::npos)
            << name << ": " << r.error;
    }
}

} // namespace
