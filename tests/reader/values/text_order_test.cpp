#include "boundary/jet_file_check.h"
#include "reader/reader_runs.h"
#include "reader/values/text_order.h"

#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

using namespace zarn::data;
using namespace zarn::reader;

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

// Plain texts take a shortcut past their common start; it must agree with
// comparing the whole keys.
TEST(TextOrder, TheShortcutAgreesWithTheKeys) {
    std::mt19937 rng(815);
    const std::string alphabet = " -'\t#!+=~09aAbBzZ_";
    auto text = [&] {
        std::string s(rng() % 6, ' ');
        for (auto& c : s)
            c = alphabet[rng() % alphabet.size()];
        return s;
    };
    std::string keyA, keyB;
    for (TextOrder order : {TextOrder::GeneralLegacy, TextOrder::Jet3General})
        for (int k = 0; k < 5000; ++k) {
            const std::string a = text(), b = text();
            textSortKey(a, order, keyA);
            textSortKey(b, order, keyB);
            EXPECT_EQ(sign(compareTexts(a, b, order)), sign(keyA.compare(keyB)))
                << '"' << a << "\" vs \"" << b << '"';
        }
}

// Texts that share a beginning are compared from where they part (backing
// up to the start of a character), and a sort first compares packed key
// prefixes: both must agree with the whole keys, accents, letters of two
// bytes, characters set aside and broken UTF-8 included. Long shared starts
// take the prefix to its last code and past it.
TEST(TextOrder, TheCommonStartAndTheKeyPrefixAgreeWithTheKeys) {
    std::mt19937 rng(4711);
    const std::vector<std::string> pieces = {
        "Moon Claw ", "Mírë ", "a", "A",    "e",    "é", "è",      "É",
        "ø",          "o",     "æ", "ss",   "ß",    "'", "-",      " ",
        "1",          "2",     "Z", "\xC3", "\xA9", "þ", "\u2013", "\t",
        "~",          "Ж",     "(", ")",    ".",    "#", "_",      "Hëlga's Greatsword "};
    auto text = [&] {
        std::string s;
        for (std::size_t n = rng() % 9; n > 0; --n)
            s += pieces[rng() % pieces.size()];
        return s;
    };
    // Short texts, trailing spaces and set-aside characters near the start.
    const std::vector<std::string> fixed = {"",          "Axe",     "Axe   ",   "Sword  ",
                                            "Swords",    "Sword's", "ab-cdefg", "\tabcdefg",
                                            "Élan Pike", "Dagger~+"};
    std::string keyA, keyB;
    int decided = 0;
    for (TextOrder order : {TextOrder::GeneralLegacy, TextOrder::Jet3General})
        for (int k = 0; k < 6000; ++k) {
            std::string a = k < int(fixed.size()) ? fixed[k] : text();
            std::string b = k % 2 ? a + text() : text();
            if (k % 3 == 0 && !a.empty()) b = a.substr(0, a.size() - 1) + text();
            textSortKey(a, order, keyA);
            textSortKey(b, order, keyB);
            EXPECT_EQ(sign(compareTexts(a, b, order)), sign(keyA.compare(keyB)))
                << '"' << a << "\" vs \"" << b << '"';
            const SortPrefix pa = textSortPrefix(a, order), pb = textSortPrefix(b, order);
            if (pa == pb) continue;
            ++decided;
            EXPECT_EQ(pa < pb ? -1 : 1, sign(keyA.compare(keyB)))
                << '"' << a << "\" vs \"" << b << '"';
        }
    EXPECT_GT(decided, 6000); // most pairs part within the prefix
}

// Where the packed prefix decides and where it leaves the texts to be
// compared: -1 or 1 when it orders the pair, 0 when the prefixes tie.
TEST(TextOrder, ThePackedPrefixDecidesWithinItsSpan) {
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyz0"; // 27 characters, all with codes
    const struct {
        std::string a, b;
        int legacy, jet3;
    } cases[] = {
        {"Ash Sword 1", "Ash Sword 2", -1, -1},
        {"Moon Claw 16369", "Moon Claw 16370", -1, -1},
        {"Moon Claw", "Moon Claw 1", -1, -1},   // the first level ends first
        {"MOON claw", "moon Claw", 0, 0},       // case never counts
        {"Brûlé's Fang", "Brules Fang", 0, -1}, // accents (and a set-aside apostrophe) come later
        {"Brûlé's Fang", "Brulf", -1, -1},      // the letters part first
        {"Axe   ", "Axe", 0, 0},                // trailing spaces
        {alphabet.substr(0, 26) + "1", alphabet, 1, 1}, // the last code differs
        {alphabet + "1", alphabet + "2", 0, 0},         // past the prefix
        {"a~b", "a~c", 0, 0},                           // no code of its own: the prefix stops
        {"a~", "a}", 0, 0},                             // both in one gap
        {"a\"", "a#", -1, -1},                          // gaps order as their weights
        {"a~", "a/", 1, 1},
        {"aøb", "az", -1, 1},  // Jet 3: ø after z
        {"aøb", "aøc", -1, 0}, // Jet 3: ø has no code of its own
        {"ЖЖЖ a", "ЖЖЖ b", 0, 0},
        {"a\xC3", "a\xC4", 0, 0}, // broken UTF-8 has no code of its own
        {"Elf's", "Elf-s", 0, -1},
        {"Elf (2)", "Elf 2", -1, -1},
    };
    for (const auto& c : cases)
        for (TextOrder order : {TextOrder::GeneralLegacy, TextOrder::Jet3General}) {
            const int want = order == TextOrder::GeneralLegacy ? c.legacy : c.jet3;
            const SortPrefix pa = textSortPrefix(c.a, order), pb = textSortPrefix(c.b, order);
            const int got = pa == pb ? 0 : pa < pb ? -1 : 1;
            EXPECT_EQ(got, want) << '"' << c.a << "\" vs \"" << c.b << "\" in order " << int(order);
            if (want != 0) {
                EXPECT_EQ(sign(compareTexts(c.a, c.b, order)), want) << c.a << " vs " << c.b;
            }
        }
}

TEST(TextOrder, MalformedUtf8StillHasAnOrder) {
    const std::string bad = "a\xC3";
    EXPECT_EQ(compareTexts(bad, bad, TextOrder::GeneralLegacy), 0);
    EXPECT_NE(compareTexts(bad, "a", TextOrder::GeneralLegacy), 0);
    EXPECT_NE(compareTexts(bad, "a\xC4", TextOrder::Jet3General), 0);
}

// Access keeps each index sorted by its key in the database's text order:
// the indexes of the Access-made files must read in order by ours (the
// system table of objects has one on its names, with ~, _ and mixed case).
TEST(TextOrder, TheIndexesOfAccessMadeFilesAreInOurOrder) {
    namespace t = zarn::testing;
    const struct {
        const char* file;
        std::vector<const char*> tables;
    } files[] = {
        {t::kJet3Biblio, {"MSysObjects", "tblName", "Authors"}},
        {t::kJet3Queries, {"MSysObjects"}},
        {t::kJet4Queries, {"MSysObjects"}},
        {t::kJet4Like, {"MSysObjects", "t_like2"}},
        {t::kAce2007Filled, {"MSysObjects", "MSP_PROJECTS"}},
    };
    auto number = [](const std::string& s) {
        long long v = 0;
        std::from_chars(s.data(), s.data() + s.size(), v);
        return v;
    };
    int textPairs = 0;
    for (const auto& f : files) {
        if (!std::filesystem::exists(t::fixture(f.file))) {
            if (t::fixturesRequired())
                ADD_FAILURE() << "the sample file " << f.file << " is missing";
            continue;
        }
        const JetFileCheck check = checkJetFile(t::fixture(f.file));
        const auto order = textOrderOf(check.version, check.sortOrderId, check.sortOrderVersion);
        ASSERT_TRUE(order.order) << f.file << ": " << order.name;
        for (const char* table : f.tables) {
            std::string error;
            const std::vector<IndexKeys> indexes = readIndexKeys(t::fixture(f.file), table, error);
            ASSERT_TRUE(error.empty()) << f.file << " " << table << ": " << error;
            for (const auto& index : indexes)
                for (std::size_t k = 1; k < index.keys.size(); ++k) {
                    const auto& a = index.keys[k - 1];
                    const auto& b = index.keys[k];
                    int cmp = 0;
                    for (std::size_t field = 0; field < a.size() && cmp == 0; ++field) {
                        cmp = index.textField[field]
                                  ? sign(compareTexts(a[field], b[field], *order.order))
                                  : sign(static_cast<int>(number(a[field]) > number(b[field])) -
                                         static_cast<int>(number(a[field]) < number(b[field])));
                        if (index.descending[field]) cmp = -cmp;
                        textPairs += index.textField[field] && a[field] != b[field];
                    }
                    EXPECT_LE(cmp, 0) << f.file << " " << table << " index " << index.name << ": \""
                                      << a.back() << "\" before \"" << b.back() << '"';
                }
        }
    }
    if (textPairs == 0) GTEST_SKIP() << "no sample file with a text index is here";
    RecordProperty("text_pairs_checked", textPairs);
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
