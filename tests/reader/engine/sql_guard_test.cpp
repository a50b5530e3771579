// SQL made from a file's text can only read the file's tables: saved queries
// crafted to escape are refused with a reason, through the reader as the
// program runs it; and SQL that a translation let slip is refused by the
// engine itself, whose tables stay whole.

#include "data/reader_client.h"
#include "jet/writer.h"
#include "reader/engine/sql_engine.h"
#include "reader/functions/function_table.h"
#include "reader/query/saved_query.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>

using namespace zarn::data;
using namespace zarn::reader;
namespace jet = zarn::jet;
namespace fs = std::filesystem;

namespace {

using Rows = std::vector<std::vector<std::string>>;

class SqlGuardTest : public ::testing::Test {
protected:
    SqlEngine engine;

    void SetUp() override {
        ASSERT_EQ(engine.createTable("Weapons",
                                     {{"Name", ColumnKind::Text}, {"Damage", ColumnKind::Integer}}),
                  "");
        ASSERT_EQ(engine.insertRow({Cell::ofText("Axe"), Cell::ofInteger(12)}), "");
        ASSERT_EQ(engine.insertRow({Cell::ofText("Sabre"), Cell::ofInteger(9)}), "");
    }

    Rows all() {
        ResultTable out;
        EXPECT_EQ(engine.runSql(R"(SELECT "Name", "Damage" FROM "Weapons")", out), "");
        return out.rows;
    }
};

const Rows kBoth = {{"Axe", "12"}, {"Sabre", "9"}};

TEST_F(SqlGuardTest, StatementsThatDoMoreThanReadAreRefusedWithAReason) {
    const struct {
        std::string sql, reason;
    } cases[] = {
        {"ATTACH DATABASE 'zarn-escape.db' AS other", "attach a database"},
        {"PRAGMA writable_schema = 1", "run PRAGMA writable_schema"},
        {"SELECT load_extension('zarn-escape.so')", "call the function load_extension"},
        {"SELECT randomblob(8)", "call the function randomblob"},
        {"SELECT name FROM sqlite_master", "read sqlite_master"},
        {"SELECT * FROM pragma_table_info('Weapons')", "refused"},
        {R"(DELETE FROM "Weapons")", "change the table Weapons"},
        {R"(UPDATE "Weapons" SET "Damage" = 0)", "change the table Weapons"},
        {R"(INSERT INTO "Weapons" VALUES ('Club', 1))", "change the table Weapons"},
        {R"(DROP TABLE "Weapons")", "change the database's tables"},
        {R"(CREATE TABLE "Loot" ("a"))", "change the database's tables"},
        {"BEGIN", "begin or end a transaction"},
        {R"(SELECT "Name" FROM "Weapons"; DROP TABLE "Weapons")", "more than one statement"},
        {"WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) SELECT x FROM n",
         "recurse"},
    };
    for (const auto& c : cases) {
        ResultTable out;
        const std::string error = engine.runSql(c.sql, out);
        EXPECT_NE(error.find("the query was refused"), std::string::npos) << c.sql << ": " << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.sql << ": " << error;
        EXPECT_TRUE(out.rows.empty()) << c.sql;
    }
    EXPECT_EQ(all(), kBoth);
}

TEST_F(SqlGuardTest, SqlTooLongTooDeepOrOfTooManyPartsIsRefused) {
    std::string deep = "SELECT ";
    for (int k = 0; k < 300; ++k)
        deep += "(";
    deep += "1";
    for (int k = 0; k < 300; ++k)
        deep += ")";
    std::string compound = "SELECT 1";
    for (int k = 0; k < 60; ++k)
        compound += " UNION SELECT " + std::to_string(k);
    const std::string longText = "SELECT '" + std::string(2 << 20, 'x') + "'";
    for (const std::string& sql : {deep, compound, longText}) {
        ResultTable out;
        EXPECT_NE(engine.runSql(sql, out), "") << sql.substr(0, 40);
        EXPECT_TRUE(out.rows.empty());
    }
    // A little of each is still a query.
    ResultTable out;
    EXPECT_EQ(engine.runSql("SELECT ((1)) UNION SELECT 2", out), "");
    EXPECT_EQ(out.rows, (Rows{{"1"}, {"2"}}));
}

// Each error comes with its kind, which is what a caller judges it by: the
// words may quote any name ("malformed", "syntax error" in a table's name).
TEST_F(SqlGuardTest, EachErrorSaysWhatKindItIs) {
    using Kind = SqlFailure::Kind;
    const std::string csng = accessFunctions().find("CSng")->sql;
    const struct {
        std::string sql;
        Kind kind;
        int code; // SQLite's primary code, or the refused action; 0: none
    } cases[] = {
        {R"(SELECT "near syntax error" FROM "Weapons")", Kind::MissingName, SQLITE_ERROR},
        {R"(SELECT "Name" FROM "malformed table")", Kind::MissingName, SQLITE_ERROR},
        {R"(SELECT "Name" FROM "Weapons" a, "Weapons" b)", Kind::MissingName, SQLITE_ERROR},
        {R"(SELECT "Name" FROM "Weapons" WHERE)", Kind::Malformed, SQLITE_ERROR},
        {R"(SELECT 'unclosed)", Kind::Malformed, SQLITE_ERROR},
        {R"(SELECT "Name" FROM "Weapons" "Weapons" "Weapons")", Kind::Malformed, SQLITE_ERROR},
        {"SELECT no_such_function(1)", Kind::Malformed, SQLITE_ERROR},
        {"SELECT " + csng + "(1, 2)", Kind::Malformed, SQLITE_ERROR},
        {R"(SELECT "Name" FROM "Weapons" ORDER BY "Name" COLLATE nocollation)", Kind::Malformed,
         SQLITE_ERROR},
        {R"(SELECT 1; SELECT 2)", Kind::Malformed, 0},
        {R"(SELECT "Name" FROM "Weapons" WHERE count(*) > 1)", Kind::Prepare, SQLITE_ERROR},
        {"SELECT name FROM sqlite_master", Kind::NotAllowed, SQLITE_READ},
        {"SELECT randomblob(8)", Kind::NotAllowed, SQLITE_FUNCTION},
        {"SELECT " + csng + "(1e39)", Kind::Step, SQLITE_ERROR},
        {R"(SELECT "Name" FROM "Weapons")", Kind::None, 0},
    };
    for (const auto& c : cases) {
        ResultTable out;
        const std::string error = engine.runSql(c.sql, out);
        EXPECT_EQ(error.empty(), c.kind == Kind::None) << c.sql << ": " << error;
        EXPECT_EQ(engine.failure().kind, c.kind) << c.sql << ": " << error;
        const int code =
            c.kind == Kind::NotAllowed ? engine.failure().action : engine.failure().code & 0xFF;
        EXPECT_EQ(code, c.code) << c.sql << ": " << error;
    }

    // The budget of work spent, and texts compared under an order not known.
    engine.limitWork(1000);
    ResultTable out;
    EXPECT_NE(engine.runSql(R"(SELECT count(*) FROM "Weapons" a, "Weapons" b, "Weapons" c,
                               "Weapons" d, "Weapons" e, "Weapons" f, "Weapons" g, "Weapons" h,
                               "Weapons" i, "Weapons" j, "Weapons" k, "Weapons" l)",
                            out),
              "");
    EXPECT_EQ(engine.failure().kind, Kind::OutOfWork);
    engine.limitWork(0);
    engine.setTextOrder({std::nullopt, "Klingon"});
    EXPECT_NE(engine.runSql(R"(SELECT "Name" FROM "Weapons" ORDER BY "Name")", out), "");
    EXPECT_EQ(engine.failure().kind, Kind::TextOrder);

    // A source the engine does not hold is its own refusal of a missing
    // name, whatever words the name holds.
    SelectPlan plan;
    plan.sources = {"sqlite_malformedmastere3"};
    plan.columns = {R"("col1")"};
    plan.from = R"("sqlite_malformedmastere3")";
    std::string error;
    EXPECT_EQ(engine.sqlOf(plan, error), "");
    EXPECT_EQ(engine.failure().kind, Kind::MissingName) << error;
    // And a name SQLite keeps for itself is refused by name, never made.
    EXPECT_NE(engine.createTable("sqlite_malformedmastere3", {{"col1", ColumnKind::Text}}), "");
    EXPECT_EQ(engine.failure().kind, Kind::Unsupported);
    EXPECT_EQ(engine.sqlOf(plan, error), "");
    EXPECT_EQ(engine.failure().kind, Kind::MissingName) << error;
    EXPECT_EQ(all(), kBoth);
}

// What a translation that slipped would hand the engine: each piece of a
// plan carries something that is no read of the file's tables.
TEST_F(SqlGuardTest, PlansThatSlippedAreRefusedAsQueriesAndAsViews) {
    auto plan = [](std::string column, std::string from, std::string where = {}) {
        SelectPlan p;
        p.columns = {std::move(column)};
        p.from = std::move(from);
        p.where = std::move(where);
        return p;
    };
    const SelectPlan plans[] = {
        plan("load_extension('zarn-escape.so')", R"("Weapons")"),
        plan(R"("Name")", R"("Weapons"; DROP TABLE "Weapons")"),
        plan("name", "sqlite_master"),
        plan(R"("Name")", R"("Weapons")", "(SELECT count(*) FROM sqlite_master) > 0"),
        plan(R"("Name")", R"("Weapons")", "1 = 1; ATTACH DATABASE 'zarn-escape.db' AS other"),
    };
    int n = 0;
    for (const SelectPlan& p : plans) {
        ResultTable out;
        EXPECT_NE(engine.run(p, out), "") << sqlText(p, 1);
        EXPECT_TRUE(out.rows.empty());
        EXPECT_NE(engine.createView("escape " + std::to_string(++n), p), "") << sqlText(p, 1);
    }
    EXPECT_EQ(all(), kBoth);
}

// Saved queries written into a file, read through the reader tool: each is
// refused with its reason, and a query read in the same run still gets
// every row of the table.
TEST(SqlGuardThroughTheReader, SavedQueriesCraftedToEscapeAreRefused) {
    using T = jet::ColumnType;
    jet::Database db;
    jet::Table& w = db.tables.emplace_back();
    w.name = "Weapons";
    w.columns = {{"Name", T::Text, 50}, {"Damage", T::Long}};
    w.rows = {{std::string("Axe"), std::int64_t{12}}, {std::string("Sabre"), std::int64_t{9}}};

    auto query = [](std::string name, std::string table, std::string column,
                    std::string where = {}) {
        jet::SelectQuery q;
        q.name = std::move(name);
        q.from = {{std::move(table), ""}};
        q.columns = {{std::move(column), ""}};
        q.where = std::move(where);
        return q;
    };
    const std::vector<jet::SelectQuery> escapes = {
        query("Quoted table", R"(Weapons"; DROP TABLE "Weapons"; --)", "Name"),
        query("Catalog", "sqlite_master", "name"),
        query("Attach", "Weapons", "Name", "Damage > 0; ATTACH DATABASE 'zarn-escape.db' AS x"),
        query("Attach call", "Weapons", "Name", "ATTACH(\"zarn-escape.db\") = 1"),
        query("Pragma", "Weapons", "Name", "PRAGMA writable_schema = 1"),
        query("Extension", "Weapons", "load_extension(\"zarn-escape.so\")"),
        query("Subquery", "Weapons", "Name", "Damage In (SELECT rootpage FROM sqlite_master)"),
    };
    jet::SelectQuery plain = query("All", "Weapons", "Name");
    plain.columns.push_back({"Damage", ""});
    // A name with quotes and semicolons is a name like any other: read
    // literally, never run.
    jet::SelectQuery alias = query("Alias", "Weapons", "Name");
    alias.columns.front().alias = R"(x"; DELETE FROM "Weapons"; --)";
    db.queries.push_back(jet::selectQuery(plain));
    db.queries.push_back(jet::selectQuery(alias));
    for (const auto& q : escapes)
        db.queries.push_back(jet::selectQuery(q));

    const zarn::testing::TempDir dir("zarn-escape");
    const fs::path file = dir / "escape.mdb";
    ASSERT_FALSE(jet::writeFile(db, file));
    ReaderClient reader({ZARN_DBREAD_PATH});
    std::vector<std::string> everything = {"Alias", "All"};
    for (const auto& q : escapes)
        everything.push_back(q.name);
    for (const auto& q : escapes) {
        const ReaderResult r = reader.read(file.string(), q.name, everything);
        EXPECT_FALSE(r.table) << q.name;
        EXPECT_FALSE(r.reason.empty()) << q.name;
        EXPECT_EQ(r.ending, ReadEnding::Refused) << q.name << ": " << r.reason;
    }
    const ReaderResult named = reader.read(file.string(), "Alias");
    ASSERT_TRUE(named.table) << named.reason;
    EXPECT_EQ(named.table->names, (std::vector<std::string>{alias.columns.front().alias}));
    EXPECT_EQ(named.table->rows(), (Rows{{"Axe"}, {"Sabre"}}));
    const ReaderResult whole = reader.read(file.string(), "All");
    ASSERT_TRUE(whole.table) << whole.reason;
    EXPECT_EQ(whole.table->rows(), kBoth);
    EXPECT_EQ(reader.runCount(), 1); // all of them in the one run
}

} // namespace
