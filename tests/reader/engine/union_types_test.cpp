// The type of a union query's column whose parts differ: Access makes it a
// text when one part gives texts and another numbers, dates or Yes/No
// values, which then compare as the texts CStr gives them; where its type is
// not certain and the union compares the values, the query is refused.

#include "../written_unions.h"
#include "reader/engine/union_columns.h"
#include "reader/reader_runs.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace zarn::reader;
using namespace zarn::testing;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Weapons and Types, and Marks: ("7", Yes, 1/31/2024), ("Ten", No,
// 12/24/2023 6 PM), ("100", No, Null).
jet::Database withMarks() {
    using T = jet::ColumnType;
    jet::Database db = weaponsAndTypes();
    jet::Table& m = db.tables.emplace_back();
    m.name = "Marks";
    m.columns = {{"Tag", T::Text, 10}, {"Magic", T::Boolean}, {"Found", T::DateTime}};
    m.rows = {{std::string("7"), true, 45322.0},
              {std::string("Ten"), false, 45284.75},
              {std::string("100"), false, jet::null}};
    return db;
}

class UnionTypesTest : public WrittenQueryFileTest {};

TEST_F(UnionTypesTest, NumbersBesideTextsBecomeTheirTexts) {
    jet::Database db = withMarks();
    // 7 and "7" are one row; "10" sorts before "9" as texts do.
    db.queries.push_back(
        unionQuery("Texts first", "SELECT Tag FROM Marks ", "SELECT Damage FROM Weapons", 3));
    db.queries.push_back(unionQuery("Numbers first",
                                    "SELECT Damage AS Hit FROM Weapons WHERE TypeId = 1 ",
                                    "SELECT Tag FROM Marks", 3));
    // UNION ALL keeps both 7s; its ORDER BY sorts them all as texts.
    db.queries.push_back(unionQuery("All ordered", "SELECT Tag FROM Marks ",
                                    "SELECT Damage FROM Weapons WHERE Damage >= 7", 1,
                                    {{"Tag", false}}));
    // An expression's type: * gives a number, & a text.
    db.queries.push_back(unionQuery("Expressions",
                                    "SELECT Damage * 1 FROM Weapons WHERE Damage > 8 ",
                                    "SELECT \"9\" & \"\" FROM Types WHERE Id = 1", 3));
    // Without a sort or deduplication the values pass in turn, a Yes/No and
    // a date written as their texts.
    db.queries.push_back(unionQuery("Shown as texts",
                                    "SELECT Name FROM Weapons WHERE TypeId = 2 UNION ALL "
                                    "SELECT Found FROM Marks ",
                                    "SELECT Magic FROM Marks", 1));
    // Nz's type is not known: its numbers pass when nothing compares them.
    db.queries.push_back(unionQuery("Nz in turn", "SELECT Nz(Damage, 0) AS D FROM Weapons ",
                                    "SELECT Label FROM Types WHERE Id = 4", 1));
    ASSERT_FALSE(jet::writeFile(db, file));

    const struct {
        const char* query;
        std::vector<std::string> names;
        Rows rows;
    } cases[] = {
        {"Texts first", {"Tag"}, {{""}, {"10"}, {"100"}, {"12"}, {"7"}, {"9"}, {"Ten"}}},
        {"Numbers first", {"Hit"}, {{"10"}, {"100"}, {"12"}, {"7"}, {"Ten"}}},
        {"All ordered", {"Tag"}, {{"10"}, {"100"}, {"12"}, {"7"}, {"7"}, {"9"}, {"Ten"}}},
        {"Expressions", {"Expr1000"}, {{"10"}, {"12"}, {"9"}}},
        {"Shown as texts",
         {"Name"},
         {{"Bow"},
          {"Epee"},
          {"1/31/2024"},
          {"12/24/2023 6:00:00 PM"},
          {""},
          {"True"},
          {"False"},
          {"False"}}},
        {"Nz in turn", {"D"}, {{"10"}, {"7"}, {"12"}, {"0"}, {"9"}, {"Unused"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const QueryOutcome r = runSavedQuery(file.string(), c.query);
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.table.names, c.names);
        EXPECT_EQ(r.table.rows, c.rows);
    }
}

// A union column that is the same Yes/No field in every part shows
// True/False as the field does, in a query over the union too; values
// computed from one show -1/0, and beside texts the words CStr gives.
TEST_F(UnionTypesTest, YesNoFieldsShowTrueAndFalse) {
    jet::Database db = withMarks();
    db.queries.push_back(unionQuery("Fields", "SELECT Magic FROM Marks ",
                                    "SELECT Magic FROM Marks WHERE Tag = \"7\"", 3));
    db.queries.push_back(unionQuery("Fields in turn", "SELECT Magic FROM Marks WHERE Tag = \"7\" ",
                                    "SELECT Marks.Magic FROM Marks WHERE Tag <> \"7\"", 1,
                                    {{"Magic", true}}));
    db.queries.push_back(unionQuery("Computed", "SELECT Not Magic AS M FROM Marks ",
                                    "SELECT Magic = True FROM Marks WHERE Tag = \"Ten\"", 1));
    db.queries.push_back(unionQuery("Beside texts", "SELECT Magic FROM Marks ",
                                    "SELECT Label FROM Types WHERE Id = 1", 3));
    // Nulls beside a Yes/No field: the column is still one of Yes/No.
    db.queries.push_back(unionQuery("Nulls first", "SELECT Null FROM Types WHERE Id = 1 ",
                                    "SELECT Magic FROM Marks WHERE Tag = \"7\"", 1));
    jet::SelectQuery over;
    over.name = "Over the union";
    over.from = {{"Fields", ""}};
    over.columns = {{"Fields.Magic", ""}, {"Not Fields.Magic", "N"}};
    db.queries.push_back(jet::selectQuery(over));
    ASSERT_FALSE(jet::writeFile(db, file));

    const struct {
        const char* query;
        Rows rows;
    } cases[] = {
        {"Fields", {{"True"}, {"False"}}},
        {"Fields in turn", {{"False"}, {"False"}, {"True"}}},
        {"Computed", {{"0"}, {"-1"}, {"-1"}, {"0"}}},
        {"Beside texts", {{"Blade"}, {"False"}, {"True"}}},
        {"Over the union", {{"True", "0"}, {"False", "-1"}}},
        {"Nulls first", {{""}, {"True"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const QueryOutcome r = runSavedQuery(file.string(), c.query);
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.table.rows, c.rows);
    }
}

TEST_F(UnionTypesTest, AnUncertainTypeIsRefusedWhereValuesAreCompared) {
    jet::Database db = withMarks();
    const struct {
        const char* name;
        const char* first;
        const char* second;
        const char* reason;
        int options = 3;
    } cases[] = {
        // Nz might be a text: its numbers beside texts could sort either way.
        {"Nz", "SELECT Nz(Damage, 0) FROM Weapons ", "SELECT Name FROM Weapons",
         "numbers beside texts"},
        {"Yes/No", "SELECT Damage FROM Weapons ", "SELECT Magic FROM Marks",
         "numbers, dates and Yes/No values together"},
        // Even in turn: the first part's Yes/No would show a 7 as "True".
        {"Yes/No in turn", "SELECT Magic FROM Marks ", "SELECT Damage FROM Weapons",
         "numbers, dates and Yes/No values together", 1},
        {"Null", "SELECT Null FROM Types ", "SELECT Damage FROM Weapons", "a part without values"},
        // A Yes/No field last would show the other part's 10 as True.
        {"Yes/No after IIf", "SELECT IIf(Damage > 9, Damage, Name) FROM Weapons ",
         "SELECT Magic FROM Marks", "numbers, dates and Yes/No values together", 1},
        // Its type is Yes/No, but the last part would show it as -1/0.
        {"Yes/No before Nulls", "SELECT Magic FROM Marks ", "SELECT Null FROM Types",
         "a Yes/No field before a last part without values", 1},
        // One part's values mix numbers and texts.
        {"IIf", "SELECT IIf(Damage > 9, Damage, Name) FROM Weapons ", "SELECT Label FROM Types",
         "values of several kinds"},
    };
    for (const auto& c : cases)
        db.queries.push_back(unionQuery(c.name, c.first, c.second, c.options));
    ASSERT_FALSE(jet::writeFile(db, file));
    for (const auto& c : cases) {
        const QueryOutcome r = runSavedQuery(file.string(), c.name);
        EXPECT_FALSE(r.ok()) << c.name;
        EXPECT_NE(r.error.find("whose type Access takes from its parts, is not supported"),
                  std::string::npos)
            << c.name << ": " << r.error;
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.name << ": " << r.error;
    }
}

TEST(UnionColumns, AnExpressionsTypeWhereItIsFixed) {
    const struct {
        const char* expression;
        std::optional<PartColumn> kind;
    } cases[] = {
        {"12.5", PartColumn::Number},
        {"\"x\"", PartColumn::Text},
        {"#1/2/2003#", PartColumn::Date},
        {"Null", PartColumn::None},
        {"(a & 1)", PartColumn::Text},
        {"a + b & c", PartColumn::Text},
        {"Left(a, 2)", PartColumn::Text},
        {"Len(a)", PartColumn::Number},
        {"DateAdd(\"d\", 1, a)", PartColumn::Date},
        {"ucase(a)", PartColumn::Text},
        {"Now()", PartColumn::Date},
        {"Count(*)", PartColumn::Number},
        // Int and Round keep their argument's type; a bracketed name is a
        // field, no call; an unknown function gives nothing known.
        {"Int(a)", std::nullopt},
        {"Round(a, 2)", std::nullopt},
        {"[Left](a, 2)", std::nullopt},
        {"Lefts(a, 2)", std::nullopt},
        {"a * 2 / b Mod 3", PartColumn::Number},
        // + may join texts, - count dates; IIf and Nz take their branches'.
        {"a + 1", std::nullopt},
        {"a - 1", std::nullopt},
        {"-a * 2", std::nullopt},
        {"a * 2 > 3", std::nullopt},
        {"Len(a) + 1", std::nullopt},
        {"IIf(a, 1, 2)", std::nullopt},
        {"Nz(a, 0)", std::nullopt},
        {"T.a", std::nullopt},
        {"True", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(columnFromExpression(c.expression), c.kind) << c.expression;
}

} // namespace
