/*
 * Checks three of the reader's text rules against fixed tables: `accessLike` for Access Like
 * patterns, the display functions that turn numbers into text, and `displayDate` for dates. Each
 * table row pairs an input with its expected result, and a failure prints the input.
 */
#include "reader/values/date_text.h"
#include "reader/values/like.h"
#include "reader/values/number_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace zarn::reader;

namespace {

TEST(AccessLike, MatchesAccessWildcards) {
    // `*` matches any run and `?` one character, `#` one digit and `[...]` a set, with ranges and
    // `!` for negation. Case is ignored but accents are not, so "É" matches "é" while "é" does not
    // match "e". A `[` left unclosed matches nothing.
    const struct {
        const char* text;
        const char* pattern;
        bool match;
    } cases[] = {
        {"dd1", "d*#", true},
        {"ddd", "d*#", false},
        {"D1", "d*#", true},
        {"d", "d*", true},
        {"xd1", "d*#", false},
        {"abc", "a?c", true},
        {"ac", "a?c", false},
        {"abc", "A*", true},
        {"abc", "*C", true},
        {"a*c", "a[*]c", true},
        {"abc", "a[*]c", false},
        {"b", "[a-c]", true},
        {"B", "[a-c]", true},
        {"d", "[a-c]", false},
        {"d", "[!a-c]", true},
        {"a", "[!a-c]", false},
        {"é", "e", false},
        {"É", "é", true},
        {"a1b", "a#b", true},
        {"aXb", "a#b", false},
        {"", "*", true},
        {"", "?", false},
        {"Longsword", "*sword", true},
        {"a[b", "a[b", false},
        {"ab", "**b", true},
        {"abc", "abc", true},
        {"abcd", "abc", false},
        // A star gives back characters when what follows it fails later on.
        {"abcbcd", "a*bcd", true},
        {"aXbXc", "*b*c", true},
        {"aXbXd", "*b*c", false},
        {"mississippi", "m*iss*ppi", true},
        {"mississippi", "m*iss*ippix", false},
        {"ab1", "*?#", true},
        {"a[b", "*[[]b", true},
        {"xy", "*[!y]", false},
        {"anything", "*[", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(accessLike(c.text, c.pattern), c.match) << c.text << " Like " << c.pattern;

    // Many stars over a long text that almost fits: each star is tried in
    // turn, not every way of sharing the text among them.
    const std::string letters(80, 'a');
    // The last pattern character is `b`, which 80 a's lack, so this is false; with the `b`
    // appended, the next line holds.
    EXPECT_FALSE(accessLike(letters, "*a*a*a*a*a*b"));
    EXPECT_TRUE(accessLike(letters + "b", "*a*a*a*a*a*b"));
    // Ten stars over 5000 characters: trying every way to split the text among them would not end
    // in reasonable time, so this also checks the one-star-at-a-time retry.
    EXPECT_FALSE(accessLike(std::string(5000, 'a'), "*a*a*a*a*a*a*a*a*a*a*b"));
}

TEST(DisplayText, NumbersArePlainDecimalsWithAPoint) {
    // Doubles print plainly up to 15 significant digits, so 0.1 + 0.2 shows as 0.3 and 2/3 as
    // 0.666666666666667. 1e20 still prints in full, while 1.5e300 and -2.5e-30 switch to E
    // notation.
    const struct {
        double value;
        const char* text;
    } doubles[] = {
        {0, "0"},
        {-0.0, "0"},
        {21, "21"},
        {2.8, "2.8"},
        {-3.5, "-3.5"},
        {0.1 + 0.2, "0.3"},
        {2.0 / 3.0, "0.666666666666667"},
        {1e-5, "0.00001"},
        {1234567890123.5, "1234567890123.5"},
        {1e20, "100000000000000000000"},
        {1.5e300, "1.5E+300"},
        {-2.5e-30, "-2.5E-30"},
    };
    for (const auto& c : doubles)
        EXPECT_EQ(displayDouble(c.value), c.text) << c.text;
    // Values that are not finite print as empty text.
    EXPECT_EQ(displayDouble(std::numeric_limits<double>::infinity()), "");
    EXPECT_EQ(displayDouble(std::numeric_limits<double>::quiet_NaN()), "");

    // A single prints with a single's precision: 0.15f shows as 0.15, not the longer decimal of
    // its exact value.
    EXPECT_EQ(displaySingle(0.15f), "0.15");
    EXPECT_EQ(displaySingle(3.4f), "3.4");
    EXPECT_EQ(displaySingle(1e-5f), "0.00001");
    EXPECT_EQ(displaySingle(16777216.0f), "16777216");
    EXPECT_EQ(displaySingle(-0.1f), "-0.1");

    EXPECT_EQ(displayInteger(-32768), "-32768");
    // Currency counts ten-thousandths, so 12345000 becomes 1234.5 and 70000 becomes 7, with
    // trailing zeros dropped.
    EXPECT_EQ(displayCurrency(12345000), "1234.5");
    EXPECT_EQ(displayCurrency(-1), "-0.0001");
    EXPECT_EQ(displayCurrency(70000), "7");
    EXPECT_EQ(displayCurrency(std::numeric_limits<std::int64_t>::min()), "-922337203685477.5808");
}

TEST(DisplayText, DatesAreIsoWhateverTheLocale) {
    // The value is days since 1899-12-30, and its fraction is the time of day. Day 0 shows only
    // the time, so 0.25 gives 06:00:00. The fraction of a negative value counts forward, so -1.25
    // gives 1899-12-29 06:00:00. Days out of range give empty text.
    const struct {
        double days;
        const char* text;
    } cases[] = {
        {0, "1899-12-30"},
        {1, "1899-12-31"},
        {45322, "2024-01-31"},
        {45322.5, "2024-01-31 12:00:00"},
        {45322.75, "2024-01-31 18:00:00"},
        {0.25, "06:00:00"},
        {-1.25, "1899-12-29 06:00:00"},
        {2958465, "9999-12-31"},
        {59, "1900-02-27"},
        {61, "1900-03-01"},
        {45322.99999999, "2024-02-01"}, // rounds to the next midnight
        {3e6, ""},
        {-7e5, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(displayDate(c.days), c.text) << c.days;
}

} // namespace
