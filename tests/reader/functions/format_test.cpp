// Access's Format in saved queries, in the English (United States) settings:
// the named formats, the common custom ones, and a format not read here
// refused by name. Found is 2024-01-31 (a Wednesday), At 2023-12-24 18:00.

#include "access_cases.h"

namespace {

using namespace zarn::testing;

// Each named format is checked against the fixture's rows. Currency rounds to two places and puts
// a negative in parentheses. Fixed keeps two decimals, a leading zero and no grouping, while
// Standard groups. Format names match in any case, as "fixed" shows. Yes/No, True/False and On/Off
// give the false word only for zero, so 5 shows Yes.
TEST_F(AccessFunctionsTest, FormatNamedFormats) {
    // Each row is an expression and the display text expected, or else a null text and a phrase
    // the refusal must carry. The text "12.5" is read as a number, but [S] is refused. The serial
    // 45322 formats as the same Short Date as [Found]. With no format argument a value shows the
    // text & would give it. Null under Fixed shows as empty.
    expectAll(
        {
            {"Format(1234.567, \"Currency\")", "$1,234.57", nullptr},
            {"Format(-1234.567, \"Currency\")", "($1,234.57)", nullptr},
            {"Format(1234.567, \"Fixed\")", "1234.57", nullptr},
            {"Format(0.5, \"Fixed\")", "0.50", nullptr},
            {"Format(-0.5, \"fixed\")", "-0.50", nullptr},
            {"Format(1234567.891, \"Standard\")", "1,234,567.89", nullptr},
            {"Format(0.1234, \"Percent\")", "12.34%", nullptr},
            {"Format(1234.5, \"Scientific\")", "1.23E+03", nullptr},
            {"Format(0.000123, \"Scientific\")", "1.23E-04", nullptr},
            {"Format(1234.5, \"General Number\")", "1234.5", nullptr},
            {"Format(0, \"Yes/No\")", "No", nullptr},
            {"Format(5, \"Yes/No\")", "Yes", nullptr},
            {"Format([Flag], \"True/False\")", "True", nullptr},
            {"Format([Off], \"On/Off\")", "Off", nullptr},
            {"Format(\"12.5\", \"Fixed\")", "12.50", nullptr},
            {"Format([S], \"Fixed\")", nullptr, "no number"},
            {"Format([Found], \"Long Date\")", "Wednesday, January 31, 2024", nullptr},
            {"Format([Found], \"Medium Date\")", "31-Jan-24", nullptr},
            {"Format([Found], \"Short Date\")", "1/31/2024", nullptr},
            {"Format([At], \"Long Time\")", "6:00:00 PM", nullptr},
            {"Format([At], \"Medium Time\")", "06:00 PM", nullptr},
            {"Format([At], \"Short Time\")", "18:00", nullptr},
            {"Format([At], \"General Date\")", "12/24/2023 6:00:00 PM", nullptr},
            {"Format(45322, \"Short Date\")", "1/31/2024", nullptr},
            {"Format([S], \"Short Date\")", nullptr, "no date"},
            {"Format([N])", "7", nullptr},
            {"Format([Found])", "1/31/2024", nullptr},
            {"Format([Flag])", "True", nullptr},
            {"Format([S])", "axe", nullptr},
            {"Format(0.001)", nullptr, "exponent"},
            {"Format([Z], \"Fixed\")", "", nullptr},
        },
        file);
}

// A 0 always shows a digit and a # only a significant one, so 5 under "000" is 005 and 0.5 under
// "#.##" is ".5". Rounding to the shown places goes half away from zero, so 0.125 becomes 0.13,
// while 2.675 is refused. Under "0.0E+00", 99999 rounds its mantissa 9.9999 to 10.0, which carries
// into the exponent and gives 1.0E+05.
TEST_F(AccessFunctionsTest, FormatCustomNumbers) {
    // Sections split on ';' run positive, negative, zero. Under "0;(0)", -5 drops its sign for the
    // parentheses, and 0 takes a literal zero section. An empty negative or first section is
    // refused, as are five sections and an unknown character such as 'x'. So is -0.001, which
    // rounds to zero under "0.00".
    expectAll(
        {
            {"Format(5, \"000\")", "005", nullptr},
            {"Format(1234567.891, \"#,##0.00\")", "1,234,567.89", nullptr},
            {"Format(12, \"#,##0\")", "12", nullptr},
            {"Format(0.5, \"#.##\")", ".5", nullptr},
            {"Format(0.5, \"0.##\")", "0.5", nullptr},
            {"Format(2.5, \"0\")", "3", nullptr}, // half away from zero, unlike CInt
            {"Format(-2.5, \"0\")", "-3", nullptr},
            {"Format(0.125, \"0.00\")", "0.13", nullptr},
            {"Format(2.675, \"0.00\")", nullptr, "nearly halfway"},
            {"Format(0.256, \"0%\")", "26%", nullptr},
            {"Format(-5, \"0;(0)\")", "(5)", nullptr},
            {"Format(0, \"0;(0);\\Z\\e\\r\\o\")", "Zero", nullptr},
            {"Format(5551234567, \"(000) 000-0000\")", "(555) 123-4567", nullptr},
            {"Format(12345, \"0.0E+00\")", "1.2E+04", nullptr},
            {"Format(0.00012, \"0.0E-0\")", "1.2E-4", nullptr},
            {"Format(99999, \"0.0E+00\")", "1.0E+05", nullptr},
            {"Format(5, \"0 \"\"pts\"\"\")", "5 pts", nullptr},
            {"Format(-0.001, \"0.00\")", nullptr, "rounds to zero"},
            {"Format(1, \"0;;\")", "1", nullptr},
            {"Format(0, \"0.0;(0);\")", "0.0", nullptr}, // an empty zero section: the first
            {"Format(0, \"$#,##0;;\\Z\\e\\r\\o\")", "Zero", nullptr},
            {"Format(-1, \"0;;\\Z\")", nullptr, "empty section"},
            {"Format(1, \";0\")", nullptr, "empty section"},
            {"Format(1, \"0;0;0;0;0\")", nullptr, "four sections"},
            {"Format(1, \"0.0x\")", nullptr, "'x'"},
        },
        file);
}

// A ',' right before the decimal point (or where it would be) divides by a
// thousand; elsewhere among the digits it groups them. Commas after the
// decimal point are not read.
TEST_F(AccessFunctionsTest, FormatScalesByThousands) {
    // 1234567 under "#,##0," is 1234.567 and shows 1,235. Two commas divide by a million, so
    // 499999 becomes 0.499999 and shows 0. Under "0,", 1500 is 1.5 and rounds half away to 2.
    // Refused: a comma after the point, a leading comma, a comma before '%', and -400, which
    // scales to -0.4 and would show as zero.
    expectAll(
        {
            {"Format(1234567, \"#,##0,\")", "1,235", nullptr},
            {"Format(-1234567, \"#,##0,\")", "-1,235", nullptr},
            {"Format(100000000, \"##0,,\")", "100", nullptr},
            {"Format(499999, \"##0,,\")", "0", nullptr},
            {"Format(1234567, \"0,.00\")", "1234.57", nullptr},
            {"Format(1234567, \"#,##0,,.0\")", "1.2", nullptr},
            {"Format(1500, \"0,\")", "2", nullptr},
            {"Format(1234567, \"#,##0, \"\"K\"\"\")", "1,235 K", nullptr},
            {"Format(1234567, \"0.0,,\")", nullptr, "after the decimal point"},
            {"Format(1234, \",0\")", nullptr, "away from the digits"},
            {"Format(1234, \"0,%\")", nullptr, "scales"},
            {"Format(-400, \"0,\")", nullptr, "rounds to zero"},
        },
        file);
}

// Null shows a number format's fourth section, or a text format's second
// (which the zero-length text shows too); without one it stays Null.
TEST_F(AccessFunctionsTest, FormatSectionsForNull) {
    // The format text carries its own closing quote and parenthesis, so each string below only
    // opens the call. Its sections run positive, negative, zero and Null.
    const char* const fourSections = "\"0;(0);\\Z\\e\\r\\o;\\N\\o\\n\\e\")";
    const std::string withNull = std::string("Format([Z], ") + fourSections;
    const std::string withFive = std::string("Format(5, ") + fourSections;
    const std::string withZero = std::string("Format(0, ") + fourSections;
    const std::string withMinus = std::string("Format(-5, ") + fourSections;
    // Only Null takes the fourth section, while 5, 0 and -5 go to the first three. Under a text
    // format the second section serves both Null and the zero-length text; "ab" takes the first
    // and is padded to three. A Null section with more than literal text is refused, as is an
    // empty one and a third text section.
    expectAll(
        {
            {withNull.c_str(), "None", nullptr},
            {withFive.c_str(), "5", nullptr},
            {withZero.c_str(), "Zero", nullptr},
            {withMinus.c_str(), "(5)", nullptr},
            {"Format([Z], \"0;0;0;\"\"n/a\"\"\") & \"|\"", "n/a|", nullptr},
            {"IsNull(Format([Z], \"0.00\"))", "-1", nullptr},
            {"Format([Z], \"0;0;0;0\")", nullptr, "more than literal text"},
            {"Format([Z], \"0;0;0;\")", nullptr, "empty section"},
            {"Format([Z], \"@;\\N\\o\\n\\e\")", "None", nullptr},
            {"Format(\"\", \"@;\\N\\o\\n\\e\")", "None", nullptr},
            {"Format(\"ab\", \"@@@;\\N\\o\\n\\e\")", " ab", nullptr},
            {"Format([Z], \"@;@\")", nullptr, "more than literal text"},
            {"Format(\"ab\", \"@;x;y\")", nullptr, "two sections"},
            {"IsNull(Format([Z], \">\"))", "-1", nullptr},
        },
        file);
}

// An m right after h reads minutes. The letters q and y give 1 and 31 for January 31. ddddd,
// dddddd and ttttt match the Short Date, Long Date and Long Time named formats. c drops whichever
// part is zero, so a bare date shows no time and #7:05 AM# shows no date.
TEST_F(AccessFunctionsTest, FormatCustomDatesAndTexts) {
    // Each @ takes a character, filling from the right and padding with spaces on the left, so
    // "abc" under five gets two spaces. Characters beyond the placeholders stay, and & adds no
    // padding. U has nine characters, so eleven @ give two spaces. > and < change case, but é
    // under > is refused.
    expectAll(
        {
            {"Format([Found], \"yyyy-mm-dd\")", "2024-01-31", nullptr},
            {"Format([Found], \"dddd d mmmm yyyy\")", "Wednesday 31 January 2024", nullptr},
            {"Format([Found], \"ddd, mmm d\")", "Wed, Jan 31", nullptr},
            {"Format([Found], \"mm/dd/yy\")", "01/31/24", nullptr},
            {"Format([At], \"h:mm AM/PM\")", "6:00 PM", nullptr}, // m after h: minutes
            {"Format([At], \"hh:nn:ss\")", "18:00:00", nullptr},
            {"Format([At], \"h:nn a/p\")", "6:00 p", nullptr},
            {"Format([Found], \"q\")", "1", nullptr},
            {"Format([Found], \"y\")", "31", nullptr},
            {"Format([Found], \"\"\"Q\"\"q yyyy\")", "Q1 2024", nullptr},
            {"Format([Found], \"ddddd\")", "1/31/2024", nullptr},
            {"Format([Found], \"dddddd\")", "Wednesday, January 31, 2024", nullptr},
            {"Format([At], \"ttttt\")", "6:00:00 PM", nullptr},
            {"Format([At], \"c\")", "12/24/2023 6:00:00 PM", nullptr},
            {"Format([Found], \"c\")", "1/31/2024", nullptr},
            {"Format(#7:05 AM#, \"c\")", "7:05:00 AM", nullptr},
            {"Format([Found], \"ddddddd\")", nullptr, "ddddddd"},
            {"Format([At], \"tt\")", nullptr, "tt"},
            {"Format(\"abc\", \">\")", "ABC", nullptr},
            {"Format(\"ABC\", \"<\")", "abc", nullptr},
            {"Format(\"abc\", \"@@@@@\")", "  abc", nullptr},
            {"Format(\"abcdef\", \"@@@\")", "abcdef", nullptr},
            {"Format(\"5551234\", \"@@@-@@@@\")", "555-1234", nullptr},
            {"Format(\"ab\", \"&&&&\")", "ab", nullptr},
            {"Format([U], \"@@@@@@@@@@@\")", "  Ünïcødé ß", nullptr}, // by characters
            {"Format(\"Éclair\", \"@@@-@@@\")", "Écl-air", nullptr},
            {"Format(\"\", \"@@\")", "  ", nullptr},
            {"Format(\"é\", \">\")", nullptr, "case"},
        },
        file);
}

} // namespace
