// Saved queries that use Access's functions, in files our own writer makes,
// read through the reader tool: Yes/No and date fields joined into texts
// through aliases, joins and other saved queries, conditions and sorts on
// functions, one clock reading for every row, and which columns show as a
// Yes/No field shows.

#include "access_cases.h"

namespace {

using namespace zarn::testing;
using Q = jet::SelectQuery;
using Rows = std::vector<std::vector<std::string>>;

// Builds the database every test here writes afresh. Weapons has three rows in the column order
// Name, Magic, Found, Price, with Club's Found null, and Kinds gives Axe and Bow a Long field also
// called Magic. Each saved query is made with selectQuery and pushed in turn, and the tests read
// them back by name.
jet::Database weapons() {
    using T = jet::ColumnType;
    jet::Database db;
    jet::Table& w = db.tables.emplace_back();
    w.name = "Weapons";
    w.columns = {
        {"Name", T::Text, 20}, {"Magic", T::Boolean}, {"Found", T::DateTime}, {"Price", T::Double}};
    // The tests expect 45322.0 to show as 1/31/2024 and 45284.75 as 12/24/2023 6:00:00 PM, the .75
    // being the time of day; Club's null Found is what Nz and Is Null act on below.
    w.rows = {{std::string("Axe"), true, 45322.0, 12.5},
              {std::string("Bow"), false, 45284.75, 0.1},
              {std::string("Club"), false, jet::null, 1234.567}};
    // A field Magic of another kind: a join must not take one for the other.
    jet::Table& k = db.tables.emplace_back();
    k.name = "Kinds";
    k.columns = {{"Name", T::Text, 20}, {"Magic", T::Long}};
    k.rows = {{std::string("Axe"), std::int64_t{-1}}, {std::string("Bow"), std::int64_t{0}}};

    Q magic;
    magic.name = "MagicText";
    magic.from = {{"Weapons", "W"}};
    // The Yes/No field joins as True or False, and Nz replaces Club's null date, which gives
    // "Club: False, never".
    magic.columns = {{"W.Name & \": \" & W.Magic & \", \" & Nz(W.Found, \"never\")", "Line"}};
    // The flag false sorts ascending. Priced below sorts with true and expects Club ("001234.57")
    // before Axe ("000012.50").
    magic.orderBy = {{"W.Name", false}};
    db.queries.push_back(jet::selectQuery(magic));

    Q base; // a saved query read by the next one: its fields keep their kinds
    base.name = "Base";
    base.from = {{"Weapons", ""}};
    base.columns = {{"Name", ""}, {"Magic", ""}, {"Found", "Day"}};
    db.queries.push_back(jet::selectQuery(base));
    Q over;
    over.name = "OverBase";
    over.from = {{"Base", "B"}};
    // [Magic] and [Day] are Base's columns, and Day is Found renamed. Format therefore still sees
    // a date and gives "Jan 31" for Axe, and Magic still joins as True.
    over.columns = {{"B.Name", ""}, {"[Magic] & \"\"", "M"}, {"Format([Day], \"mmm d\")", "D"}};
    // Drops Club, whose Day is null, so OverBase has two rows.
    over.where = "[Day] Is Not Null";
    over.orderBy = {{"B.Name", false}};
    db.queries.push_back(jet::selectQuery(over));

    Q joined;
    joined.name = "Joined";
    joined.from = {{"Weapons", ""}, {"Kinds", ""}};
    // Club has no row in Kinds, and the test expects only Axe and Bow. The Boolean field shows
    // True while Kinds' Long -1 shows -1, giving "True/-1".
    joined.joins = {{"Weapons", "Kinds", "Weapons.Name = Kinds.Name"}};
    joined.columns = {{"Weapons.Magic & \"/\" & Kinds.Magic", "Both"}};
    joined.orderBy = {{"Weapons.Name", false}};
    db.queries.push_back(jet::selectQuery(joined));

    Q priced;
    priced.name = "Priced";
    priced.from = {{"Weapons", ""}};
    priced.columns = {
        {"Name", ""}, {"Format([Price], \"Currency\")", "Shown"}, {"CCur([Price] * 3)", "Three"}};
    // Axe's Found is one day before 2/1/2024 and passes. Bow's is 39 days before and fails. Club
    // passes only through Is Null.
    priced.where = "DateDiff(\"d\", [Found], #2/1/2024#) < 10 Or [Found] Is Null";
    // Sorted as text and descending, so "001234.57" comes before "000012.50" and Club is first.
    priced.orderBy = {{"Format([Price], \"000000.00\")", true}};
    db.queries.push_back(jet::selectQuery(priced));

    // Like compares texts: a Yes/No as "True" or "False", a date as shown.
    Q like;
    like.name = "Like";
    like.from = {{"Weapons", ""}};
    // As an output column the Like result is a condition used as a value, so it shows -1 or 0
    // rather than True or False.
    like.columns = {{"Name", ""}, {"[Magic] Like \"T*\"", "IsTrue"}};
    // Axe passes because its Magic reads as "True". Bow passes through its date text "12/24/2023
    // 6:00:00 PM". Club fails both.
    like.where = "[Magic] Like \"T*\" Or [Found] Like \"12/24/2023 *\"";
    like.orderBy = {{"Name", false}};
    db.queries.push_back(jet::selectQuery(like));

    Q clock;
    clock.name = "Clock";
    clock.from = {{"Weapons", ""}};
    // Date() joined to an empty text gives the date's text, which the test checks holds no ':'.
    clock.columns = {{"Now()", "At"}, {"Date() & \"\"", "Today"}};
    db.queries.push_back(jet::selectQuery(clock));
    return db;
}

class WrittenFunctionsTest : public AccessFunctionsTest {
protected:
    // Reads one saved query, handing the reader just that name. On failure it records the reason
    // without stopping the test and returns no rows, so the caller's comparison fails as well.
    Rows rowsOf(const std::string& query) {
        const ReaderResult r = reader.read(file.string(), query, {query});
        EXPECT_TRUE(r.table) << r.reason;
        return r.table ? r.table->rows() : Rows{};
    }
};

TEST_F(WrittenFunctionsTest, YesNoAndDatesJoinAsAccessShowsThem) {
    // writeFile's result must be false for the test to go on.
    ASSERT_FALSE(jet::writeFile(weapons(), file));
    EXPECT_EQ(rowsOf("MagicText"), (Rows{{"Axe: True, 1/31/2024"},
                                         {"Bow: False, 12/24/2023 6:00:00 PM"},
                                         {"Club: False, never"}}));
    EXPECT_EQ(rowsOf("OverBase"), (Rows{{"Axe", "True", "Jan 31"}, {"Bow", "False", "Dec 24"}}));
    EXPECT_EQ(rowsOf("Joined"), (Rows{{"True/-1"}, {"False/0"}}));
}

TEST_F(WrittenFunctionsTest, LikeTakesYesNoAndDatesAsTheirTexts) {
    ASSERT_FALSE(jet::writeFile(weapons(), file));
    EXPECT_EQ(rowsOf("Like"), (Rows{{"Axe", "-1"}, {"Bow", "0"}}));
}

TEST_F(WrittenFunctionsTest, ConditionsAndSortsOnFunctions) {
    ASSERT_FALSE(jet::writeFile(weapons(), file));
    EXPECT_EQ(rowsOf("Priced"),
              (Rows{{"Club", "$1,234.57", "3703.701"}, {"Axe", "$12.50", "37.5"}}));
}

TEST_F(WrittenFunctionsTest, EveryRowSeesOneClockReading) {
    ASSERT_FALSE(jet::writeFile(weapons(), file));
    const Rows rows = rowsOf("Clock");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_FALSE(rows[0][0].empty());
    EXPECT_EQ(rows[0][1].find(':'), std::string::npos) << rows[0][1]; // a date, no time
    // Every row must equal the first, so Now() and Date() give one reading for the whole query,
    // not one per row.
    for (const auto& row : rows)
        EXPECT_EQ(row, rows[0]);
}

// A column that is a Yes/No field, however it is reached (an alias, another
// saved query's plain column, a subquery in FROM's plain column), shows
// True/False as the field does; a value computed from one has no Yes/No
// format in Access's datasheet and shows -1/0.
TEST_F(WrittenFunctionsTest, OnlyYesNoFieldsShowTrueAndFalse) {
    // One case: where to read from, the column's expression and alias, and the text expected in
    // the first column of the single result row.
    struct ShownCase {
        const char* source; // T, the saved queries P and PP, or subqueries in FROM (d, g)
        const char* expression;
        const char* alias;
        const char* shown;
    };
    // Plain fields of T, P and PP, and plain columns of a FROM subquery, keep True and False.
    // CBool, comparisons, Not, IIf, Nz, aggregates and subquery values show -1 or 0, even when
    // they return a Yes/No field's value. For a star, the first column is the source's Flag.
    const std::vector<ShownCase> cases = {
        {"T", "Flag", "", "True"},
        {"T", "[Off]", "", "False"},
        {"T", "T.Flag", "", "True"},
        {"T", "Flag", "Magic", "True"},
        {"T", "CBool([N])", "", "-1"},
        {"T", "[N] > 5", "", "-1"},
        {"T", "Not [Flag]", "", "0"},
        {"T", "IIf([N] > 5, [Flag], [Off])", "", "-1"},
        {"T", "Nz([Off], -1)", "", "0"},
        {"T", "(SELECT Max(Flag) FROM T)", "", "-1"},
        {"T", "(SELECT TOP 1 Off FROM T)", "", "0"},
        {"T", "Min([Flag])", "", "-1"},
        {"T", "Max([Off])", "", "0"},
        {"P", "Flag", "", "True"},
        {"P", "P.A", "", "True"},
        {"P", "[C]", "", "-1"},
        {"P", "[G]", "", "-1"},
        {"P", "[Off]", "Back", "False"},
        {"P", "P.Off", "", "False"},
        {"d", "d.Flag", "", "True"},
        {"d", "d.A", "", "False"},
        {"d", "d.C", "", "-1"},
        {"d", "*", "", "True"},
        {"g", "g.Flag", "", "True"},
        {"g", "g.M", "", "0"},
        {"PP", "PP.A2", "", "True"},
        {"PP", "[C2]", "", "-1"},
        {"PP", "*", "", "True"},
        {"P", "*", "", "True"},
    };
    jet::Database db = oneRow();
    Q p;
    p.name = "P";
    p.from = {{"T", ""}};
    // P mixes plain columns (Flag, Flag AS A, Off) with computed ones (C, G), so the cases on P
    // can tell the two apart.
    p.columns = {{"Flag", ""}, {"Flag", "A"}, {"CBool([N])", "C"}, {"[N] > 5", "G"}, {"[Off]", ""}};
    db.queries.push_back(jet::selectQuery(p));
    Q pp;
    pp.name = "PP";
    pp.from = {{"P", ""}};
    // PP reads P's columns again. A2 comes from P's plain column A and keeps True, while C2 comes
    // from P's computed C and shows -1.
    pp.columns = {{"P.Flag", ""}, {"A", "A2"}, {"C", "C2"}};
    pp.orderBy = {{"P.Flag", false}};
    db.queries.push_back(jet::selectQuery(pp));
    std::vector<std::string> names;
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const ShownCase& c = cases[k];
        Q q;
        q.name = "Q" + std::to_string(k);
        const std::string source = c.source;
        // For the sources d and g, the query is first built with a FROM table named Derived under
        // that alias, and its FROM row is then rewritten below.
        const bool derived = source == "d" || source == "g";
        q.from = {{derived ? "Derived" : source, derived ? source : ""}};
        q.columns = {{c.expression, c.alias}};
        jet::Query rows = jet::selectQuery(q);
        // Only the FROM row (attribute 5) naming Derived changes. Clearing name1 and setting the
        // expression makes it the subquery d or g under the alias already set.
        for (auto& row : rows.rows)
            if (row.attribute == 5 && row.name1 == "Derived") {
                row.name1.reset();
                // g groups by Flag and takes Max of Off, so g.M is an aggregate and shows 0, while
                // g.Flag, a plain grouped column, stays True.
                row.expression = source == "d"
                                     ? "SELECT T.Flag, T.Off AS A, CBool(T.N) AS C FROM T"
                                     : "SELECT T.Flag, Max(T.Off) AS M FROM T GROUP BY T.Flag";
            }
        db.queries.push_back(rows);
        names.push_back(q.name);
    }
    Q grouped;
    grouped.name = "Grouped";
    // DISTINCT over a GROUP BY must still show the grouped Flag as True, with K counted as 1.
    grouped.distinct = true;
    grouped.from = {{"T", ""}};
    grouped.columns = {{"Flag", ""}, {"Count(*)", "K"}};
    grouped.groupBy = {"Flag"};
    db.queries.push_back(jet::selectQuery(grouped));
    ASSERT_FALSE(jet::writeFile(db, file));
    for (std::size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(std::string(cases[k].source) + ": " + cases[k].expression);
        // Each read hands over the names of all the case queries written to the file.
        const ReaderResult r = reader.read(file.string(), names[k], names);
        // Anything but exactly one row fails this case alone, and the loop goes on to the next.
        if (!r.table || r.table->rows().size() != 1u) {
            ADD_FAILURE() << "no one row: " << r.reason;
            continue;
        }
        EXPECT_EQ(r.table->rows()[0].at(0), cases[k].shown);
    }
    EXPECT_EQ(rowsOf("Grouped"), (Rows{{"True", "1"}}));
}

} // namespace
