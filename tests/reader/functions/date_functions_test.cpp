// Access's counting with dates in saved queries: TimeSerial, DateAdd,
// DateDiff, DatePart, Weekday's first day and the clock of Now, Date and
// Time. Found is 2024-01-31 (a Wednesday), At 2023-12-24 18:00 (a Sunday).

#include "access_cases.h"

namespace {

using namespace zarn::testing;

// Each case is its own saved query over T's one row, so a Null field (Z) can be tried against a
// fixed date. TimeSerial carries overflowing parts upward: TimeSerial(12, 90, 0) is 12:00 plus
// 1:30, 13:30:00. TimeSerial(25, 0, 0) runs one day and one hour past midnight, so its text
// carries the date 12/31/1899. A negative total, as in TimeSerial(0, -1, 0), is refused instead.
TEST_F(AccessFunctionsTest, TimeSerialAndDateAdd) {
    // Joining with "" makes the result text, so those cases check Access's own text form ("1:05:09
    // PM"); a bare date shows as "2024-02-29". DateAdd by months keeps the day where it can and
    // else takes the month's last day: 1/31/2024 plus a month is 2/29/2024. "y" and "w" both add
    // whole days, so Found plus one of either is 2024-02-01. Six hours on At's 18:00 lands on
    // midnight and shows no time. A Null date gives an empty cell, but a Null count, an unknown
    // interval or a text date is refused.
    expectAll(
        {
            {"TimeSerial(13, 5, 9) & \"\"", "1:05:09 PM", nullptr},
            {"TimeSerial(12, 90, 0)", "13:30:00", nullptr},
            {"TimeSerial(25, 0, 0) & \"\"", "12/31/1899 1:00:00 AM", nullptr},
            {"TimeSerial(0, -1, 0)", nullptr, "before midnight"},
            {"TimeSerial([Z], 0, 0)", nullptr, "Null"},
            {"DateAdd(\"m\", 1, #1/31/2024#)", "2024-02-29", nullptr}, // the month's last day
            {"DateAdd(\"yyyy\", 1, #2/29/2024#)", "2025-02-28", nullptr},
            {"DateAdd(\"q\", -1, [Found])", "2023-10-31", nullptr},
            {"DateAdd(\"M\", 1, [At])", "2024-01-24 18:00:00", nullptr},
            {"DateAdd(\"d\", 1, [At])", "2023-12-25 18:00:00", nullptr},
            {"DateAdd(\"y\", 1, [Found])", "2024-02-01", nullptr},
            {"DateAdd(\"w\", 1, [Found])", "2024-02-01", nullptr},
            {"DateAdd(\"ww\", 2, [Found])", "2024-02-14", nullptr},
            {"DateAdd(\"h\", 6, [At])", "2023-12-25", nullptr},
            {"DateAdd(\"n\", -30, [At]) & \"\"", "12/24/2023 5:30:00 PM", nullptr},
            {"DateAdd(\"s\", 2.5, [Found])", "2024-01-31 00:00:02", nullptr}, // half to even
            {"DateAdd(\"d\", 1, [Z])", "", nullptr},
            {"DateAdd(\"d\", [Z], [Found])", nullptr, "Null"},
            {"DateAdd(\"x\", 1, [Found])", nullptr, "interval 'x'"},
            {"DateAdd(\"yyyy\", 8000, [Found])", nullptr, "out of range"},
            {"DateAdd(\"d\", 1, [S])", nullptr, "no date"},
        },
        file);
}

// DateDiff counts the boundaries crossed, not the time elapsed. 11 PM to 1 AM crosses one
// midnight, so one day; 10:59 to 11:01 crosses one hour, so one hour though only two minutes pass.
// From At (12/24/2023) to Found (1/31/2024) is 7 days to the end of December plus 31, so 38, and
// -38 the other way round.
TEST_F(AccessFunctionsTest, DateDiffCountsBoundaries) {
    // "w" counts whole spans of seven days: 1/1 to 1/15 is 14 days and 2, 1/1 to 1/14 only 13 days
    // and 1. "ww" counts first days of the week: Saturday 1/6/2024 to Sunday 1/7 crosses a Sunday
    // and gives 1, but with Monday as first day (2) crosses none and gives 0. A first-week rule of
    // 3 leaves the count as it is, while rule 4 and first day 9 are refused.
    expectAll(
        {
            {"DateDiff(\"d\", [At], [Found])", "38", nullptr},
            {"DateDiff(\"d\", [Found], [At])", "-38", nullptr},
            {"DateDiff(\"d\", #1/1/2024 11:00 PM#, #1/2/2024 1:00 AM#)", "1", nullptr},
            {"DateDiff(\"yyyy\", #12/31/2023#, #1/1/2024#)", "1", nullptr},
            {"DateDiff(\"q\", #3/31/2024#, #4/1/2024#)", "1", nullptr},
            {"DateDiff(\"m\", #1/31/2024#, #2/1/2024#)", "1", nullptr},
            {"DateDiff(\"h\", #1/1/2024 10:59#, #1/1/2024 11:01#)", "1", nullptr},
            {"DateDiff(\"n\", #1/1/2024 10:59#, #1/1/2024 11:01#)", "2", nullptr},
            {"DateDiff(\"s\", #1/1/2024 10:59#, #1/1/2024 11:01#)", "120", nullptr},
            {"DateDiff(\"w\", #1/1/2024#, #1/15/2024#)", "2", nullptr},
            {"DateDiff(\"w\", #1/1/2024#, #1/14/2024#)", "1", nullptr},
            {"DateDiff(\"ww\", #1/6/2024#, #1/7/2024#)", "1", nullptr}, // a Sunday between
            {"DateDiff(\"ww\", #1/7/2024#, #1/13/2024#)", "0", nullptr},
            {"DateDiff(\"ww\", #1/6/2024#, #1/7/2024#, 2)", "0", nullptr}, // weeks from Monday
            {"DateDiff(\"ww\", #1/7/2024#, #1/8/2024#, 2)", "1", nullptr},
            {"DateDiff(\"d\", [Z], [Found])", "", nullptr},
            {"DateDiff(\"ww\", #1/6/2024#, #1/7/2024#, 1, 3)", "1", nullptr}, // no say in it
            {"DateDiff(\"ww\", [Found], [At], 1, 4)", nullptr, "first week"},
            {"DateDiff(\"d\", [Found], [At], 9)", nullptr, "first day"},
        },
        file);
}

// Found is a Wednesday, so its weekday is 4 counting from Sunday and 3 counting from Monday (2).
// Day of year: 2/1 is 32 and 12/31/2024 is 366 in a leap year. By default week 1 holds January 1,
// so Sunday 1/7/2024 starts week 2, yet stays week 1 when weeks start on Monday. 2000 began on a
// Saturday, so its week 1 is that one day and 12/31/2000 falls in week 54.
TEST_F(AccessFunctionsTest, DatePartAndWeekday) {
    // At's parts join as text: "18" & "0" & "0" gives "1800". Weekday with Saturday first (7)
    // makes Sunday At 2. The interval is matched regardless of case ("Q"), while "yy" is refused,
    // as is a Null first-week rule.
    expectAll(
        {
            {"DatePart(\"yyyy\", [Found])", "2024", nullptr},
            {"DatePart(\"q\", #8/15/2024#)", "3", nullptr},
            {"DatePart(\"m\", [Found])", "1", nullptr},
            {"DatePart(\"y\", #2/1/2024#)", "32", nullptr},
            {"DatePart(\"y\", #12/31/2024#)", "366", nullptr},
            {"DatePart(\"d\", [Found])", "31", nullptr},
            {"DatePart(\"w\", [Found])", "4", nullptr},
            {"DatePart(\"w\", [Found], 2)", "3", nullptr},
            {"DatePart(\"ww\", #1/1/2024#)", "1", nullptr},
            {"DatePart(\"ww\", #1/7/2024#)", "2", nullptr},
            {"DatePart(\"ww\", #1/7/2024#, 2)", "1", nullptr},
            {"DatePart(\"ww\", #12/31/2024#)", "53", nullptr},
            {"DatePart(\"ww\", #12/31/2000#)", "54", nullptr}, // never next year's week 1
            {"DatePart(\"h\", [At]) & DatePart(\"n\", [At]) & DatePart(\"s\", [At])", "1800",
             nullptr},
            {"DatePart(\"yyyy\", [Z])", "", nullptr},
            {"DatePart(\"ww\", [Found], 1, 3)", "4", nullptr},
            {"DatePart(\"ww\", [Found], 1, [Z])", nullptr, "Null first week"},
            {"DatePart(\"Q\", [Found])", "1", nullptr},
            {"DatePart(\"yy\", [Found])", nullptr, "interval 'yy'"},
            {"Weekday([Found], 2)", "3", nullptr},
            {"Weekday([At], 7)", "2", nullptr},
            {"Weekday([At], 0)", "1", nullptr}, // the system's: Sunday
            {"Weekday([Found], 8)", nullptr, "first day"},
            {"Weekday([Found], [Z])", nullptr, "Null"},
        },
        file);
}

// The year's first week: 2 the first with four days of the year (from
// Monday, the weeks of ISO 8601), 3 the first full week. Days before it
// count in the year before's last week; under rule 2 the last days of
// December can open the next year's week 1, but the last Monday of a year
// before a leap year stays week 53 (Access's known fault: 12/29/2003 and
// 12/31/1855 are its own examples, 12/30/1861 is not one).
TEST_F(AccessFunctionsTest, WeekOfYearRules) {
    // Rule 1 and rule 0 agree: 2005 began on a Saturday, so with Monday weeks 1/16/2005 is week 3
    // under both, but week 2 under rule 3, whose week 1 is 1/3 to 1/9. Where Access's answer for a
    // late December day is not certain, as for 12/30/2199 or 12/29/2019 with Sunday first, the
    // query is refused with "late in December". Format's "ww" and "w" take the same first-day and
    // first-week arguments, and its "www" is refused.
    expectAll(
        {
            {"DatePart(\"ww\", #12/28/2003#, 2, 2)", "52", nullptr},
            {"DatePart(\"ww\", #12/29/2003#, 2, 2)", "53", nullptr},
            {"DatePart(\"ww\", #12/30/2003#, 2, 2)", "1", nullptr},
            {"DatePart(\"ww\", #12/31/1855#, 2, 2)", "53", nullptr},
            {"DatePart(\"ww\", #12/30/1895#, 2, 2)", "53", nullptr},
            {"DatePart(\"ww\", #12/31/2007#, 2, 2)", "53", nullptr},
            {"DatePart(\"ww\", #12/30/2019#, 2, 2)", "53", nullptr},
            {"DatePart(\"ww\", #12/31/2019#, 2, 2)", "1", nullptr},
            {"DatePart(\"ww\", #12/30/1861#, 2, 2)", "1", nullptr},
            {"DatePart(\"ww\", #12/29/2008#, 2, 2)", "1", nullptr}, // after a leap year
            {"DatePart(\"ww\", #12/31/2004#, 2, 2)", "53", nullptr},
            {"DatePart(\"ww\", #1/1/2005#, 2, 2)", "53", nullptr},
            {"DatePart(\"ww\", #1/1/2006#, 2, 2)", "52", nullptr},
            {"DatePart(\"ww\", #1/3/2010#, 2, 2)", "53", nullptr},
            {"DatePart(\"ww\", #1/4/2010#, 2, 2)", "1", nullptr},
            {"DatePart(\"ww\", #12/30/2199#, 2, 2)", nullptr, "late in December"}, // 2200
            {"DatePart(\"ww\", #1/1/2011#, 1, 2)", "52", nullptr},
            {"DatePart(\"ww\", #1/1/2012#, 1, 2)", "1", nullptr},
            {"DatePart(\"ww\", #12/29/2013#, 1, 2)", "1", nullptr},
            {"DatePart(\"ww\", #12/30/2019#, 1, 2)", "1", nullptr},
            {"DatePart(\"ww\", #12/29/2019#, 1, 2)", nullptr, "late in December"},
            {"DatePart(\"ww\", #12/31/2019#, 3, 2)", nullptr, "late in December"},
            {"DatePart(\"ww\", #12/31/2019#, 4, 2)", "52", nullptr},
            {"DatePart(\"ww\", #1/1/2020#, 4, 2)", "1", nullptr},
            {"DatePart(\"ww\", #1/2/2021#, 7, 2)", "1", nullptr},
            {"DatePart(\"ww\", #1/1/2021#, 7, 2)", "52", nullptr},
            {"DatePart(\"ww\", #12/28/2020#, 1, 2)", "53", nullptr},
            {"DatePart(\"ww\", #12/30/2020#, 5, 2)", "52", nullptr},
            {"DatePart(\"ww\", #12/31/2020#, 5, 2)", "1", nullptr}, // after a leap year
            {"DatePart(\"ww\", #1/2/2020#, 6, 2)", "52", nullptr},
            {"DatePart(\"ww\", #1/3/2020#, 6, 2)", "1", nullptr},
            {"DatePart(\"ww\", #1/1/2005#, 2, 3)", "52", nullptr},
            {"DatePart(\"ww\", #1/3/2005#, 2, 3)", "1", nullptr},
            {"DatePart(\"ww\", #1/16/2005#, 2, 3)", "2", nullptr},
            {"DatePart(\"ww\", #1/16/2005#, 2, 1)", "3", nullptr},
            {"DatePart(\"ww\", #1/16/2005#, 2, 0)", "3", nullptr},
            {"DatePart(\"ww\", #1/1/2011#, 1, 3)", "52", nullptr},
            {"DatePart(\"ww\", #1/1/2012#, 1, 3)", "1", nullptr},
            {"DatePart(\"ww\", #12/31/2012#, 1, 3)", "53", nullptr},
            {"DatePart(\"ww\", #12/31/2019#, 4, 3)", "52", nullptr},
            {"DatePart(\"ww\", #1/1/2020#, 4, 3)", "1", nullptr},
            {"DatePart(\"ww\", #12/31/2021#, 6, 3)", "53", nullptr},
            {"DatePart(\"ww\", #1/1/2022#, 6, 3)", "53", nullptr},
            {"DatePart(\"ww\", #1/1/2022#, 7, 3)", "1", nullptr},
            {"Format(#12/29/2003#, \"ww\", 2, 2)", "53", nullptr},
            {"Format(#12/30/2003#, \"\"\"W\"\"ww\", 2, 2)", "W1", nullptr},
            {"Format(#12/29/2019#, \"ww\", 1, 2)", nullptr, "late in December"},
            {"Format([Found], \"ww\")", "5", nullptr},
            {"Format([Found], \"w\")", "4", nullptr},
            {"Format([Found], \"w ww\", 2, 3)", "3 5", nullptr},
            {"Format([Found], \"www\")", nullptr, "www"},
            {"Format(5, \"0\", 2, 2)", "5", nullptr},
            {"Format([Found], \"ww\", 1, 5)", nullptr, "first week"},
        },
        file);
}

// A comparison's True shows as -1. Several calls of Now in one query agree to the second, so their
// difference is 0. Date carries no hours or minutes, and Time carries the 1899 date of day zero,
// so Year(Time()) is 1899.
TEST_F(AccessFunctionsTest, TheClock) {
    // The last comparison holds only when the seconds since today's midnight measured both ways
    // agree; Now with an argument is refused.
    expectAll(
        {
            {"Year(Now()) >= 2024", "-1", nullptr},
            {"DateDiff(\"s\", Now(), Now())", "0", nullptr},
            {"Now() = DateAdd(\"s\", 0, Now())", "-1", nullptr},
            {"Hour(Date()) + Minute(Date())", "0", nullptr},
            {"Date() = DateValue(Now())", "-1", nullptr},
            {"Year(Time())", "1899", nullptr},
            {"DateDiff(\"s\", Date(), Now()) = DateDiff(\"s\", #0:00#, Time())", "-1", nullptr},
            {"Now(1)", nullptr, "with these arguments"},
        },
        file);
}

} // namespace
