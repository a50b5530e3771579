#include "data/access_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace zarn::data;

namespace {

TEST(AccessCompare, IgnoresCaseAndSortsAccentsBesideTheirLetters) {
    const struct {
        const char* a;
        const char* b;
        int order; // sign of the comparison
    } cases[] = {
        {"abc", "ABC", 0},
        {"Axe", "axe", 0},
        {"a", "b", -1},
        {"B", "a", 1},
        {"e", "é", -1},
        {"é", "É", 0},
        {"é", "f", -1},
        {"éa", "eb", -1},
        {"Zweihänder", "zweihander", 1},
        {"Ärmel", "Armel", 1},
        {"Ärmel", "Arn", -1},
        {"straße", "strasse", 1},
        {"straße", "strasst", -1},
        {"Æther", "aether", 1},
        {"Œuvre", "oeuvres", -1},
        {"Łuk", "Luk", 1},
        {"Łuk", "Lul", -1},
        {"", "a", -1},
        {"a", "", 1},
        {"", "", 0},
        {"9", "a", -1},
        {"Sword 2", "sword 10", 1},
        {"-axe", "axe", -1},
        {"ab", "abc", -1},
    };
    for (const auto& c : cases) {
        const int got = accessCompare(c.a, c.b);
        EXPECT_EQ((got > 0) - (got < 0), c.order) << c.a << " vs " << c.b;
        const int back = accessCompare(c.b, c.a);
        EXPECT_EQ((back > 0) - (back < 0), -c.order) << c.b << " vs " << c.a;
    }
}

TEST(AccessCompare, SortsAListAsAccessDoes) {
    std::vector<std::string> names = {"zebra", "Éclair", "apple",  "Eclair",
                                      "éclat", "Banana", "eclair", "Zèbre"};
    std::stable_sort(names.begin(), names.end(),
                     [](const auto& a, const auto& b) { return accessCompare(a, b) < 0; });
    const std::vector<std::string> expected = {"apple",  "Banana", "Eclair", "eclair",
                                               "Éclair", "éclat",  "zebra",  "Zèbre"};
    EXPECT_EQ(names, expected);
}

// Plain ASCII texts take a shortcut; a leading accented letter, equal on both
// sides, forces the full comparison, which must agree with it.
TEST(AccessCompare, TheAsciiShortcutAgreesWithTheFullOrder) {
    std::mt19937 rng(4711);
    const std::string alphabet = " -#!09aAbBzZ_~";
    auto text = [&] {
        std::string s(rng() % 5, ' ');
        for (auto& c : s)
            c = alphabet[rng() % alphabet.size()];
        return s;
    };
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (int k = 0; k < 5000; ++k) {
        const std::string a = text(), b = text();
        EXPECT_EQ(sign(accessCompare(a, b)), sign(accessCompare("é" + a, "é" + b)))
            << '"' << a << "\" vs \"" << b << '"';
    }
}

TEST(AccessCompare, MalformedUtf8StillHasAnOrder) {
    const std::string bad = "a\xC3";
    EXPECT_EQ(accessCompare(bad, bad), 0);
    EXPECT_NE(accessCompare(bad, "a"), 0);
}

TEST(AccessLike, MatchesAccessWildcards) {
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
    };
    for (const auto& c : cases)
        EXPECT_EQ(accessLike(c.text, c.pattern), c.match) << c.text << " Like " << c.pattern;
}

TEST(DisplayText, NumbersArePlainDecimalsWithAPoint) {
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
    EXPECT_EQ(displayDouble(std::numeric_limits<double>::infinity()), "");
    EXPECT_EQ(displayDouble(std::numeric_limits<double>::quiet_NaN()), "");

    EXPECT_EQ(displaySingle(0.15f), "0.15");
    EXPECT_EQ(displaySingle(3.4f), "3.4");
    EXPECT_EQ(displaySingle(1e-5f), "0.00001");
    EXPECT_EQ(displaySingle(16777216.0f), "16777216");
    EXPECT_EQ(displaySingle(-0.1f), "-0.1");

    EXPECT_EQ(displayInteger(-32768), "-32768");
    EXPECT_EQ(displayCurrency(12345000), "1234.5");
    EXPECT_EQ(displayCurrency(-1), "-0.0001");
    EXPECT_EQ(displayCurrency(70000), "7");
    EXPECT_EQ(displayCurrency(std::numeric_limits<std::int64_t>::min()), "-922337203685477.5808");
}

TEST(DisplayText, DatesAreIsoWhateverTheLocale) {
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
