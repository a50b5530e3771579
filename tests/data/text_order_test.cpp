#include "data/text_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace zarn::data;

namespace {

int sign(int v) {
    return (v > 0) - (v < 0);
}

// The rule as pairs of texts: which comes first in each order (-1: the
// first text, 0: equal, 1: the second).
TEST(TextOrder, PairsAsEachOrderRanksThem) {
    const struct {
        const char* a;
        const char* b;
        int legacy, jet3;
    } cases[] = {
        {"coop", "co-op", -1, 1},
        {"Oakley", "O'Brien", -1, 1},
        {"Anna\u2013Abe", "Annab", -1, -1}, // en dash
        {"a,b", "a+b", -1, 1},
        {"\u00A35", "10", -1, -1}, // a symbol before the digits
        {"x\u00B2", "x3", -1, -1}, // a superscript digit is a digit
        {"x\u00B2", "x2", 1, 1},   // after the plain one
        {"Cot\u00E9", "Cot\u00E8", -1, 1},
        {"S\u00E4", "S\u00E3", -1, -1},
        {"\u00D8st", "Pan", -1, 1},
        {"\u00DE\u00F3r", "Ulf", -1, 1},
        {"Aeble", "\u00C6ble", 0, 0},
        {"abc", "ABC", 0, 0},
        {"abc", "abc ", 0, 0},
        {"stra\u00DFe", "STRASSE", 0, 0},
        // Set aside by position: the apostrophe before the hyphen.
        {"o'a", "o-a", -1, -1},
        {"co-op", "coo-p", -1, -1},
        {"Hero's Blade", "Heroes Blade", 1, -1},
        {"Two-Hander", "Twohanded", 1, -1},
        {"Bottom-Dollar Markets", "B's Beverages", -1, 1},
        {"a\tb", "ab", 1, -1}, // a control character is set aside, or is a symbol
        {"a b", "ab", -1, -1}, // a space is a symbol in both
        {"a~", "a=", -1, 1},
        {"e", "\u00E9", -1, -1},
        {"\u00E9a", "eb", -1, -1},
        {"Zweih\u00E4nder", "zweihander", 1, 1},
        {"\u0141uk", "Lul", -1, -1}, // Ł is an L
        {"Sword 2", "sword 10", 1, 1},
        {"9", "a", -1, -1},
        {"", "a", -1, -1},
        {"", "", 0, 0},
        {"ab", "abc", -1, -1},
        {"\u03B1", "z", 1, 1}, // other scripts after the Latin letters
        {"\u0391", "\u03B1", 0, 0},
    };
    for (const auto& c : cases) {
        for (const auto& [order, want] : {std::pair{TextOrder::GeneralLegacy, c.legacy},
                                          std::pair{TextOrder::Jet3General, c.jet3}}) {
            const char* name = order == TextOrder::GeneralLegacy ? "legacy" : "Jet 3";
            EXPECT_EQ(sign(compareTexts(c.a, c.b, order)), want)
                << name << ": " << c.a << " / " << c.b;
            EXPECT_EQ(sign(compareTexts(c.b, c.a, order)), -want)
                << name << ": " << c.b << " / " << c.a;
        }
    }
}

TEST(TextOrder, SortsAListAsAccessDoes) {
    std::vector<std::string> names = {"zebra",      "Éclair",       "apple",  "Eclair",
                                      "éclat",      "Banana",       "eclair", "Zèbre",
                                      "Two-Hander", "Hero's Blade", "Heroic"};
    std::stable_sort(names.begin(), names.end(), [](const auto& a, const auto& b) {
        return compareTexts(a, b, TextOrder::GeneralLegacy) < 0;
    });
    const std::vector<std::string> expected = {"apple",      "Banana", "Eclair", "eclair",
                                               "Éclair",     "éclat",  "Heroic", "Hero's Blade",
                                               "Two-Hander", "zebra",  "Zèbre"};
    EXPECT_EQ(names, expected);
}

// A prefix that is equal on both sides changes nothing.
TEST(TextOrder, AnEqualPrefixKeepsTheOrder) {
    std::mt19937 rng(4711);
    const std::string alphabet = " -'#!+=09aAbBzZ_~";
    auto text = [&] {
        std::string s(rng() % 5, ' ');
        for (auto& c : s)
            c = alphabet[rng() % alphabet.size()];
        return s;
    };
    for (TextOrder order : {TextOrder::GeneralLegacy, TextOrder::Jet3General})
        for (int k = 0; k < 3000; ++k) {
            const std::string a = text() + "x", b = text() + "x";
            EXPECT_EQ(sign(compareTexts(a, b, order)),
                      sign(compareTexts("é-" + a, "é-" + b, order)))
                << '"' << a << "\" vs \"" << b << '"';
        }
}

TEST(TextOrder, MalformedUtf8StillHasAnOrder) {
    const std::string bad = "a\xC3";
    EXPECT_EQ(compareTexts(bad, bad, TextOrder::GeneralLegacy), 0);
    EXPECT_NE(compareTexts(bad, "a", TextOrder::GeneralLegacy), 0);
    EXPECT_NE(compareTexts(bad, "a\xC4", TextOrder::Jet3General), 0);
}

TEST(TextOrder, TheDatabaseHeaderNamesTheOrder) {
    EXPECT_EQ(textOrderOf(0, 1033, 0).order, TextOrder::Jet3General);
    EXPECT_EQ(textOrderOf(1, 1033, 0).order, TextOrder::GeneralLegacy);
    EXPECT_EQ(textOrderOf(2, 1033, 0).order, TextOrder::GeneralLegacy);
    EXPECT_EQ(textOrderOf(3, 1033, 1).order, std::nullopt); // Access 2010's new General
    EXPECT_EQ(textOrderOf(3, 1033, 1).name, "General");
    EXPECT_EQ(textOrderOf(1, 1053, 0).order, std::nullopt);
    EXPECT_EQ(textOrderOf(1, 1053, 0).name, "Swedish/Finnish");
    EXPECT_EQ(textOrderOf(0, 4242, 0).name, "number 4242");
}

} // namespace
