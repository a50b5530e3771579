// Access's functions and operators in saved queries of files our own writer
// makes, read through the reader tool: each expression's display text as
// Access gives it, or the query refused where its result is not certain.

#include "access_cases.h"

namespace {

using namespace zarn::testing;

// IIf treats a non-zero number as true and refuses a text condition. Its result keeps the chosen
// part's type, so a comparison comes back as -1. Nz of a Null with no default shows empty, and &
// "!" then shows just the mark. IsNull gives -1 or 0.
TEST_F(AccessFunctionsTest, ChoicesAndNulls) {
    // Switch takes the value after the first true condition, gives Null (shown empty) when none
    // holds, and refuses a Null condition. Choose picks by a 1-based index and gives Null for 0 or
    // past the end. [N] - 5 is 2, so it picks [S] and shows axe. A fractional or Null index is
    // refused.
    expectAll(
        {
            {"IIf([N] > 5, \"big\", \"small\")", "big", nullptr},
            {"IIf([Z] > 5, 1, 2)", "2", nullptr}, // a Null condition takes the False part
            {"IIf([N], \"t\", \"f\")", "t", nullptr},
            {"IIf(0, 1, 2)", "2", nullptr},
            {"IIf([N] > 5, [N] > 6, 0)", "-1", nullptr},
            {"IIf([S], 1, 2)", nullptr, "is no number"},
            {"Nz([Z], 0) + 1", "1", nullptr},
            {"Nz([Y])", "", nullptr},
            {"Nz([Y]) & \"!\"", "!", nullptr},
            {"Nz([N], 0)", "7", nullptr},
            {"IsNull([Z])", "-1", nullptr},
            {"IsNull([N])", "0", nullptr},
            {"IsNull([Y]) And [N] = 7", "-1", nullptr},
            {"Switch([N] < 5, \"low\", [N] < 10, \"mid\", True, \"high\")", "mid", nullptr},
            {"Switch([N] > 100, 1)", "", nullptr},
            {"Switch([Z] > 1, 1, True, 2)", nullptr, "Null condition"},
            {"Choose(2, \"a\", \"b\", \"c\")", "b", nullptr},
            {"Choose(4, \"a\")", "", nullptr},
            {"Choose(0, \"a\")", "", nullptr},
            {"Choose([N] - 5, \"a\", [S])", "axe", nullptr},
            {"Choose(1.5, 1, 2)", nullptr, "not whole"},
            {"Choose([Z], 1, 2)", nullptr, "Null index"},
        },
        file);
}

TEST_F(AccessFunctionsTest, Operators) {
    // ^ binds tighter than unary minus and runs left to right, so -2 ^ 2 is -4 and 2 ^ 3 ^ 2 is 8
    // ^ 2. Xor and Eqv work bit by bit: 5 Xor 3 is 101 against 011, giving 6, and 5 Eqv 3 is the
    // complement of 6, which is -7. Imp gives Null only when its result depends on the Null side.
    // + joins texts, gives Null with a Null, and adds a numeric text to a number.
    expectAll(
        {
            {"[N] Mod 3", "1", nullptr},
            {"12.6 Mod 5", "3", nullptr}, // both sides are rounded first
            {"-7 Mod 3", "-1", nullptr},
            {"2.5 Mod 10", "2", nullptr}, // half to even
            {"3.5 Mod 10", "4", nullptr},
            {"[Z] Mod 2", "", nullptr},
            {"[N] Mod 0", nullptr, "division by zero"},
            {"7 \\ 2", "3", nullptr},
            {"-7 \\ 2", "-3", nullptr},
            {"7.5 \\ 2", "4", nullptr},
            {"6.5 \\ 1", "6", nullptr},
            {"1 + 7 \\ 2 * 2", "2", nullptr}, // * before \ before +
            {"7 Mod 4 \\ 2", "1", nullptr},   // \ before Mod
            {"3000000000 \\ 1", nullptr, "overflow"},
            {"2 ^ 10", "1024", nullptr},
            {"-2 ^ 2", "-4", nullptr},
            {"2 ^ -1", "0.5", nullptr},
            {"2 ^ 3 ^ 2", "64", nullptr},
            {"2 * 3 ^ 2", "18", nullptr},
            {"(-8) ^ (1 / 3)", nullptr, "fractional power"},
            {"0 ^ -1", nullptr, "division by zero"},
            {"5 Xor 3", "6", nullptr},
            {"True Xor False", "-1", nullptr},
            {"True Xor True", "0", nullptr},
            {"[N] > 5 Xor [N] > 6", "0", nullptr},
            {"True Eqv False", "0", nullptr},
            {"5 Eqv 3", "-7", nullptr},
            {"False Imp [Z]", "-1", nullptr},
            {"True Imp [Z]", "", nullptr},
            {"[Z] Imp True", "-1", nullptr},
            {"[Z] Imp False", "", nullptr},
            {"False Imp True", "-1", nullptr},
            {"True Imp False", "0", nullptr},
            {"[Z] Xor True", "", nullptr},
            {"\"a\" + \"b\"", "ab", nullptr},
            {"[S] + [Y]", "", nullptr}, // + gives Null where & does not
            {"[S] & [Y]", "axe", nullptr},
            {"\"5\" + 3", "8", nullptr},
            {"[N] + [D]", "7.5", nullptr},
            {"1 + 2 * 3", "7", nullptr},
            {"[S] + 1", nullptr, "is no number"},
            {"[Found] + 1", nullptr, "date"},
        },
        file);
}

// Texts count in characters: U is "Ünïcødé ß", nine of them in 13 bytes.
TEST_F(AccessFunctionsTest, TextFunctions) {
    // Lengths and positions count characters. Numbers and dates become text first, so Len(12.5) is
    // 4 and Left of [Found] reads 1/31/2024. Left of Null is Null, while a negative or Null length
    // and a Mid start of 0 are refused. InStr ignores case, even for É against é; it gives 1 for
    // an empty search and 0 when nothing is found or the start passes the end. Trims keep inner
    // spaces. Replace without a comparison argument matches by code, so "X" misses "axe". String
    // and Chr refuse codes outside the code page, and UCase refuses U for its ß.
    expectAll(
        {
            {"Left(\"axe\", 2)", "ax", nullptr},
            {"Left([U], 3)", "Ünï", nullptr},
            {"Left([S], 10)", "axe", nullptr},
            {"Left([Y], 2)", "", nullptr},
            {"Left([Y], 2) Is Null", "-1", nullptr},
            {"Left(12345, 2.5)", "12", nullptr}, // the length rounds half to even
            {"Left([S], -1)", nullptr, "negative"},
            {"Left([S], [Z])", nullptr, "Null"},
            {"Left([Found], 4)", "1/31", nullptr}, // the text of a date, as Access shows it
            {"Right([U], 2)", " ß", nullptr},
            {"Right([S], 0)", "", nullptr},
            {"Mid([U], 2, 3)", "nïc", nullptr},
            {"Mid([S], 2)", "xe", nullptr},
            {"Mid([S], 5)", "", nullptr},
            {"Mid([S], 0)", nullptr, "before the first"},
            {"Len([U])", "9", nullptr},
            {"Len([Y])", "", nullptr},
            {"Len(\"\")", "0", nullptr},
            {"Len(12.5)", "4", nullptr},
            {"InStr([S], \"X\")", "2", nullptr}, // ignoring case, as the database compares
            {"InStr(3, \"abcabc\", \"b\")", "5", nullptr},
            {"InStr([S], \"\")", "1", nullptr},
            {"InStr([S], \"q\")", "0", nullptr},
            {"InStr(10, [S], \"a\")", "0", nullptr},
            {"InStr([Y], \"a\")", "", nullptr},
            {"InStr(\"ÉCLAIR\", \"é\")", "1", nullptr},
            {"InStr(\"Two-Hander\", \"h\")", nullptr, "cannot compare"},
            {"UCase([S])", "AXE", nullptr},
            {"UCase(\"éclair ÿ\")", "ÉCLAIR Ÿ", nullptr},
            {"LCase(\"ÀBC Ž\")", "àbc ž", nullptr},
            {"UCase([Y])", "", nullptr},
            {"UCase([U])", nullptr, "case"}, // ß
            {"Trim([W])", "two  words", nullptr},
            {"LTrim([W])", "two  words ", nullptr},
            {"RTrim([W])", "  two  words", nullptr},
            {"Trim([Y])", "", nullptr},
            {"Space(3) & \"|\"", "   |", nullptr},
            {"Space([Z])", nullptr, "Null"},
            {"String(3, \"xyz\")", "xxx", nullptr},
            {"String(2, 65)", "AA", nullptr},
            {"String(2, \"ß\")", "ßß", nullptr},
            {"String(2, [Y])", "", nullptr},
            {"String(2, 200)", nullptr, "code page"},
            {"Replace(\"a-b-c\", \"-\", \"+\")", "a+b+c", nullptr},
            {"Replace([S], \"X\", \"y\")", "axe", nullptr}, // by character codes
            {"Replace([U], \"ï\", \"i\")", "Ünicødé ß", nullptr},
            {"Replace([Y], \"a\", \"b\")", nullptr, "Null"},
            {"StrComp(\"abc\", \"ABC\")", "0", nullptr},
            {"StrComp(\"a\", \"b\")", "-1", nullptr},
            {"StrComp(\"b\", \"A\")", "1", nullptr},
            {"StrComp([Y], \"a\")", "", nullptr},
            {"StrComp(\"abc\", \"ABC\", 0)", "1", nullptr},
            {"StrComp(\"a\", \"b\", 1)", nullptr, "StrComp"},
            {"Asc(\"A\")", "65", nullptr},
            {"Asc(\"é\")", nullptr, "code page"},
            {"Asc(\"\")", nullptr, "empty"},
            {"Chr(65) & Chr(97)", "Aa", nullptr},
            {"Chr(200)", nullptr, "code page"},
        },
        file);
}

// The optional arguments of InStr, Replace and StrComp: a comparison by
// character codes (0) or the database's (2); 1 follows the system's locale
// and is refused. Replace gives its text from the start-th character.
TEST_F(AccessFunctionsTest, ComparisonsStartsAndCounts) {
    // Compare 0 matches by code and 2 ignores case, so "x" is found at 4 and at 2 in "aXbx".
    // Replace cuts its result to begin at the start-th character: "abcabc" from 3 is "cabc", which
    // becomes "caXc", and a start past the end gives "". A count of -1 replaces all and 0 none. A
    // count below -1, or a start above 1 with nothing to replace, is refused.
    expectAll(
        {
            {"InStr(1, \"aXbx\", \"x\", 0)", "4", nullptr},
            {"InStr(1, \"aXbx\", \"x\", 2)", "2", nullptr},
            {"InStr(3, \"Two-Hander\", \"H\", 0)", "5", nullptr},
            {"InStr(1, \"aXbx\", \"x\", 1)", nullptr, "comparison other than"},
            {"InStr(1, [S], \"a\", [Z])", nullptr, "Null comparison"},
            {"InStr(1, [Y], \"a\", 0)", "", nullptr},
            {"Replace(\"abcabc\", \"b\", \"X\", 3)", "caXc", nullptr},
            {"Replace(\"abcabc\", \"b\", \"X\", 1, 1)", "aXcabc", nullptr},
            {"Replace(\"aBcb\", \"b\", \"X\", 1, -1, 0)", "aBcX", nullptr},
            {"Replace(\"ébéb\", \"b\", \"X\", 2, 1)", "Xéb", nullptr}, // by characters
            {"Replace(\"abc\", \"b\", \"X\", 9)", "", nullptr},
            {"Replace(\"abc\", \"b\", \"X\", 1, 0)", "abc", nullptr},
            {"Replace(\"abc\", \"b\", \"X\", 2, 0)", nullptr, "nothing to replace"},
            {"Replace(\"abc\", \"\", \"X\", 2)", nullptr, "nothing to replace"},
            {"Replace(\"abc\", \"b\", \"X\", 0)", nullptr, "before the first"},
            {"Replace(\"abc\", \"b\", \"X\", 1, -2)", nullptr, "below -1"},
            {"Replace(\"abc\", \"b\", \"X\", 1, [Z])", nullptr, "Null"},
            {"Replace(\"abc\", \"b\", \"X\", 1, -1, 2)", nullptr, "database's rules"},
            {"StrComp(\"a\", \"B\", 2)", "-1", nullptr},
            {"StrComp(\"abc\", \"ABC\", 2)", "0", nullptr},
            {"StrComp(\"a\", \"b\", 3)", nullptr, "StrComp"},
        },
        file);
}

// Int rounds down and Fix toward zero, so -2.5 gives -3 and -2. Round and CInt go half to even:
// 2.5 gives 2, 3.5 gives 4, and 0.125 to two places gives 0.12. Values just beside a half, such as
// 2.675 and 1.2345, are refused. CInt's 32767.5 rounds to 32768, past its range, and overflows.
// CLng(0.5) + CLng(1.5) is 0 + 2.
TEST_F(AccessFunctionsTest, NumbersAndConversions) {
    // Str puts a space where a positive sign would go and drops the leading zero, so 0.5 gives "
    // .5" and -0.25 gives "-.25". Val skips spaces, even between digits, and stops where the
    // number can't go on: "  12 34abc" reads 1234 and "1.5.3" reads 1.5. Text with no number reads
    // 0. Exponent and hex forms are refused, and so is Null, by Val, CInt and CDbl alike.
    expectAll(
        {
            {"Int(-2.5)", "-3", nullptr},
            {"Fix(-2.5)", "-2", nullptr},
            {"Int([N])", "7", nullptr},
            {"Int(\"3.7\")", "3", nullptr},
            {"Int([Z])", "", nullptr},
            {"Abs(-[D])", "0.5", nullptr},
            {"Abs([Z])", "", nullptr},
            {"Sgn(-3)", "-1", nullptr},
            {"Sgn(0)", "0", nullptr},
            {"Sgn([Z])", nullptr, "Null"},
            {"Sqr(16)", "4", nullptr},
            {"Sqr(-1)", nullptr, "negative"},
            {"Round(2.5)", "2", nullptr}, // half to even
            {"Round(3.5)", "4", nullptr},
            {"Round(-2.5)", "-2", nullptr},
            {"Round(0.125, 2)", "0.12", nullptr},
            {"Round(0.375, 2)", "0.38", nullptr},
            {"Round(1.2344, 3)", "1.234", nullptr},
            {"Round(1.2346, 3)", "1.235", nullptr},
            {"Round(1.2345, 3)", nullptr, "nearly halfway"},
            {"Round(2.675, 2)", nullptr, "nearly halfway"},
            {"Round([N], 2)", "7", nullptr},
            {"Round([D], -1)", nullptr, "places"},
            {"CInt(2.5)", "2", nullptr},
            {"CInt(3.5)", "4", nullptr},
            {"CInt(-3.5)", "-4", nullptr},
            {"CInt(\"12.5\")", "12", nullptr},
            {"CInt(32767.4)", "32767", nullptr},
            {"CInt(32767.5)", nullptr, "overflow"},
            {"CInt([Z])", nullptr, "Null"},
            {"CInt([S])", nullptr, "no number"},
            {"CLng(2147483647.5)", nullptr, "overflow"},
            {"CLng(-2147483648.4)", "-2147483648", nullptr},
            {"CLng(0.5) + CLng(1.5)", "2", nullptr},
            {"CDbl(\" 1.25 \") * 2", "2.5", nullptr},
            {"CDbl([Y])", nullptr, "Null"},
            {"CBool(5)", "-1", nullptr},
            {"CBool(0)", "0", nullptr},
            {"CBool(\"abc\")", nullptr, "no number"},
            {"CStr(1.5) & \"|\"", "1.5|", nullptr},
            {"CStr([N])", "7", nullptr},
            {"CStr(0.0001)", nullptr, "exponent"},
            {"CStr([Found])", "1/31/2024", nullptr},
            {"CStr(\"2024-01-31\")", nullptr, "date"}, // a text of that shape, not a date
            {"Str(12)", " 12", nullptr},
            {"Str(-1)", "-1", nullptr},
            {"Str(0.5)", " .5", nullptr},
            {"Str(-0.25)", "-.25", nullptr},
            {"Val(\"  12 34abc\")", "1234", nullptr},
            {"Val(\"1.5.3\")", "1.5", nullptr},
            {"Val(\"-3 cats\")", "-3", nullptr},
            {"Val(\"3 dogs\")", nullptr, "form of number"}, // 3D could be an exponent
            {"Val(\"abc\")", "0", nullptr},
            {"Val(\"\")", "0", nullptr},
            {"Val(\"1e3\")", nullptr, "form of number"},
            {"Val(\"&HFF\")", nullptr, "form of number"},
            {"Val([Y])", nullptr, "Null"},
        },
        file);
}

// Found is 2024-01-31 (a Wednesday), At 2023-12-24 18:00 (a Sunday).
TEST_F(AccessFunctionsTest, DateParts) {
    // Weekday counts Sunday as 1, so Wednesday's Found gives 4. A time alone sits on 1899-12-30.
    // Year refuses a serial number and a date written as text. DateSerial rolls extra months and
    // days over. (2024, 14, 0) is February 2025 less a day, 2025-01-31. (2024, 2, 30) passes 29
    // February into 1 March, and month 0 is December of the year before. A two-digit year is
    // refused.
    expectAll(
        {
            {"Year([Found]) & \"/\" & Month([Found]) & \"/\" & Day([Found])", "2024/1/31", nullptr},
            {"Weekday([Found])", "4", nullptr},
            {"Weekday([At])", "1", nullptr},
            {"Hour([At]) & \":\" & Minute([At]) & \":\" & Second([At])", "18:0:0", nullptr},
            {"Hour([Found])", "0", nullptr},
            {"Minute(#1/2/2024 13:05:09#) + Second(#1/2/2024 13:05:09#)", "14", nullptr},
            {"Year(#7:30 PM#) & Month(#7:30 PM#) & Day(#7:30 PM#)", "18991230", nullptr},
            {"Year([Z])", "", nullptr},
            {"Year([S])", nullptr, "no date"},
            {"Year(45322)", nullptr, "no date"},
            {"Year(\"1/31/2024\")", nullptr, "no date"}, // read by the locale in Access
            {"DateSerial(2024, 14, 0)", "2025-01-31", nullptr},
            {"DateSerial(2024, 2, 30)", "2024-03-01", nullptr},
            {"DateSerial(2024, 0, 1)", "2023-12-01", nullptr},
            {"DateSerial(2024, -1, 1)", "2023-11-01", nullptr},
            {"DateSerial(2024, 1, 31) = [Found]", "-1", nullptr},
            {"DateSerial(2000, 3, 0)", "2000-02-29", nullptr},
            {"DateSerial(24, 1, 1)", nullptr, "century"},
            {"DateSerial(2024, [Z], 1)", nullptr, "Null"},
            {"DateSerial(9999, 13, 1)", nullptr, "out of range"},
        },
        file);
}

// CCur keeps four decimals and Currency arithmetic is exact, so CCur(0.1) * 3 - 0.3 gives 0.
// Values too large to keep exactly or to hold are refused, as is Null. CSng shows up to seven
// significant digits: 1/3 gives 0.3333333 and 1234567.8 rounds to 1234568. 16777217 would need an
// exponent and is refused.
TEST_F(AccessFunctionsTest, CurrencySingleDateAndNumberTests) {
    // CDate reads a serial's whole part as days and its fraction as the time of day, so 45322.75
    // is January 31 at 18:00. For a negative serial the fraction still runs forward: -1.25 is
    // 1899-12-29 plus six hours. A serial with whole part 0 shows only its time. A dotted date
    // text is refused. IsNumeric gives 0 for Null and dates but -1 for Yes/No.
    expectAll(
        {
            {"CCur(1.23456)", "1.2346", nullptr},
            {"CCur(-1.23454)", "-1.2345", nullptr},
            {"CCur(\"12.5\") * 3", "37.5", nullptr},
            {"CCur(0.1) + CCur(0.2)", "0.3", nullptr},
            // Scaled by 10,000 in double precision, then half to even: a half
            // only in decimal goes by its double (1.4999999999999998 down,
            // 10000.500000000002 up), a true half to the even neighbour.
            {"CCur(0.00015)", "0.0001", nullptr},
            {"CCur(1.00005)", "1.0001", nullptr},
            {"CCur(0.00025)", "0.0002", nullptr},
            {"CCur(0.00035)", "0.0004", nullptr},
            {"CCur(-0.12345)", "-0.1234", nullptr},
            {"CCur(0.1) * 3 - 0.3", "0", nullptr}, // Currency times a whole number is exact
            {"CCur(900000000000.25)", "900000000000.25", nullptr},
            {"CCur(922337203685477)", nullptr, "kept exactly"},
            {"CCur(10 ^ 19)", nullptr, "overflow"},
            {"CCur([Z])", nullptr, "Null"},
            {"CSng(0.1)", "0.1", nullptr},
            {"CSng(1 / 3)", "0.3333333", nullptr},
            {"CSng(1234567.8)", "1234568", nullptr},
            {"CSng(16777217)", nullptr, "exponent"},
            {"CSng(10 ^ 39)", nullptr, "overflow"},
            {"CSng([Y])", nullptr, "Null"},
            {"CDate(45322)", "2024-01-31", nullptr},
            {"CDate(45322.75) & \"\"", "1/31/2024 6:00:00 PM", nullptr},
            {"CDate(0.5) & \"\"", "12:00:00 PM", nullptr},
            {"CDate(0) & \"\"", "12:00:00 AM", nullptr},
            {"CDate(-1.25)", "1899-12-29 06:00:00", nullptr},
            {"CDate(\"1/31/2024 1:05 PM\")", "2024-01-31 13:05:00", nullptr},
            {"CDate(\"31.01.2024\")", nullptr, "no date in the forms"},
            {"CDate(3000000)", nullptr, "out of range"},
            {"CDate([Z])", nullptr, "Null"},
            {"DateValue(\"1/31/2024 13:05\") & \"\"", "1/31/2024", nullptr},
            {"DateValue([At])", "2023-12-24", nullptr},
            {"IsNumeric(\" 12.5 \")", "-1", nullptr},
            {"IsNumeric(\"abc\")", "0", nullptr},
            {"IsNumeric([Z])", "0", nullptr},
            {"IsNumeric([D])", "-1", nullptr},
            {"IsNumeric([Found])", "0", nullptr},
            {"IsNumeric([Flag])", "-1", nullptr},
            {"IsNumeric(\"12\") & \"\"", "True", nullptr},
            {"IsNumeric(\"1,000\")", nullptr, "not certain"},
        },
        file);
}

// A Yes/No field or a date turns into Access's text where & and the
// functions take it; shown as a field it keeps its own display.
TEST_F(AccessFunctionsTest, YesNoAndDatesAsText) {
    // Shown as a field, [Flag] and [Found] keep their own display. Joined with & or passed to a
    // text function, a Yes/No becomes True or False and a date becomes its Access text. So
    // Len([Flag]) is 4 and Len([At]) is 21, the length of 12/24/2023 6:00:00 PM. In arithmetic
    // Flag is -1, so [Flag] + 1 gives 0. IIf and Nz passing it on keep the word.
    expectAll(
        {
            {"[Flag]", "True", nullptr},
            {"[Flag] & \"\"", "True", nullptr},
            {"\"x\" & [Off]", "xFalse", nullptr},
            {"[T].[Flag] & \"\"", "True", nullptr},
            {"([Flag]) & \"\"", "True", nullptr},
            {"Len([Flag])", "4", nullptr},
            {"UCase([Off])", "FALSE", nullptr},
            {"CStr([Flag])", "True", nullptr},
            {"Str([Flag])", "True", nullptr}, // CStr's word, no space for a sign
            {"Str([Off])", "False", nullptr},
            {"Str(CBool(5))", "True", nullptr},
            {"Str([Flag] + 0)", "-1", nullptr},
            {"Val([Flag])", "0", nullptr}, // Val("True")
            {"CBool(5) & \"\"", "True", nullptr},
            {"Nz([Flag], 0) & \"\"", "True", nullptr},
            {"[Flag] + 1", "0", nullptr},
            {"[Flag] = True", "-1", nullptr},
            {"IIf([Flag], \"y\", \"n\")", "y", nullptr},
            {"IIf([N] > 5, [Flag], 0) & \"\"", "True", nullptr},
            {"IIf([N] > 5, [Found], 0) & \"\"", "1/31/2024", nullptr},
            {"[Found]", "2024-01-31", nullptr},
            {"[Found] & \"\"", "1/31/2024", nullptr},
            {"[At] & \"\"", "12/24/2023 6:00:00 PM", nullptr},
            {"T.At & \"|\"", "12/24/2023 6:00:00 PM|", nullptr},
            {"Len([At])", "21", nullptr},
            {"#1/2/2003 4:05:06 PM# & \"\"", "1/2/2003 4:05:06 PM", nullptr},
            {"#7:30 PM# & \"\"", "7:30:00 PM", nullptr},
            {"DateSerial(2024, 1, 31) & \"\"", "1/31/2024", nullptr},
            {"[Found] > #1/1/2024#", "-1", nullptr},
        },
        file);
}

} // namespace
