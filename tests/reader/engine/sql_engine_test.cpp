/*
 * Tests for SqlEngine. A fixture builds a six-row Weapons table. Each test then runs either raw
 * SQL through runSql or a saved query: QueryRow lists are rebuilt into a plan by reconstructSelect
 * and run with run. The checks cover display texts, Access-style comparison and sorting, grouping,
 * views, the refusal of unknown sources, the work budget, join kinds, per-engine clocks, a
 * translator fuzz and exact Currency sums. An empty string from an engine call means success, and
 * insertRow names no table, so each table's rows are added right after its createTable.
 */
#include "reader/engine/sql_engine.h"
#include "reader/functions/function_table.h"
#include "reader/query/expression.h"
#include "reader/query/saved_query.h"

#include "../../fuzz/sql_errors.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

using namespace zarn::reader;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// A weapon table with one column of every kind the reader produces.
class EngineTest : public ::testing::Test {
protected:
    // A fresh engine for each test, so views, loads and budgets set by one test never reach
    // another.
    SqlEngine engine;

    void SetUp() override {
        // One column of each ColumnKind, so every display conversion is tested on the same rows.
        ASSERT_EQ(engine.createTable("Weapons", {{"Weapon Name", ColumnKind::Text},
                                                 {"Damage", ColumnKind::Integer},
                                                 {"Delay", ColumnKind::Real},
                                                 {"Magic", ColumnKind::YesNo},
                                                 {"Found", ColumnKind::Date}}),
                  "");
        // The rows pair case and accent variants (axe/Axe, eclair/Éclair). Dagger has a Null
        // Damage, and two rows have a Null Found, which feeds the Null, grouping and ordering
        // checks below.
        add("axe", 10, 3.0, true, "2024-01-31");
        add("Éclair", 7, 0.15, false, "2023-12-24 18:30:00");
        add("Zweihänder", 25, 5.5, true, {});
        add("eclair", 8, 2.8, false, "1999-01-05");
        add("Axe", 12, 4.0, false, {});
        add("Dagger", std::nullopt, 2.0, false, {});
    }

    // Stores Yes/No as the integer -1 or 0, and an empty found text as Null rather than an empty
    // text. The ASSERT inside only leaves this helper, so a failed insert lets the test run on.
    void add(std::string name, std::optional<int> damage, double delay, bool magic,
             std::string found) {
        ASSERT_EQ(engine.insertRow({Cell::ofText(std::move(name)),
                                    damage ? Cell::ofInteger(*damage) : Cell::null(),
                                    Cell::ofReal(delay), Cell::ofInteger(magic ? -1 : 0),
                                    found.empty() ? Cell::null() : Cell::ofText(std::move(found))}),
                  "");
    }

    // Any error fails the check with the SQL shown, yet the rows are still returned so the
    // comparison that follows reports too.
    Rows run(const std::string& sql) {
        ResultTable out;
        const std::string error = engine.runSql(sql, out);
        EXPECT_EQ(error, "") << sql;
        return out.rows;
    }

    // The rows of a saved query given as MSysQueries rows.
    Rows runQuery(std::vector<QueryRow> rows) {
        // The null engine pointer means the fields' kinds are not looked up. CurrencySum shows
        // that this changes how Sum adds.
        const Reconstruction r =
            reconstructSelect(std::move(rows), 0, nullptr, accessTranslation());
        EXPECT_TRUE(r.ok()) << r.error;
        ResultTable out;
        EXPECT_EQ(engine.run(r.plan, out), "");
        return out.rows;
    }
};

// Builds one MSysQueries-style row. Fields the caller leaves out stay empty or unset, and name2 is
// set by the caller where it is needed.
QueryRow row(int attribute, std::uint32_t order, std::string expression = {},
             std::string name1 = {}, std::optional<int> flag = {}) {
    QueryRow r;
    r.attribute = attribute;
    r.order = order;
    r.expression = std::move(expression);
    r.name1 = std::move(name1);
    r.flag = flag;
    return r;
}

// COLLATE BINARY makes the match exact. The row shows how each kind is displayed: a Real as 0.15,
// Yes/No 0 as False, a date text unchanged.
TEST_F(EngineTest, ValuesBecomeDisplayTexts) {
    EXPECT_EQ(run(R"(SELECT * FROM "Weapons" WHERE "Weapon Name" = 'Éclair' COLLATE BINARY)"),
              (Rows{{"Éclair", "7", "0.15", "False", "2023-12-24 18:30:00"}}));
    // Dagger's Null Damage and Null Found both come out as empty texts, while its Magic of 0 shows
    // as False.
    EXPECT_EQ(
        run(R"(SELECT "Damage", "Magic", "Found" FROM "Weapons" WHERE "Weapon Name" = 'Dagger')"),
        (Rows{{"", "False", ""}}));
    EXPECT_EQ(run(R"(SELECT "Magic" FROM "Weapons" WHERE "Damage" = 25)"), (Rows{{"True"}}));
}

TEST_F(EngineTest, TextComparesAndSortsAsInAccess) {
    // 'AXE' matches both axe (10) and Axe (12), so the default comparison ignores case.
    EXPECT_EQ(run(R"(SELECT "Damage" FROM "Weapons" WHERE "Weapon Name" = 'AXE' ORDER BY 1)"),
              (Rows{{"10"}, {"12"}}));
    // axe and Axe tie on name, and Damage breaks the tie (10 before 12). eclair sorts before
    // Éclair, and both before Zweihänder.
    EXPECT_EQ(run(R"(SELECT "Weapon Name" FROM "Weapons" ORDER BY "Weapon Name", "Damage")"),
              (Rows{{"axe"}, {"Axe"}, {"Dagger"}, {"eclair"}, {"Éclair"}, {"Zweihänder"}}));
}

// A double-quoted word is always a name. An unknown one is an error, never a text literal, and no
// rows are produced.
TEST_F(EngineTest, DoubleQuotesNeverMakeAText) {
    ResultTable out;
    EXPECT_NE(engine.runSql(R"(SELECT "nosuchfield" FROM "Weapons")", out), "");
    EXPECT_TRUE(out.rows.empty());
}

// In the Like pattern, * matches any run and ? one character, so only names ending in a, any
// letter, then r match. The rows come out by Damage descending: eclair 8, then Éclair 7.
TEST_F(EngineTest, RunsReconstructedQueries) {
    // Like with Access wildcards, descending order, TOP.
    EXPECT_EQ(runQuery({row(5, 1, {}, "Weapons"), row(6, 1, "[Weapon Name]"),
                        row(8, 1, "[Weapon Name] Like \"*a?r\""), row(11, 1, "Damage", "D")}),
              (Rows{{"eclair"}, {"Éclair"}}));
    // With the options row, only the two highest Damage values come out, 25 then 12.
    EXPECT_EQ(runQuery({row(3, 1, {}, "2", 16), row(5, 1, {}, "Weapons"), row(6, 1, "Damage"),
                        row(11, 1, "Damage", "D")}),
              (Rows{{"25"}, {"12"}}));
    // Dates against #date# literals, Yes/No against True.
    EXPECT_EQ(runQuery({row(5, 1, {}, "Weapons"), row(6, 1, "[Weapon Name]"),
                        row(8, 1, "Found >= #12/24/2023# And Magic = False")}),
              (Rows{{"Éclair"}}));
    // Only Zweihänder is both Magic (-1) and within 20..30 at 25.
    EXPECT_EQ(runQuery({row(5, 1, {}, "Weapons"), row(6, 1, "[Weapon Name]"),
                        row(8, 1, "Magic = Yes And Damage Between 20 And 30")}),
              (Rows{{"Zweihänder"}}));
    // &, Is Null, In, and division in floating point.
    EXPECT_EQ(
        runQuery({row(5, 1, {}, "Weapons"), row(6, 1, "[Weapon Name] & \": \" & Damage", "Label"),
                  row(6, 2, "Damage / 4", "Quarter"),
                  row(8, 1, "Damage Is Not Null And [Weapon Name] In (\"AXE\", \"dagger\")"),
                  row(11, 1, "Damage")}),
        (Rows{{"axe: 10", "2.5"}, {"Axe: 12", "3"}}));
    // Dagger's Damage is Null, and & treats Null as empty, so the label is just "Dagger".
    EXPECT_EQ(runQuery({row(5, 1, {}, "Weapons"), row(6, 1, "[Weapon Name] & Damage"),
                        row(8, 1, "Damage Is Null")}),
              (Rows{{"Dagger"}}));
}

// The groups are axe/Axe (10+12 = 22, two rows), Dagger (Null sum shown empty), eclair 8, Éclair 7
// and Zweihänder 25.
TEST_F(EngineTest, GroupsDistinctRowsAndAggregates) {
    // GROUP BY puts "axe" and "Axe" in one group (not "eclair" and "Éclair"),
    // and gives the groups in order.
    EXPECT_EQ(runQuery({row(5, 1, {}, "Weapons"), row(6, 1, "Sum(Damage)", "Total"),
                        row(6, 2, "Count(*)"), row(9, 1, "[Weapon Name]")}),
              (Rows{{"22", "2"}, {"", "1"}, {"8", "1"}, {"7", "1"}, {"25", "1"}}));
    // Only the axe/Axe group has more than one row, and its Max(Delay) of 3.0 and 4.0 shows as 4.
    EXPECT_EQ(runQuery({row(5, 1, {}, "Weapons"), row(6, 1, "Max(Delay)"),
                        row(9, 1, "[Weapon Name]"), row(10, 1, "Count(*) > 1")}),
              (Rows{{"4"}}));
    // DISTINCT without ORDER BY comes out sorted, as Access gives it (Yes is -1).
    EXPECT_EQ(runQuery({row(3, 1, {}, {}, 2), row(5, 1, {}, "Weapons"), row(6, 1, "Magic")}),
              (Rows{{"True"}, {"False"}}));
}

TEST_F(EngineTest, AQueryReadsAnotherSavedQuery) {
    // Damage > 9 keeps axe 10, Zweihänder 25 and Axe 12. Delay is exposed as Speed, which the
    // outer query sorts on, giving 5.5, 4, 3.
    const Reconstruction magic =
        reconstructSelect({row(5, 1, {}, "Weapons"), row(6, 1, "[Weapon Name]"), row(6, 2, "Magic"),
                           row(6, 3, "Delay", "Speed"), row(8, 1, "Damage > 9")},
                          0, nullptr, accessTranslation());
    ASSERT_TRUE(magic.ok()) << magic.error;
    ASSERT_EQ(engine.createView("Strong Weapons", magic.plan), "");
    EXPECT_EQ(runQuery({row(5, 1, {}, "Strong Weapons"), row(6, 1, "[Weapon Name]"),
                        row(6, 2, "Magic"), row(6, 3, "Speed"), row(11, 1, "Speed", "D")}),
              (Rows{{"Zweihänder", "True", "5.5"}, {"Axe", "False", "4"}, {"axe", "True", "3"}}));
}

// A plan reads only what was made here: never SQLite's own catalog, under
// any of its names, nor a table whose load was not kept.
TEST_F(EngineTest, APlanReadsOnlyTablesAndViewsMadeHere) {
    // endLoad(false) discards the load, so Dropped must be unreadable even though createTable
    // succeeded.
    ASSERT_EQ(engine.beginLoad(), "");
    ASSERT_EQ(engine.createTable("Dropped", {{"Name", ColumnKind::Text}}), "");
    ASSERT_EQ(engine.endLoad(false), "");
    const Reconstruction strong = reconstructSelect(
        {row(5, 1, {}, "Weapons"), row(6, 1, "[Weapon Name]")}, 0, nullptr, accessTranslation());
    ASSERT_EQ(engine.createView("Strong", strong.plan), "");
    // Every spelling of SQLite's catalog tables, the discarded table and a table never made. Each
    // is listed beside the valid Weapons so that the missing one alone causes the refusal.
    for (const char* table : {"sqlite_master", "SQLITE_SCHEMA", "sqlite_temp_master",
                              "sqlite_temp_schema", "sqlite_sequence", "Dropped", "Armour"}) {
        SCOPED_TRACE(table);
        const Reconstruction r =
            reconstructSelect({row(5, 1, {}, table), row(5, 2, {}, "Weapons"), row(6, 1, "*")}, 0,
                              nullptr, accessTranslation());
        ASSERT_TRUE(r.ok()) << r.error;
        std::string error;
        // sqlOf gives no SQL and fills error. run must report the same text, and createView must
        // refuse the plan too.
        EXPECT_EQ(engine.sqlOf(r.plan, error), "");
        EXPECT_EQ(error, std::string("the table ") + table + " is missing");
        ResultTable out;
        EXPECT_EQ(engine.run(r.plan, out), error);
        EXPECT_NE(engine.createView("Reader", r.plan), "");
    }
    // Names ignore case, as Access's do.
    EXPECT_EQ(runQuery({row(5, 1, {}, "WEAPONS"), row(5, 2, {}, "strong"), row(6, 1, "Count(*)")}),
              (Rows{{"36"}}));
}

// A budget of work stops a statement that needs more, and each statement
// has the whole budget.
TEST_F(EngineTest, AWorkBudgetStopsALongStatement) {
    // 200000 units of work. The seven-way cross product needs 6^7 = 279936 rows, which exceeds it,
    // while the 36-row two-way product fits.
    engine.limitWork(200'000);
    ResultTable out;
    const std::string product = R"(SELECT count(*) FROM "Weapons" a, "Weapons" b, "Weapons" c,
        "Weapons" d, "Weapons" e, "Weapons" f, "Weapons" g)";
    EXPECT_EQ(engine.runSql(product, out), "the query needs more work than allowed");
    EXPECT_TRUE(out.rows.empty());
    // Running the small query three times shows the spent work is not carried from one statement
    // to the next.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(run(R"(SELECT count(*) FROM "Weapons" a, "Weapons" b)"), (Rows{{"36"}}));
    // A limit of 0 lifts the budget, so the same product now finishes with 279936.
    engine.limitWork(0);
    EXPECT_EQ(run(product), (Rows{{"279936"}}));
}

// W's Club (TypeId 9) has no match in T, and T's Magic (Id 3) has none in W, so each join kind
// keeps a different set of rows.
TEST(Engine, JoinsKeepTheRowsTheirKindKeeps) {
    SqlEngine engine;
    ASSERT_EQ(
        engine.createTable("W", {{"Name", ColumnKind::Text}, {"TypeId", ColumnKind::Integer}}), "");
    for (auto [n, t] : {std::pair{"Axe", 1}, {"Bow", 2}, {"Club", 9}})
        ASSERT_EQ(engine.insertRow({Cell::ofText(n), Cell::ofInteger(t)}), "");
    ASSERT_EQ(engine.createTable("T", {{"Id", ColumnKind::Integer}, {"Kind", ColumnKind::Text}}),
              "");
    for (auto [i, k] : {std::pair{1, "Slash"}, {2, "Range"}, {3, "Magic"}})
        ASSERT_EQ(engine.insertRow({Cell::ofInteger(i), Cell::ofText(k)}), "");

    auto query = [&](int kind) {
        std::vector<QueryRow> rows = {row(5, 1, {}, "W"),   row(5, 2, {}, "T"),
                                      row(6, 1, "W.Name"),  row(6, 2, "T.Kind"),
                                      row(11, 1, "T.Kind"), row(11, 2, "W.Name")};
        // name1 and name2 are the joined tables, and the flag picks the kind. Kind 1 drops both
        // unmatched rows, 2 keeps Club with an empty Kind, and 3 keeps Magic with an empty Name.
        QueryRow join = row(7, 1, "W.TypeId = T.Id", "W", kind);
        join.name2 = "T";
        rows.push_back(join);
        const Reconstruction r = reconstructSelect(rows, 0, nullptr, accessTranslation());
        EXPECT_TRUE(r.ok()) << r.error;
        ResultTable out;
        EXPECT_EQ(engine.run(r.plan, out), "");
        return out.rows;
    };
    // Sorted by Kind then Name: empty (Null) first, then Range, then Slash.
    EXPECT_EQ(query(1), (Rows{{"Bow", "Range"}, {"Axe", "Slash"}}));
    EXPECT_EQ(query(2), (Rows{{"Club", ""}, {"Bow", "Range"}, {"Axe", "Slash"}}));
    EXPECT_EQ(query(3), (Rows{{"", "Magic"}, {"Bow", "Range"}, {"Axe", "Slash"}}));
}

// Now, Date and Time give the reading of the engine's own clock, whatever
// another engine alive beside it was given.
TEST(EngineClock, NowDateAndTimeGiveTheEnginesReading) {
    struct Case {
        int year, month, day, hour, minute, second;
    };
    // The dates include a leap day, 1899-12-30 and the year 9999.
    const Case cases[] = {
        {2024, 1, 31, 13, 5, 7}, {1999, 12, 31, 23, 59, 59}, {2000, 2, 29, 0, 0, 0},
        {1899, 12, 30, 0, 0, 1}, {9999, 12, 31, 12, 0, 0},
    };
    std::vector<std::unique_ptr<SqlEngine>> engines;
    std::vector<Moment> set;
    for (const Case& c : cases) {
        // Seconds since the day numbering's origin. For example, 13:05:07 adds 13*3600 + 5*60 + 7
        // = 47107 seconds to the day's start.
        set.push_back(Moment{dayNumber(c.year, c.month, c.day) * 86400 + c.hour * 3600 +
                             c.minute * 60 + c.second});
        // All engines stay alive together, so each must answer from its own QueryClock and not one
        // shared with the others.
        engines.push_back(std::make_unique<SqlEngine>(QueryClock{set.back()}));
    }
    for (std::size_t k = 0; k < engines.size(); ++k) {
        SCOPED_TRACE(k);
        ResultTable out;
        ASSERT_EQ(engines[k]->runSql("SELECT zarn_now(), zarn_today(), zarn_time()", out), "");
        ASSERT_EQ(out.rows.size(), 1u);
        Moment now, today, time;
        ASSERT_TRUE(readKeptDate(out.rows[0].at(0), now)) << out.rows[0].at(0);
        ASSERT_TRUE(readKeptDate(out.rows[0].at(1), today)) << out.rows[0].at(1);
        ASSERT_TRUE(readKeptDate(out.rows[0].at(2), time)) << out.rows[0].at(2);
        EXPECT_EQ(now.seconds, set[k].seconds);
        // Today is the moment's day at midnight, and Time is only the seconds since midnight.
        EXPECT_EQ(today.seconds, set[k].day() * 86400);
        EXPECT_EQ(time.seconds, set[k].secondOfDay());
    }
}

TEST(EngineClock, AClockNotReadIsRefusedByName) {
    // A default-built QueryClock makes each of the three calls fail with the clock error.
    SqlEngine engine{QueryClock{}};
    for (const char* call : {"zarn_now()", "zarn_today()", "zarn_time()"}) {
        SCOPED_TRACE(call);
        ResultTable out;
        EXPECT_NE(
            engine.runSql(std::string("SELECT ") + call, out).find("the clock could not be read"),
            std::string::npos);
    }
}

} // namespace

namespace {

// Random token soup: whatever the translator accepts must be SQL that SQLite
// takes, and nothing it is given may crash it.
TEST(TranslatorFuzz, AcceptedExpressionsAreValidSql) {
    SqlEngine engine;
    ASSERT_EQ(
        engine.createTable(
            "t", {{"a", ColumnKind::Text}, {"b", ColumnKind::Integer}, {"c", ColumnKind::Real}}),
        "");
    ASSERT_EQ(engine.insertRow({Cell::ofText("x"), Cell::ofInteger(2), Cell::ofReal(0.5)}), "");
    static const char* const tokens[] = {
        "a",           "b",      "c",        "[a]",        "t.b",     "[t].[c]", "1",
        "2.5",         "\"x\"",  "'y'",      "#1/2/2024#", "True",    "No",      "Null",
        "=",           "<>",     "<",        ">=",         "+",       "-",       "*",
        "/",           "&",      "And",      "Or",         "Not",     "Like",    "In",
        "(",           ")",      ",",        "Between",    "Is",      "Count(",  "Max(",
        "Mod",         "!",      "Forms",    "\"",         "[",       "Sum(",    "Avg(",
        ".",           "#",      "Left(",    "\\",         "^",       "Xor",     "Eqv",
        "Imp",         "IIf(",   "Nz(",      "Switch(",    "Choose(", "IsNull(", "Mid(",
        "Len(",        "InStr(", "StrComp(", "Replace(",   "String(", "UCase(",  "Chr(",
        "Round(",      "CInt(",  "Val(",     "Str(",       "Int(",    "Year(",   "Weekday(",
        "DateSerial(",
    };
    // A fixed seed makes every run draw the same 20000 token sequences.
    std::mt19937 rng(20240131);
    int accepted = 0;
    for (int k = 0; k < 20000; ++k) {
        std::string text;
        // Between 1 and 12 tokens. Two times in three a space follows a token; otherwise the next
        // token is glued on.
        const int length = 1 + static_cast<int>(rng() % 12);
        for (int i = 0; i < length; ++i)
            text += std::string(tokens[rng() % std::size(tokens)]) + (rng() % 3 ? " " : "");
        const Translation t = translateExpression(text, false, nullptr, accessTranslation());
        // A rejected expression must leave no SQL behind, so a caller cannot run half a
        // translation by mistake.
        if (!t.ok()) {
            EXPECT_TRUE(t.sql.empty()) << text;
            continue;
        }
        ++accepted;
        ResultTable out;
        // The error text is not checked. Only the failure kind must not be malformed SQL.
        const std::string error = engine.runSql("SELECT " + t.sql + " FROM \"t\"", out);
        // Unknown names (the soup glues words together), nested aggregates and
        // values Access's functions refuse ("Mod: division by zero") are the
        // query's faults; a syntax error would be the translator's.
        EXPECT_FALSE(malformedSql(engine.failure())) << text << "\n" << t.sql << "\n" << error;
    }
    // Ensures the check above was exercised, not skipped by near-total rejection.
    EXPECT_GT(accepted, 500); // the soup does reach the SQL side
}

} // namespace

namespace {

// A Currency field summed alone adds up exactly where doubles drift (a
// hundred times 0.1 is 9.99999999999998 in doubles); a Double field's sum
// stays the doubles' sum, as Access's is.
TEST(CurrencySum, ACurrencyFieldSumsExactly) {
    SqlEngine engine;
    ASSERT_EQ(
        engine.createTable("Shop", {{"Price", ColumnKind::Currency}, {"Weight", ColumnKind::Real}}),
        "");
    // 100 rows of 0.1 in each column. Summed as doubles, these give 9.99999999999998.
    for (int k = 0; k < 100; ++k)
        ASSERT_EQ(engine.insertRow({Cell::ofReal(0.1), Cell::ofReal(0.1)}), "");
    // Sum and Avg skip the Null row, so Avg([Price]) is 10 / 100 = 0.1.
    ASSERT_EQ(engine.insertRow({Cell::null(), Cell::null()}), "");
    const Reconstruction r = reconstructSelect(
        {row(5, 1, {}, "Shop"), row(6, 1, "Sum([Price])"), row(6, 2, "Sum(Shop.Weight)"),
         row(6, 3, "Sum([Price] * 2)"), row(6, 4, "Avg([Price])")},
        0, &engine, accessTranslation());
    ASSERT_TRUE(r.ok()) << r.error;
    ResultTable out;
    ASSERT_EQ(engine.run(r.plan, out), "");
    EXPECT_EQ(out.rows, (Rows{{"10", "9.99999999999998", "20", "0.1"}}));

    // Without the fields' kinds the sum is the doubles'.
    const Reconstruction plain = reconstructSelect(
        {row(5, 1, {}, "Shop"), row(6, 1, "Sum([Price])")}, 0, nullptr, accessTranslation());
    ASSERT_TRUE(plain.ok()) << plain.error;
    ASSERT_EQ(engine.run(plain.plan, out), "");
    EXPECT_EQ(out.rows, (Rows{{"9.99999999999998"}}));

    // An average between two ten-thousandths is no Currency: the exact sum
    // 10.0001 divided by 101 as a Double.
    ASSERT_EQ(engine.insertRow({Cell::ofReal(0.0001), Cell::null()}), "");
    const Reconstruction avg = reconstructSelect({row(5, 1, {}, "Shop"), row(6, 1, "Avg([Price])")},
                                                 0, &engine, accessTranslation());
    ASSERT_TRUE(avg.ok()) << avg.error;
    ASSERT_EQ(engine.run(avg.plan, out), "");
    EXPECT_EQ(out.rows, (Rows{{"0.0990108910891089"}}));
}

} // namespace
