// Subqueries in saved queries of files our own writer makes: the rows,
// columns and order Access gives them, and refusals by name for what is not
// read (union queries have their own tests beside these).

#include "data/reader_client.h"
#include "jet/writer.h"
#include "reader/engine/sql_engine.h"
#include "reader/functions/function_table.h"
#include "reader/query/select_parser.h"
#include "reader/reader_runs.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "written_unions.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace zarn::data;
using namespace zarn::reader;
using namespace zarn::testing;
namespace jet = zarn::jet;

namespace {

using Rows = std::vector<std::vector<std::string>>;
using Q = jet::SelectQuery;

// Weapons' names where `where` holds, by name.
Q namesWhere(std::string name, std::string where) {
    Q q;
    q.name = std::move(name);
    q.from = {{"Weapons", "w"}};
    q.columns = {{"w.Name", ""}};
    q.where = std::move(where);
    q.orderBy = {{"w.Name", false}};
    return q;
}

class SubqueriesTest : public WrittenQueryFileTest {};

TEST_F(SubqueriesTest, SubqueriesInConditionsAndFieldsGiveAccesssRows) {
    jet::Database db = weaponsAndTypes();
    Q cheap;
    cheap.name = "Cheap";
    cheap.from = {{"Weapons", ""}};
    cheap.columns = {{"Weapons.Name", ""}, {"Weapons.Damage", ""}};
    cheap.where = "Weapons.Price < 25";
    cheap.orderBy = {{"Weapons.Name", false}};
    db.queries.push_back(jet::selectQuery(cheap));
    const struct {
        const char* where;
        Rows names;
    } conditions[] = {
        {"w.TypeId In (SELECT Id FROM Types)", {{"Axe"}, {"Bow"}, {"Club"}, {"Epee"}}},
        {"w.TypeId Not In (Select Types.Id From Types Where Types.Label <> \"ranged\")",
         {{"Bow"}, {"Dagger"}, {"Epee"}}},
        // Correlated: the outer query's alias inside.
        {"Exists (SELECT * FROM Types WHERE Types.Id = w.TypeId AND Types.Label = 'Blade')",
         {{"Axe"}, {"Club"}}},
        {"Not Exists (SELECT 1 FROM Types AS t WHERE t.Id = w.TypeId)", {{"Dagger"}}},
        // Above the average of all prices (32).
        {"w.Price > (SELECT Avg(Price) FROM Weapons)", {{"Bow"}, {"Epee"}}},
        // A saved query read from inside, and a subquery inside a subquery.
        {"w.Name In (SELECT Name FROM [Cheap])", {{"Club"}, {"Dagger"}}},
        {"w.Price = (SELECT Max(Price) FROM Weapons WHERE TypeId In (SELECT Id FROM Types "
         "WHERE Label = \"Blade\"))",
         {{"Axe"}}},
        // TOP 1 gives the rows tied with the first, as Access does.
        {"w.Name In (SELECT TOP 1 Name FROM Weapons ORDER BY Price DESC)", {{"Bow"}, {"Epee"}}},
        // No row: the value is Null.
        {"(SELECT Label FROM Types WHERE Id = 9) Is Null And w.Damage > 11", {{"Club"}}},
    };
    int n = 0;
    for (const auto& c : conditions)
        db.queries.push_back(jet::selectQuery(namesWhere("Where " + std::to_string(++n), c.where)));
    Q fields;
    fields.name = "Fields";
    fields.from = {{"Weapons", ""}};
    fields.columns = {{"Weapons.Name", ""},
                      {"(SELECT Max(Damage) FROM Weapons) - Weapons.Damage", "Gap"},
                      {"(SELECT t.Label FROM Types AS t WHERE t.Id = Weapons.TypeId)", ""}};
    fields.orderBy = {{"Weapons.Name", false}};
    db.queries.push_back(jet::selectQuery(fields));
    Q several = fields;
    several.name = "Several";
    several.columns = {{"(SELECT Label FROM Types)", "Label"}};
    db.queries.push_back(jet::selectQuery(several));
    ASSERT_FALSE(jet::writeFile(db, file));

    n = 0;
    for (const auto& c : conditions) {
        SCOPED_TRACE(c.where);
        const QueryOutcome r = run("Where " + std::to_string(++n));
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.table.rows, c.names);
    }
    const QueryOutcome f = run("Fields");
    ASSERT_TRUE(f.ok()) << f.error;
    EXPECT_EQ(f.table.names, (std::vector<std::string>{"Name", "Gap", "Expr1000"}));
    EXPECT_EQ(f.table.rows, (Rows{{"Axe", "2", "Blade"},
                                  {"Bow", "5", "Ranged"},
                                  {"Club", "0", "Blade"},
                                  {"Dagger", "", ""},
                                  {"Epee", "3", "Ranged"}}));
    // A value from a subquery of several rows is Access's error, not a row.
    const QueryOutcome s = run("Several");
    EXPECT_FALSE(s.ok());
    EXPECT_NE(s.error.find("at most one record can be returned by this subquery"),
              std::string::npos)
        << s.error;
}

// x op ALL (...) holds when it holds for every row (and for no row at all),
// ANY and SOME when it holds for one; a Null comparison leaves it Null
// where no row decides it, as SQL has it.
TEST_F(SubqueriesTest, AnyAndAllCompareWithEveryRow) {
    jet::Database db = weaponsAndTypes();
    const struct {
        const char* where;
        Rows names;
    } conditions[] = {
        {"w.Price >= All (SELECT Price FROM Weapons)", {{"Bow"}, {"Epee"}}},
        {"w.Price > All (SELECT Price FROM Weapons WHERE TypeId = 9)",
         {{"Axe"}, {"Bow"}, {"Club"}, {"Dagger"}, {"Epee"}}},
        {"w.Price > Any (SELECT Price FROM Weapons WHERE TypeId = 9)", {}},
        {"w.Damage > All (SELECT Damage FROM Weapons WHERE TypeId = 2)", {{"Axe"}, {"Club"}}},
        // Dagger's Null damage: no row is above all, and only those below one
        // are not.
        {"w.Damage >= All (SELECT Damage FROM Weapons)", {}},
        {"Not (w.Damage >= ALL (SELECT Damage FROM Weapons))", {{"Axe"}, {"Bow"}, {"Epee"}}},
        {"w.TypeId = Some (SELECT Id FROM Types)", {{"Axe"}, {"Bow"}, {"Club"}, {"Epee"}}},
        {"w.TypeId <> All (SELECT Id FROM Types WHERE Label <> \"Blade\")",
         {{"Axe"}, {"Club"}, {"Dagger"}}},
        // Correlated: a cheaper weapon of its type.
        {"w.Price > Any (SELECT x.Price FROM Weapons AS x WHERE x.TypeId = w.TypeId)", {{"Axe"}}},
        // Texts compare in the file's text order, whatever their case.
        {"w.Name = Any (SELECT UCase(Name) FROM Weapons WHERE Price < 25)", {{"Club"}, {"Dagger"}}},
    };
    int n = 0;
    for (const auto& c : conditions)
        db.queries.push_back(jet::selectQuery(namesWhere("Where " + std::to_string(++n), c.where)));
    Q field = namesWhere("Field", "");
    field.columns.push_back(
        {"w.Damage > All (SELECT Damage FROM Weapons WHERE TypeId = 2)", "Above"});
    db.queries.push_back(jet::selectQuery(field));
    ASSERT_FALSE(jet::writeFile(db, file));

    n = 0;
    for (const auto& c : conditions) {
        SCOPED_TRACE(c.where);
        const QueryOutcome r = run("Where " + std::to_string(++n));
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.table.rows, c.names);
    }
    // As a value: True -1, False 0, Null empty.
    const QueryOutcome f = run("Field");
    ASSERT_TRUE(f.ok()) << f.error;
    EXPECT_EQ(f.table.rows,
              (Rows{{"Axe", "-1"}, {"Bow", "0"}, {"Club", "-1"}, {"Dagger", ""}, {"Epee", "0"}}));
}

// A subquery in FROM, kept as Access keeps it: its SELECT text in the input
// row's Expression, its name in Name2.
TEST_F(SubqueriesTest, ASubqueryInFromIsATableOfItsRows) {
    jet::Database db = weaponsAndTypes();
    Q q;
    q.name = "Counted";
    q.from = {{"Types", ""}, {"Derived", "c"}};
    q.columns = {{"Types.Label", ""}, {"c.N", ""}};
    q.joins = {{"Types", "c", "Types.Id = c.TypeId", Q::JoinKind::Left}};
    q.orderBy = {{"Types.Id", false}};
    jet::Query rows = jet::selectQuery(q);
    for (auto& row : rows.rows)
        if (row.attribute == 5 && row.name1 == "Derived") {
            row.name1.reset();
            row.expression = "SELECT Weapons.TypeId, Count(*) AS N FROM Weapons "
                             "WHERE Weapons.Damage Is Not Null GROUP BY Weapons.TypeId";
        }
    db.queries.push_back(rows);
    ASSERT_FALSE(jet::writeFile(db, file));
    const QueryOutcome r = run("Counted");
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.table.names, (std::vector<std::string>{"Label", "N"}));
    EXPECT_EQ(r.table.rows, (Rows{{"Blade", "2"}, {"Ranged", "2"}, {"Unused", ""}}));
}

// DISTINCT sorts a subquery's rows by all its fields; a query with no order
// of its own reads them so. Where that order is not certain, it is refused.
TEST_F(SubqueriesTest, ADistinctSubqueryInFromGivesItsSortedOrder) {
    jet::Database db = weaponsAndTypes();
    const std::string pairs = "SELECT DISTINCT Weapons.TypeId, Weapons.Price FROM Weapons";
    Q q;
    q.name = "Filtered";
    q.from = {{"Derived", "d"}};
    q.columns = {{"d.Price", ""}, {"d.TypeId", ""}};
    q.where = "d.Price > 15";
    db.queries.push_back(withDerived(q, "Derived", pairs));
    Q top = q;
    top.name = "First two";
    top.where.clear();
    top.top = 2;
    db.queries.push_back(withDerived(top, "Derived", pairs));
    Q counted = q;
    counted.name = "Counted";
    counted.columns = {{"Count(*)", "N"}};
    db.queries.push_back(withDerived(counted, "Derived", "SELECT DISTINCT * FROM Weapons"));
    Q joined = q;
    joined.name = "Joined";
    joined.from = {{"Derived", "d"}, {"Types", ""}};
    joined.joins = {{"d", "Types", "d.TypeId = Types.Id"}};
    db.queries.push_back(withDerived(joined, "Derived", pairs));
    Q joinedInOrder = joined;
    joinedInOrder.name = "Joined in order";
    joinedInOrder.orderBy = {{"d.Price", true}, {"d.TypeId", false}};
    db.queries.push_back(withDerived(joinedInOrder, "Derived", pairs));
    Q all = q;
    all.name = "All fields";
    db.queries.push_back(withDerived(all, "Derived", "SELECT DISTINCT * FROM Weapons"));
    ASSERT_FALSE(jet::writeFile(db, file));

    // (1, 20), (1, 30), (2, 50), (3, 10): not the table's order 30, 50, 20.
    const struct {
        const char* query;
        Rows rows;
    } cases[] = {
        {"Filtered", {{"20", "1"}, {"30", "1"}, {"50", "2"}}},
        {"First two", {{"20", "1"}, {"30", "1"}}},
        {"Counted", {{"4"}}},
        {"Joined in order", {{"50", "2"}, {"30", "1"}, {"20", "1"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const QueryOutcome r = run(c.query);
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.table.rows, c.rows);
    }
    for (const char* name : {"Joined", "All fields"}) {
        const QueryOutcome r = run(name);
        EXPECT_NE(r.error.find("the order of its rows is not certain"), std::string::npos)
            << name << ": " << r.error;
    }
}

// The reader tool, confined as the program runs it, reads them alike: the
// rows that reach a weapon list.
TEST_F(SubqueriesTest, TheReaderToolReadsThemForTheProgram) {
    jet::Database db = weaponsAndTypes();
    db.queries.push_back(
        jet::selectQuery(namesWhere("Priciest", "w.Price >= (SELECT Max(Price) FROM Weapons AS x "
                                                "WHERE x.TypeId = w.TypeId)")));
    db.queries.push_back(unionQuery("Names", "SELECT Label AS [Weapon Name] FROM Types ",
                                    "SELECT Name FROM Weapons WHERE Damage > 9", 3));
    // A column of texts and numbers, its types read inside the confined tool.
    db.queries.push_back(unionQuery("Mixed", "SELECT Damage FROM Weapons WHERE Damage > 6 ",
                                    "SELECT IIf(Id = 1, Label, \"Other\") FROM Types", 3));
    // A union inside a subquery, its numbers beside texts made texts.
    db.queries.push_back(jet::selectQuery(
        namesWhere("In a union", "w.Name In (SELECT Damage FROM Weapons UNION SELECT Label FROM "
                                 "Types UNION SELECT \"Bow\" FROM Types)")));
    ASSERT_FALSE(jet::writeFile(db, file));
    ReaderClient reader({ZARN_DBREAD_PATH});
    const ReaderResult priciest = reader.read(file.string(), "Priciest", {"Names"});
    ASSERT_TRUE(priciest.table) << priciest.reason;
    EXPECT_EQ(priciest.table->rows(), (Rows{{"Axe"}, {"Bow"}, {"Dagger"}, {"Epee"}}));
    const ReaderResult names = reader.read(file.string(), "Names");
    ASSERT_TRUE(names.table) << names.reason;
    EXPECT_EQ(names.table->names, (std::vector<std::string>{"Weapon Name"}));
    EXPECT_EQ(names.table->rows(), (Rows{{"Axe"}, {"Blade"}, {"Club"}, {"Ranged"}, {"Unused"}}));
    const ReaderResult mixed = reader.read(file.string(), "Mixed");
    ASSERT_TRUE(mixed.table) << mixed.reason;
    EXPECT_EQ(mixed.table->rows(), (Rows{{"10"}, {"12"}, {"7"}, {"9"}, {"Blade"}, {"Other"}}));
    const ReaderResult inUnion = reader.read(file.string(), "In a union");
    ASSERT_TRUE(inUnion.table) << inUnion.reason;
    EXPECT_EQ(inUnion.table->rows(), (Rows{{"Bow"}}));
}

// What is not read is refused by name, and no subquery or union part reads
// more than a query may: SQLite's own tables stay out of reach.
TEST_F(SubqueriesTest, RefusalsNameWhatIsNotRead) {
    jet::Database db = weaponsAndTypes();
    const struct {
        const char* where;
        const char* reason;
    } conditions[] = {
        {"w.Price > All (SELECT Price, Damage FROM Weapons)",
         "after ANY, SOME or ALL must give one"},
        {"All (SELECT Price FROM Weapons) > 1", "All (a subquery) outside a comparison"},
        {"w.Name In (SELECT name FROM sqlite_master)", "the table sqlite_master is missing"},
        {"w.Name = (SELECT Name, Damage FROM Weapons)", "must give one field"},
        {"w.Name In (SELECT Name FROM Weapons", "unclosed subquery"},
        {"w.Name In (SELECT Name INTO Copy FROM Weapons)", "INTO"},
        {"w.Name In (SELECT Name FROM Weapons FULL JOIN Types ON 1 = 1)", "a FULL join"},
    };
    int n = 0;
    for (const auto& c : conditions)
        db.queries.push_back(jet::selectQuery(namesWhere("Where " + std::to_string(++n), c.where)));
    db.queries.push_back(
        unionQuery("Catalog", "SELECT Name FROM Weapons ", "TABLE sqlite_master", 3));
    // Keys Table.field that no column of the first part shows under its name.
    db.queries.push_back(unionQuery("Key elsewhere", "SELECT Name FROM Weapons ",
                                    "SELECT Label FROM Types", 3, {{"Types.Label", false}}));
    // Where a part's rows would stand without TOP is not certain.
    db.queries.push_back(unionQuery("Part ordered", "SELECT Label FROM Types ",
                                    "(SELECT Name FROM Weapons ORDER BY Price)", 1));
    db.queries.push_back(unionQuery("Key renamed", "SELECT Weapons.Name AS N FROM Weapons ",
                                    "SELECT Label FROM Types ORDER BY Weapons.Name", 3));
    jet::Query asked = unionQuery("Asked", "SELECT Name FROM Weapons ",
                                  "SELECT Label FROM Types WHERE Id = [Which]", 3);
    jet::QueryRow parameter;
    parameter.attribute = 2;
    parameter.name1 = "Which";
    parameter.flag = 4;
    asked.rows.insert(asked.rows.begin() + 1, parameter);
    db.queries.push_back(asked);
    ASSERT_FALSE(jet::writeFile(db, file));

    n = 0;
    for (const auto& c : conditions) {
        SCOPED_TRACE(c.where);
        const QueryOutcome r = run("Where " + std::to_string(++n));
        EXPECT_FALSE(r.ok());
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
    }
    const QueryOutcome catalog = run("Catalog");
    EXPECT_NE(catalog.error.find("the table sqlite_master is missing"), std::string::npos)
        << catalog.error;
    for (const char* name : {"Key elsewhere", "Key renamed"}) {
        const QueryOutcome r = run(name);
        EXPECT_NE(r.error.find("which is no column of its first SELECT"), std::string::npos)
            << name << ": " << r.error;
    }
    // Refused (told by the outcome), with the construct named in the message.
    const QueryOutcome ordered = run("Part ordered");
    EXPECT_FALSE(ordered.ok());
    EXPECT_NE(ordered.error.find("an ORDER BY inside a part of a union query, without TOP"),
              std::string::npos);
    const QueryOutcome parameters = run("Asked");
    EXPECT_NE(parameters.error.find("the parameter [Which] is not supported"), std::string::npos)
        << parameters.error;
}

// Even a plan whose list of what it reads were wrong could not reach
// SQLite's catalog through a subquery: the engine's guard refuses the read.
TEST(SubqueryGuard, TheEngineRefusesSqlitesTablesInASubquery) {
    const Translation t =
        translateCondition("T.a In (SELECT name FROM sqlite_master)", nullptr, accessTranslation());
    ASSERT_TRUE(t.ok()) << t.error;
    EXPECT_EQ(t.sources, (std::vector<std::string>{"sqlite_master"}));
    SqlEngine engine;
    ASSERT_EQ(engine.createTable("T", {{"a", ColumnKind::Text}}), "");
    ResultTable out;
    const std::string error = engine.runSql("SELECT * FROM \"T\" WHERE " + t.sql, out);
    EXPECT_NE(error.find("refused"), std::string::npos) << error;
}

TEST(SelectRows, AccessSqlTakenApartAsAccessStoresIt) {
    const StatementRows s = selectRows(
        "SELECT DISTINCT TOP 3 w.Name AS [Weapon], Left(w.Kind, 2) FROM (Weapons AS w "
        "INNER JOIN Types t ON w.TypeId = t.Id) LEFT OUTER JOIN Extra ON t.Id = Extra.Id "
        "WHERE w.Damage Between 1 And 5 GROUP BY w.Name, w.Kind HAVING Count(*) > 1 "
        "ORDER BY w.Name DESC, 2;");
    ASSERT_TRUE(s.error.empty()) << s.error;
    std::vector<std::string> shown;
    for (const auto& r : s.rows)
        shown.push_back(std::to_string(r.attribute) + "|" + r.name1 + "|" + r.name2 + "|" +
                        r.expression + "|" + (r.flag ? std::to_string(*r.flag) : ""));
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "6|Weapon||w . Name|",
                         "6|||Left ( w . Kind , 2 )|",
                         "5|Weapons|w||",
                         "5|Types|t||",
                         "7|w|t|w . TypeId = t . Id|1",
                         "5|Extra|||",
                         "7|w|Extra|t . Id = Extra . Id|2",
                         "8|||w . Damage Between 1 And 5|",
                         "9|||w . Name|",
                         "9|||w . Kind|",
                         "10|||Count ( * ) > 1|",
                         "11|D||w . Name|",
                         "11|||2|",
                         "3|3|||18",
                     }));
}

TEST(SelectRows, RefusesWhatIsNoSelect) {
    const struct {
        const char* text;
        const char* named;
    } cases[] = {
        {"UPDATE T SET a = 1", "other than SELECT"},
        {"SELECT a", "without FROM"},
        {"SELECT a FROM (SELECT b FROM T)", "without a name"},
        {"SELECT a FROM T WITH OWNERACCESS OPTION", "OWNERACCESS"},
        {"SELECT a FROM T IN 'other.mdb'", "another database"},
        {"SELECT a FROM T x y", "unexpected 'y'"},
        {"SELECT a, FROM T", "empty field"},
    };
    for (const auto& c : cases) {
        const StatementRows s = selectRows(c.text);
        EXPECT_NE(s.error.find(c.named), std::string::npos) << c.text << ": " << s.error;
        EXPECT_TRUE(s.rows.empty()) << c.text;
    }
    // Joins in parentheses, and subqueries inside subqueries, end somewhere.
    EXPECT_NE(selectRows("SELECT a FROM " + std::string(5000, '(') + "T" + std::string(5000, ')'))
                  .error.find("nested too deeply"),
              std::string::npos);
    std::string deep = "T.a = 1";
    for (int k = 0; k < 40; ++k)
        deep = "Exists (SELECT * FROM T WHERE " + deep + ")";
    const Translation t = translateCondition(deep, nullptr, accessTranslation());
    EXPECT_NE(t.error.find("nested too deeply"), std::string::npos) << t.error;
}

// Sixteen statements may stand one inside another, however they nest: in a
// condition, in FROM, as a union's part (the union's text a level of its
// own); the seventeenth is refused.
TEST(SelectRows, StatementsNestSixteenDeep) {
    const struct {
        const char* name;
        int levelsEach; // Exists (...) is one; a SELECT in FROM inside it, two; a union, three
        std::string (*wrap)(const std::string& inner);
    } ways[] = {
        {"Exists", 1,
         [](const std::string& in) { return "Exists (SELECT * FROM T WHERE " + in + ")"; }},
        {"FROM", 2,
         [](const std::string& in) {
             return "Exists (SELECT * FROM (SELECT * FROM T WHERE " + in + ") AS d)";
         }},
        {"union", 3,
         [](const std::string& in) {
             return "Exists (SELECT a FROM T WHERE " + in + " UNION ALL SELECT a FROM U)";
         }},
    };
    for (const auto& way : ways) {
        const int levelsEach = way.levelsEach;
        for (const int levels : {16, 17}) {
            SCOPED_TRACE(std::string(way.name) + " " + std::to_string(levels));
            std::string text = "T.a = 1";
            int built = 0;
            while (built + levelsEach <= levels) {
                text = way.wrap(text);
                built += levelsEach;
            }
            for (; built < levels; ++built)
                text = "Exists (SELECT * FROM T WHERE " + text + ")";
            const Translation t = translateCondition(text, nullptr, accessTranslation());
            if (levels <= 16)
                EXPECT_TRUE(t.ok()) << t.error;
            else
                EXPECT_NE(t.error.find("nested too deeply"), std::string::npos) << t.error;
        }
    }
}

} // namespace
