/*
 * Checks how Access expression text is turned into SQLite SQL by translateExpression and
 * translateCondition, each handed the function table from accessTranslation(). Names become
 * double-quoted identifiers, and texts and dates become single-quoted texts with COLLATE ACCESS.
 * Access operators that SQLite does not share become zarn_ helper calls. A condition used as a
 * value is wrapped to give -1 or 0, stars are taken only where a field list allows them, and
 * unknown functions, malformed input and deep nesting come back as errors naming the problem.
 * dateLiteralText is checked on its own and gives an empty text for anything it cannot read.
 */
#include "reader/functions/function_table.h"
#include "reader/query/expression.h"

#include <gtest/gtest.h>

using namespace zarn::reader;
using namespace std::string_view_literals;

namespace {

// An expression read as a query reads it, every function at hand.
Translation asValue(std::string_view access, bool allowStar = false) {
    // Translates as an output column would be: a comparison is turned into -1 or 0, and a star is
    // taken only when allowStar is true.
    return translateExpression(access, allowStar, nullptr, accessTranslation());
}
// Translates as a WHERE clause would be, with no star allowed and a top-level comparison left as
// SQLite's own.
Translation asCondition(std::string_view access) {
    return translateCondition(access, nullptr, accessTranslation());
}

TEST(TranslateExpression, TranslatesTheAccessSubset) {
    // Each Access input paired with the exact SQL expected. A double quote inside [ ] or a text is
    // doubled or kept as SQL needs, an apostrophe inside a text is doubled, and True and Yes
    // become (-1) while No becomes 0.
    const struct {
        const char* access;
        const char* sql;
    } cases[] = {
        {"[Weapon Name]", R"("Weapon Name")"},
        {"Weapons.Damage", R"("Weapons"."Damage")"},
        {"[Weapons].[1h / 2h]", R"("Weapons"."1h / 2h")"},
        {"[a\"b]", R"("a""b")"},
        {"\"foo\"", "('foo' COLLATE ACCESS)"},
        {"'it''s'", "('it''s' COLLATE ACCESS)"},
        {"\"say \"\"hi\"\"\"", "('say \"hi\"' COLLATE ACCESS)"},
        {"\"O'Brien\"", "('O''Brien' COLLATE ACCESS)"},
        {"Campo2 LIKE \"d*#\"", R"((zarn_like("Campo2", ('d*#' COLLATE ACCESS))))"},
        {"x Not Like \"a?\"", R"((NOT zarn_like("x", ('a?' COLLATE ACCESS))))"},
        {"a & b", R"(zarn_cat("a", "b"))"},
        {"a & \" \" & b", R"(zarn_cat(zarn_cat("a", (' ' COLLATE ACCESS)), "b"))"},
        {"Magic = True", R"(("Magic" = (-1)))"},
        {"-True", "(- (-1))"},
        {"- -x", R"((- (- "x")))"},
        {"Magic=Yes Or Lore=No", R"((("Magic" = (-1)) OR ("Lore" = 0)))"},
        {"x Is Null", R"(("x" IS NULL))"},
        {"((x) Is Not Null)", R"(((("x") IS NOT NULL)))"},
        {"x In (1, 2,3)", R"(("x" IN (1, 2, 3)))"},
        {"x Not In (\"a\")", R"(("x" NOT IN (('a' COLLATE ACCESS))))"},
        {"Damage Between 5 And 10", R"(("Damage" BETWEEN 5 AND 10))"},
        {"Damage Not Between 5 And 10 And Delay>3",
         R"((("Damage" NOT BETWEEN 5 AND 10) AND ("Delay" > 3)))"},
        {"d >= #1/31/2024#", R"(("d" >= ('2024-01-31' COLLATE ACCESS)))"},
        {"d < #2024-02-01 13:05#", R"(("d" < ('2024-02-01 13:05:00' COLLATE ACCESS)))"},
        {"Not a = 1", R"((NOT ("a" = 1)))"},
        {"Damage / Delay", R"((CAST("Damage" AS REAL) / "Delay"))"},
        {"-Damage * 2 + 1.5", R"(zarn_add(((- "Damage") * 2), 1.5))"},
        {"-a ^ 2 Mod b \\ 2", R"(zarn_mod((- zarn_pow("a", 2)), zarn_intdiv("b", 2)))"},
        {"a Imp b Eqv c Xor d Or e",
         R"(zarn_imp("a", zarn_eqv("b", zarn_xor("c", (- ("d" OR "e"))))))"},
        {"a <> b", R"(("a" <> "b"))"},
        {"Count(*)", "count(*)"},
        {"Max(Table2.col1)", R"(max("Table2"."col1"))"},
        {"Avg([x])", R"(avg("x"))"},
        {"x = Null", R"(("x" = NULL))"},
        {"1E3", "1E3"},
    };
    // As a WHERE clause uses them; a value stays the same either way.
    for (const auto& c : cases) {
        const Translation t = asCondition(c.access);
        EXPECT_TRUE(t.ok()) << c.access << ": " << t.error;
        EXPECT_EQ(t.sql, c.sql) << c.access;
    }
}

// SQLite's comparisons give 1 where Access's give True, which is -1: a
// condition used as a value (an output column, an operand) is turned into
// -1 or 0, while the parts that only decide stay SQLite's own.
TEST(TranslateExpression, AConditionUsedAsAValueIsMinusOneOrZero) {
    // Each input with its SQL as a value and as a condition. The two differ only where the
    // outermost part is itself a condition.
    const struct {
        const char* access;
        const char* value;     // as an output column or sort key
        const char* condition; // as a WHERE clause
    } cases[] = {
        {"Damage > 30", R"((- ("Damage" > 30)))", R"(("Damage" > 30))"},
        {"(Damage > 30) = True", R"((- ((- (("Damage" > 30))) = (-1))))",
         R"(((- (("Damage" > 30))) = (-1)))"},
        {"Magic And Damage > 30", R"((- ("Magic" AND ("Damage" > 30))))",
         R"(("Magic" AND ("Damage" > 30)))"},
        {"Not x Is Null", R"((- (NOT ("x" IS NULL))))", R"((NOT ("x" IS NULL)))"},
        {"(a < b) + 1", R"(zarn_add((- (("a" < "b"))), 1))", R"(zarn_add((- (("a" < "b"))), 1))"},
        {"IsNull(a)", R"((- ("a" IS NULL)))", R"(("a" IS NULL))"},
        {"-(a Like \"x*\")", R"((- (- ((zarn_like("a", ('x*' COLLATE ACCESS)))))))",
         R"((- (- ((zarn_like("a", ('x*' COLLATE ACCESS)))))))"},
        {"x & (a In (1))", R"(zarn_cat("x", (- (("a" IN (1))))))",
         R"(zarn_cat("x", (- (("a" IN (1))))))"},
        {"Max(a = b)", R"(max((- ("a" = "b"))))", R"(max((- ("a" = "b"))))"},
        {"(a = b) Between c And (d <> e)",
         R"((- ((- (("a" = "b"))) BETWEEN "c" AND (- (("d" <> "e"))))))",
         R"(((- (("a" = "b"))) BETWEEN "c" AND (- (("d" <> "e")))))"},
        {"Magic", R"("Magic")", R"("Magic")"},
    };
    // For example, "Damage > 30" as a value is (- ("Damage" > 30)), so SQLite's 1 for true becomes
    // -1. In "(a < b) + 1" the comparison is an operand, so it gets the same wrapping in both
    // forms.
    for (const auto& c : cases) {
        EXPECT_EQ(asValue(c.access).sql, c.value) << c.access;
        EXPECT_EQ(asCondition(c.access).sql, c.condition) << c.access;
    }
}

// Table1.* and * translate only with allowStar true, and even then only as the whole expression.
TEST(TranslateExpression, StarsOnlyWhereAFieldListIsAllowed) {
    EXPECT_EQ(asValue("Table1.*", true).sql, R"("Table1".*)");
    EXPECT_EQ(asValue("*", true).sql, "*");
    EXPECT_FALSE(asValue("Table1.*").ok());
    EXPECT_FALSE(asValue("*").ok());
    // A star is the whole entry, never an operand.
    for (const char* operand : {"t**", "t * *", "1 + Table1.*", "-*", "(*)", "x = t.*"})
        EXPECT_FALSE(asValue(operand, true).ok()) << operand;
}

// Left is known only through the handed table. With an empty table, the same text fails with
// exactly this message.
TEST(TranslateExpression, CallsOnlyTheFunctionsItIsHanded) {
    const Translation handed = asValue("Left(a, 2)");
    ASSERT_TRUE(handed.ok()) << handed.error;
    EXPECT_EQ(handed.sql, R"(zarn_left("a", 2))");
    const Translation without = translateExpression("Left(a, 2)", false, nullptr, {});
    EXPECT_EQ(without.error, "the function Left is not supported");
    // Its subqueries are handed the same functions.
    const Translation inner = asValue("(Select Max(Len(b)) From t)");
    EXPECT_TRUE(inner.ok()) << inner.error;
}

// Each input that must fail, with a piece of text its error must contain. Only that substring is
// matched, so the rest of the message may change.
TEST(TranslateExpression, RefusesWhatItDoesNotKnowByName) {
    const struct {
        std::string_view access;
        const char* named; // must appear in the error
    } cases[] = {
        {"StrConv([Weapon Name], 3)", "function StrConv"},
        {"StrComp(a, b, 1)", "function StrComp"},
        {"Left(a)", "function Left"},
        {"FormatDateTime(d, 2)", "function FormatDateTime"},
        {"Format(d, \"yyyy\", 2, 2, 1)", "function Format"},
        {"CCur()", "function CCur"},
        {"First(x)", "function First"},
        {"[IIf](a, b, c)", "function IIf"},
        {"IIf(a, b)", "function IIf"},
        {"Switch(a, b, c)", "function Switch"},
        {"a Mod", "incomplete"},
        {"[Forms]![frmWeapon]![txtLevel]", "form reference"},
        {"Forms!frmWeapon!txtLevel", "form reference"},
        {"Forms.frmWeapon.txtLevel", "form reference"},
        {"x > Any (Select y, z From t)", "after ANY, SOME or ALL must give one field"},
        {"Some (Select y From t) = x", "Some (a subquery) outside a comparison"},
        {"x = All (Select * From t)", "must give one field"},
        {"x = Select y From t", "subquery"},
        {"(Select 1)", "without FROM is not supported (in a subquery)"},
        {"(Select y From t Where", "unclosed subquery"},
        {"Count(Distinct x)", "distinct"},
        {"d = #13/45/2024#", "date"},
        {"d = #2023-02-29#", "date"},
        {"\"open", "unclosed text"},
        {"[open", "unclosed [name]"},
        {"#1/1/2024", "unclosed #date#"},
        {"a ? b", "character '?'"},
        {"x =", "incomplete"},
        {"", "empty"},
        {"a b", "unexpected"},
        {"(a", "missing ')'"},
        {"x Between 1", "Between"},
        {"x Is 3", "Is without Null"},
        {"a.b.c.d", "too many parts"},
        {"12abc", "number"},
        // SQLite would end the statement at the NUL, inside the literal.
        {"x Like \"a\0b\""sv, "NUL"},
        {"[a\0b]"sv, "NUL"},
    };
    for (const auto& c : cases) {
        const Translation t = asValue(c.access);
        EXPECT_FALSE(t.ok()) << c.access << " gave " << t.sql;
        EXPECT_NE(t.error.find(c.named), std::string::npos) << c.access << ": " << t.error;
    }
}

// A hundred thousand nested parentheses, Nots or minus signs must each come back as a failed
// Translation.
TEST(TranslateExpression, DeepNestingIsRefusedNotOverflowed) {
    const std::string deep = std::string(100000, '(') + "1" + std::string(100000, ')');
    EXPECT_FALSE(asValue(deep).ok());
    std::string negations;
    for (int i = 0; i < 100000; ++i)
        negations += "Not ";
    EXPECT_FALSE(asValue(negations + "x").ok());
    EXPECT_FALSE(asValue(std::string(100000, '-') + "1").ok());
}

// dateLiteralText takes the text between # signs. Month/day/year and year-month-day give
// YYYY-MM-DD, a time adds HH:MM:SS, and a time alone gives only the time. 99 and 29 become 1999
// and 2029, and 12:00 AM alone gives 1899-12-30. Surrounding spaces are ignored. Impossible dates
// such as 2/29/2023, hours past 24, PM after 13:00 and empty text all give an empty result.
TEST(DateLiteral, ReadsTheFormsAccessWrites) {
    const struct {
        const char* inside;
        const char* text;
    } cases[] = {
        {"1/31/2024", "2024-01-31"},
        {"01/05/99", "1999-01-05"},
        {"1/5/29", "2029-01-05"},
        {"2024-1-31", "2024-01-31"},
        {"2024/01/31 13:05:09", "2024-01-31 13:05:09"},
        {"1/31/2024 7:30 PM", "2024-01-31 19:30:00"},
        {"12:00 AM", "1899-12-30"},
        {"7:30:15", "07:30:15"},
        {" 2/29/2024 ", "2024-02-29"},
        {"2/29/2023", ""},
        {"13/1/2024", ""},
        {"1/31/2024 25:00", ""},
        {"13:00 PM", ""},
        {"abc", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dateLiteralText(c.inside), c.text) << c.inside;
}

} // namespace
