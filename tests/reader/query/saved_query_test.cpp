/*
 * Checks how a saved query's stored rows are rebuilt into a SQLite SELECT. Each QueryRow carries
 * an attribute saying which part of the query it fills, an order counter, an expression, two names
 * and an optional flag. reconstructSelect sorts the rows, translates their expressions with the
 * handed function table and returns a SelectPlan whose text sqlText gives. The helpers
 * orderCounter and plainColumn are checked on their own, followed by whole plans, DISTINCT,
 * DISTINCTROW and the refused kinds and parts. The last tests read definitions from Access-made
 * fixture files and run one through runSavedQuery.
 */
#include "reader/functions/function_table.h"
#include "reader/query/saved_query.h"
#include "reader/query/saved_query_parts.h"
#include "reader/reader_runs.h"

#include "support/fixtures.h"

#include <gtest/gtest.h>

using namespace zarn::reader;
using namespace zarn::testing;

namespace {

// Builds one stored row. As the tests use them, attribute 5 rows are FROM inputs (name1 the table,
// name2 its alias, or an expression holding a subquery) and 6 rows are output columns (name1 the
// alias). 7 rows are joins of the name1 and name2 tables, with the flag as the kind. 8 is WHERE, 9
// GROUP BY, 10 HAVING and 11 ORDER BY, where name1 "D" sorts descending.
QueryRow row(int attribute, std::uint32_t order, std::string expression = {},
             std::string name1 = {}, std::string name2 = {}, std::optional<int> flag = {}) {
    QueryRow r;
    r.attribute = attribute;
    r.order = order;
    r.expression = std::move(expression);
    r.name1 = std::move(name1);
    r.name2 = std::move(name2);
    r.flag = flag;
    return r;
}

// The counter is read most significant byte first: {0,0,1,0} is 256 and {1,0,0,0} is 16777216. A
// length of 0 reads nothing and gives 0.
TEST(OrderCounter, ReadsTheBytesBigEndian) {
    const unsigned char two[] = {0, 0, 0, 2}, big[] = {0, 0, 1, 0}, top[] = {1, 0, 0, 0};
    EXPECT_EQ(orderCounter(two, 4), 2u);
    EXPECT_EQ(orderCounter(big, 4), 256u);
    EXPECT_EQ(orderCounter(top, 4), 16777216u);
    EXPECT_EQ(orderCounter(top, 0), 0u);
}

// The one reader of a translated column reference, for the names Access
// gives columns and for the index that may serve the first sort key.
TEST(PlainColumn, TakesOnlyQuotedNames) {
    using Name = std::optional<std::pair<std::string, std::string>>;
    // Each SQL text with the (table, column) pair plainColumn should return. An unqualified name
    // gives an empty table, and doubled quotes inside a name come back single.
    const struct {
        const char* sql;
        Name name;
    } cases[] = {
        {R"("T"."c")", Name({"T", "c"})},
        {R"("c")", Name({"", "c"})},
        {R"("a""b"."c d")", Name({"a\"b", "c d"})},
        {R"("T".)", std::nullopt},
        {R"("T"."c"."d")", std::nullopt},
        {R"("T"."c)", std::nullopt},
        {R"("T"x)", std::nullopt},
        {"T.c", std::nullopt},
        {R"(("T"."c"))", std::nullopt},
        {"", std::nullopt},
    };
    // Anything but one or two quoted names joined by a dot gives nullopt, including a name in
    // parentheses, an unquoted name and empty text.
    for (const auto& c : cases)
        EXPECT_EQ(plainColumn(c.sql), c.name) << c.sql;
}

TEST(ReconstructSelect, OrdersRowsByAttributeAndCounterNotByStorage) {
    // Stored backwards; the counter 256 comes after 2 only when read big-endian.
    std::vector<QueryRow> rows = {
        row(11, 256, "Name"),
        row(6, 256, "Damage"),
        row(11, 2, "Damage", "D"),
        row(6, 2, "[Weapon Name]"),
        row(5, 1, {}, "Weapons"),
        row(255, 1),
        row(0, 1),
    };
    // Rows are ordered by attribute, then by counter. Among the columns, counter 2 ("Weapon Name")
    // comes before 256 ("Damage"), and the rows with attributes 0 and 255 add nothing to the text.
    const Reconstruction r = reconstructSelect(rows, 0, nullptr, accessTranslation());
    ASSERT_TRUE(r.ok()) << r.error;
    // Damage sorts DESC because its sort row carries name1 "D", while Name, with no name1, sorts
    // ASC.
    EXPECT_EQ(sqlText(r.plan, 2),
              R"(SELECT "Weapon Name", "Damage" FROM "Weapons" ORDER BY "Damage" COLLATE ACCESS )"
              R"(DESC, "Name" COLLATE ACCESS ASC)");
}

TEST(ReconstructSelect, BuildsEveryClauseOfASelect) {
    // By the expected text, the attribute 3 row with flag 16 and name1 "5" gives TOP 5, and join
    // flag 3 gives RIGHT JOIN.
    std::vector<QueryRow> rows = {
        row(1, 1, {}, {}, {}, 1),
        row(3, 1, {}, "5", {}, 16),
        row(5, 1, {}, "Weapons", "w"),
        row(5, 2, {}, "Types", "t"),
        row(6, 1, "w.[Weapon Type]", "Kind"),
        row(6, 2, "Max(w.Damage)"),
        row(6, 3, "Count(*)"),
        row(7, 1, "w.TypeId = t.Id", "w", "t", 3),
        row(8, 1, "w.Damage > 0"),
        row(9, 1, "w.[Weapon Type]"),
        row(10, 1, "Count(*) > 1"),
        row(11, 1, "Max(w.Damage)", "D"),
        row(11, 2, "w.[Weapon Type]"),
    };
    // Unnamed computed columns are named Expr1000 and Expr1001 in column order, while the first
    // column keeps its alias Kind.
    const Reconstruction r = reconstructSelect(rows, 0, nullptr, accessTranslation());
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.plan.sortTable, ""); // an aggregate is no column to index
    // The LIMIT counts the rows whose rank() by the two sort keys is at most 5. Those rows come
    // from the same grouped SELECT, with its keys added as the extra columns "zarn key 1" and
    // "zarn key 2".
    EXPECT_EQ(sqlText(r.plan, 3),
              R"(SELECT "w"."Weapon Type" AS "Kind", max("w"."Damage") AS "Expr1000", )"
              R"(count(*) AS "Expr1001" FROM "Weapons" AS "w" RIGHT JOIN "Types" AS "t" ON )"
              R"(("w"."TypeId" = "t"."Id") WHERE ("w"."Damage" > 0) GROUP BY "w"."Weapon Type" )"
              R"(HAVING (count(*) > 1) ORDER BY max("w"."Damage") COLLATE ACCESS DESC, )"
              R"("w"."Weapon Type" COLLATE ACCESS ASC, "w"."Weapon Type" COLLATE ACCESS )"
              // TOP 5 with the rows that tie with the fifth on the sort keys
              R"(LIMIT (SELECT count(*) FROM (SELECT rank() OVER (ORDER BY "zarn key 1" )"
              R"(COLLATE ACCESS DESC, "zarn key 2" COLLATE ACCESS ASC) AS "zarn rank" FROM )"
              R"((SELECT "w"."Weapon Type" AS "Kind", max("w"."Damage") AS "Expr1000", )"
              R"(count(*) AS "Expr1001", max("w"."Damage") AS "zarn key 1", )"
              R"("w"."Weapon Type" AS "zarn key 2" FROM "Weapons" AS "w" RIGHT JOIN "Types" )"
              R"(AS "t" ON ("w"."TypeId" = "t"."Id") WHERE ("w"."Damage" > 0) GROUP BY )"
              R"("w"."Weapon Type" HAVING (count(*) > 1))) WHERE "zarn rank" <= 5))");
    // sources lists the FROM tables in row order, without their aliases.
    EXPECT_EQ(r.plan.sources, (std::vector<std::string>{"Weapons", "Types"}));
}

TEST(ReconstructSelect, DistinctSortsByEveryColumnAfterItsOwnKeys) {
    std::vector<QueryRow> rows = {row(3, 1, {}, {}, {}, 2), row(5, 1, {}, "T"), row(6, 1, "a"),
                                  row(6, 2, "b")};
    const Reconstruction r = reconstructSelect(rows, 0, nullptr, accessTranslation());
    ASSERT_TRUE(r.ok()) << r.error;
    // Flag 2 on the attribute 3 row makes the query DISTINCT. With no sort rows of its own, each
    // output column is added as a key by position, with no direction.
    EXPECT_EQ(sqlText(r.plan, 2),
              R"(SELECT DISTINCT "a", "b" FROM "T" ORDER BY 1 COLLATE ACCESS, 2 COLLATE ACCESS)");
}

// DISTINCTROW groups by the record identity of the tables that give fields;
// a totals query, or one where every table gives fields, keeps its rows.
TEST(ReconstructSelect, DistinctRowGroupsByTheRecordsOfTheTablesThatGiveFields) {
    // Flag 8 marks DISTINCTROW, and join flag 1 joins Weapons to Types through the alias t.
    const std::vector<QueryRow> twoTables = {row(3, 1, {}, {}, {}, 8), row(5, 1, {}, "Weapons"),
                                             row(5, 2, {}, "Types", "t"),
                                             row(7, 1, "Weapons.TypeId = t.Id", "Weapons", "t", 1)};
    auto with = [&](std::vector<QueryRow> more) {
        std::vector<QueryRow> rows = twoTables;
        rows.insert(rows.end(), more.begin(), more.end());
        return reconstructSelect(rows, 0, nullptr, accessTranslation());
    };
    // The "t.x" is inside a text literal, so only Weapons gives fields. The plan groups by
    // Weapons' rowid and names Weapons as the one record source.
    const Reconstruction named =
        with({row(6, 1, "Weapons.Name & \"t.x\""), row(11, 1, "Weapons.Name")});
    ASSERT_TRUE(named.ok()) << named.error;
    EXPECT_EQ(named.plan.groupBy, R"("Weapons".rowid)");
    EXPECT_EQ(named.plan.recordSources, (std::vector<std::string>{"Weapons"}));
    const Reconstruction aliased = with({row(6, 1, "[t].[Label]")});
    ASSERT_TRUE(aliased.ok()) << aliased.error;
    // A field named through the alias t groups by "t".rowid, while recordSources gives Types, the
    // table behind the alias.
    EXPECT_EQ(aliased.plan.groupBy, R"("t".rowid)");
    EXPECT_EQ(aliased.plan.recordSources, (std::vector<std::string>{"Types"}));

    // Fields from both tables, a star, an aggregate, or a GROUP BY each leave recordSources empty.
    for (const auto& same : {with({row(6, 1, "Weapons.Name"), row(6, 2, "t.Label")}),
                             with({row(6, 1, "*")}), with({row(6, 1, "Count(Weapons.Name)")}),
                             with({row(6, 1, "Weapons.Name"), row(9, 1, "Weapons.Name")})}) {
        ASSERT_TRUE(same.ok()) << same.error;
        EXPECT_TRUE(same.plan.recordSources.empty());
    }
    const struct {
        std::vector<QueryRow> more;
        const char* named;
    } refused[] = {
        {{row(6, 1, "Name")}, "a field not named with its table"},
        {{row(6, 1, "Weapons.Name"), row(11, 1, "Label")}, "sorted by a field not named"},
        {{row(6, 1, "Weapons.Name"), row(11, 1, "t.Label")}, "a table that gives no fields"},
    };
    // Under DISTINCTROW, every field and sort key must name its table, and a sort key may not come
    // from a table that gives no output field.
    for (const auto& c : refused) {
        const Reconstruction r = with(c.more);
        EXPECT_FALSE(r.ok()) << c.named;
        EXPECT_NE(r.error.find(c.named), std::string::npos) << r.error;
    }
}

TEST(ReconstructSelect, RefusesWhatIsNoPlainSelect) {
    // Each case gives stored rows, object flags and a piece of text the error must contain. By
    // these cases, object flags 16 and 0x50 mark crosstab and make-table queries. The attribute 1
    // flag gives the kind: 9 union, 3 append, 5 delete, 42 unknown. TOP flag 48 means PERCENT, and
    // join kinds 4 and 0 (no flag) are refused. Parameters are listed in brackets whether or not
    // they were stored with them.
    const struct {
        std::vector<QueryRow> rows;
        int objectFlags;
        const char* named;
    } cases[] = {
        {{row(5, 1, {}, "T"), row(6, 1, "a")}, 16, "crosstab"},
        {{row(1, 1, {}, {}, {}, 9), row(6, 1, "a")}, 0, "union"},
        {{row(1, 1, {}, {}, {}, 3), row(5, 1, {}, "T"), row(6, 1, "a")}, 0, "append"},
        {{row(2, 1, {}, "Level"), row(5, 1, {}, "T"), row(6, 1, "a")},
         0,
         "the parameter [Level] is not supported"},
        {{row(2, 1, {}, "[Beginning Date]"), row(2, 2, {}, "Ending Date"), row(5, 1, {}, "T"),
          row(6, 1, "a")},
         0,
         "parameters [Beginning Date], [Ending Date] are not supported"},
        {{row(1, 1, {}, {}, {}, 9), row(6, 1, "a")}, 0, "a union query"},
        {{row(1, 1, {}, {}, {}, 42), row(6, 1, "a")}, 0, "an unknown kind of query"},
        {{row(4, 1, {}, "C:\\other.mdb"), row(5, 1, {}, "T"), row(6, 1, "a")}, 0, "IN clause"},
        {{row(5, 1, "Select a From T"), row(6, 1, "a")}, 0, "subquery in FROM without a name"},
        {{row(5, 1, "Select a", {}, "q"), row(6, 1, "a")},
         0,
         "without FROM is not supported (in a subquery in FROM)"},
        {{row(5, 1, "C:\\x.mdb", "T"), row(6, 1, "a")}, 0, "an input of unknown form"},
        {{row(3, 1, {}, "10", {}, 48), row(5, 1, {}, "T"), row(6, 1, "a")}, 0, "PERCENT"},
        {{row(5, 1, {}, "T"), row(6, 1, "a"), row(12, 1, "x")}, 0, "attribute 12"},
        {{row(5, 1, {}, "T"), row(6, 1, "a"), row(7, 1, "a = b", "T", "U", 1)},
         0,
         "join of T and U"},
        {{row(5, 1, {}, "T"), row(6, 1, "DLookUp(\"a\", \"T\")")}, 0, "function DLookUp"},
        {{row(5, 1, {}, "T"), row(6, 1, "a"), row(8, 1, "[Forms]![f]![c] = a")},
         0,
         "form reference"},
        {{row(6, 1, "a")}, 0, "without a table"},
        {{row(5, 1, {}, "T"), row(6, 1, "a", std::string("D\0mg", 4))}, 0, "NUL"},
        {{row(5, 1, {}, std::string("T\0", 2))}, 0, "NUL"},
        {{row(5, 1, {}, "T"), row(6, 1, "T.*", "x")}, 0, "AS x"},
        {{row(5, 1, {}, "T"), row(5, 2, {}, "U"), row(6, 1, "a"), row(7, 1, "a = b", "T", "U", 4)},
         0,
         "a join of unknown kind 4 is not supported"},
        {{row(5, 1, {}, "T"), row(5, 2, {}, "U"), row(6, 1, "a"), row(7, 1, "a = b", "T", "U")},
         0,
         "a join of unknown kind 0 is not supported"},
        {{row(5, 1, {}, "T"), row(6, 1, "a")}, 0x50, "a make-table query"},
        {{row(1, 1, {}, {}, {}, 5), row(5, 1, {}, "T"), row(6, 1, "a")}, 0, "a delete query"},
        {{row(3, 1, {}, "ten", {}, 16), row(5, 1, {}, "T"), row(6, 1, "a")}, 0, "TOP ten"},
    };
    // Each case is rebuilt on its own and must fail with its named text somewhere in the error.
    for (const auto& c : cases) {
        const Reconstruction r =
            reconstructSelect(c.rows, c.objectFlags, nullptr, accessTranslation());
        EXPECT_FALSE(r.ok()) << c.named;
        EXPECT_NE(r.error.find(c.named), std::string::npos) << r.error;
    }
}

// The select query of the query-test files: DISTINCT, a LEFT join, two ON
// rows for one pair of tables, WHERE with Or and In, ORDER BY. The Jet 4 file
// stores its rows in another physical order than the Jet 3 one.
TEST(ReconstructSelect, TheAccessMadeSelectQuery) {
    ZARN_NEED_FIXTURE(kJet3Queries);
    ZARN_NEED_FIXTURE(kJet4Queries);
    // The same expectations hold for both files, so the rebuilt plan must not depend on the order
    // in which the rows are stored.
    for (const char* file : {kJet3Queries, kJet4Queries}) {
        SCOPED_TRACE(file);
        const QueryDefinition def = readQueryDefinition(fixture(file), "SelectQuery");
        ASSERT_TRUE(def.error.empty()) << def.error;
        const Reconstruction r =
            reconstructSelect(def.rows, def.objectFlags, nullptr, accessTranslation());
        ASSERT_TRUE(r.ok()) << r.error;
        const SelectPlan& p = r.plan;
        EXPECT_TRUE(p.distinct);
        EXPECT_EQ(p.columns,
                  (std::vector<std::string>{R"("Table1".*)", R"("Table2"."col1")",
                                            R"("Table2"."col2")", R"("Table3"."col3")"}));
        // The two ON rows for Table3 and Table2 are joined with AND into one ON, and the later
        // join wraps the earlier one in parentheses.
        EXPECT_EQ(p.from, R"(("Table1" LEFT JOIN "Table3" ON ("Table1"."col1" = "Table3"."col1")) )"
                          R"(INNER JOIN "Table2" ON ("Table3"."col1" = "Table2"."col1") AND )"
                          R"(("Table3"."col1" = "Table2"."col2"))");
        EXPECT_EQ(p.where,
                  R"(((((("Table2"."col2") = ('foo' COLLATE ACCESS)) OR (("Table2"."col2") )"
                  R"(IN (('buzz' COLLATE ACCESS), ('bazz' COLLATE ACCESS)))))))");
        EXPECT_EQ(p.orderKeys, (std::vector<std::string>{R"("Table2"."col1" COLLATE ACCESS ASC)"}));
        // The first sort key is the plain column Table2.col1, so the plan names that table and
        // column as the ones whose index may serve the sort.
        EXPECT_EQ(p.sortTable + "|" + p.sortColumn, "Table2|col1");

        const QueryOutcome run = runSavedQuery(fixture(file), "SelectQuery");
        ASSERT_TRUE(run.ok()) << run.error;
        // Table1.* is expanded into Table1's three columns, and every output name carries its
        // table.
        EXPECT_EQ(run.table.names,
                  (std::vector<std::string>{"Table1.col1", "Table1.col2", "Table1.col3",
                                            "Table2.col1", "Table2.col2", "Table3.col3"}));
        EXPECT_TRUE(run.table.rows.empty()); // the tables are empty
    }
}

TEST(ReconstructSelect, RefusesTheOtherAccessQueryTypesByName) {
    const struct {
        const char* query;
        const char* named;
    } cases[] = {
        {"AppendQuery", "append query"},
        {"CrosstabQuery", "crosstab query"},
        {"DeleteQuery", "delete query"},
        {"MakeTableQuery", "make-table query"},
        {"UpdateQuery", "update query"},
        {"UnionQuery", "union query"},
        {"PassthroughQuery", "pass-through query"},
        {"DataDefinitionQuery", "data-definition query"},
    };
    ZARN_NEED_FIXTURE(kJet3Queries);
    ZARN_NEED_FIXTURE(kJet4Queries);
    for (const char* file : {kJet3Queries, kJet4Queries})
        for (const auto& c : cases) {
            // In both files, each of these queries must be refused with an error naming both its
            // kind and the query itself.
            const QueryOutcome run = runSavedQuery(fixture(file), c.query);
            EXPECT_FALSE(run.ok()) << file << " " << c.query;
            EXPECT_NE(run.error.find(c.named), std::string::npos) << run.error;
            EXPECT_NE(run.error.find(c.query), std::string::npos) << run.error;
        }
}

TEST(ReadQueryDefinition, FindsQueriesByNameAndTypeOnly) {
    ZARN_NEED_FIXTURE(kJet3Biblio);
    // A table is no saved query, whatever its name.
    EXPECT_FALSE(readQueryDefinition(fixture(kJet3Biblio), "tblName").error.empty());
    EXPECT_FALSE(readQueryDefinition(fixture(kJet3Biblio), "qryNone").error.empty());
    // Access's names ignore case.
    EXPECT_TRUE(readQueryDefinition(fixture(kJet3Biblio), "QRYNAMEALL").error.empty());
}

} // namespace
