/*
 * Checks calculateMana, which reads five texts (class, base Wisdom or Intelligence, the same stat
 * from equipment, current level and flat +mana) and either fills a fresh set of captions or
 * refuses with a message and hands back the captions it was given. Mana per level is the base stat
 * / 5 + 2, and equipment mana per level is the equipment stat / 5. Hybrid classes count only the
 * levels above 8. The current column shows figures rounded half to even, while its four neighbours
 * step by the base per-level factor alone and stay unrounded.
 */
#include "core/mana.h"

#include <gtest/gtest.h>

#include <ostream>

namespace zarn {
// Readable failures: the captions as the window would show them.
void PrintTo(const ManaLabels& l, std::ostream* os) {
    *os << "base '" << l.baseMana << "' added '" << l.addedMana << "' columns";
    // levels and manas are paired by index, one pair per column.
    for (std::size_t i = 0; i < l.levels.size(); ++i)
        *os << " '" << l.levels[i] << "':'" << l.manas[i] << '\'';
}
} // namespace zarn

using namespace zarn;

namespace {

// The single message for an empty input, whichever field is empty.
const char* const kEmpty = "Please enter values for all inputs and choose your class from list.";

// Builds expected captions in the order ManaLabels takes them: base mana, added mana, then the
// five level captions and the five mana captions.
ManaLabels columns(const char* base, const char* added, std::array<std::string, 5> levels,
                   std::array<std::string, 5> manas) {
    return {base, added, std::move(levels), std::move(manas)};
}

// Worked cleric case (150, 50, level 50, flat 200): 150 / 5 + 2 = 32 per level gives base 1600; 50
// / 5 = 10 per level gives 500, plus 200 makes 700; the total is 2300. Each neighbouring level
// moves by 32 only, so level 49 shows 2268. Paladin counts 50 − 8 = 42 levels, which gives 1344
// and 420 + 200 = 620.
TEST(Mana, WorkedFigures) {
    const struct {
        const char* name;
        ManaInputs in;
        ManaLabels out;
    } cases[] = {
        {"cleric",
         {"Cleric", "150", "50", "50", "200"},
         columns("1600", "700", {"48", "49", "50", "51", "52"},
                 {"2236", "2268", "2300", "2332", "2364"})},
        {"paladin is a hybrid",
         {"Paladin", "150", "50", "50", "200"},
         columns("1344", "620", {"48", "49", "50", "51", "52"},
                 {"1900", "1932", "1964", "1996", "2028"})},
        {"neighbours unrounded",
         {"Wizard", "103", "7", "20", "0"},
         columns("452", "28", {"18", "19", "20", "21", "22"},
                 {"434.8", "457.4", "480", "502.6", "525.2"})},
        {"hybrid below level 8 goes negative",
         {"Ranger", "100", "10", "5", "0"},
         columns("-66", "-6", {"3", "4", "5", "6", "7"}, {"-116", "-94", "-72", "-50", "-28"})},
        {"shadow knight at 8",
         {"Shadow Knight", "75", "12", "8", "30"},
         columns("0", "30", {"6", "7", "8", "9", "10"}, {"-4", "13", "30", "47", "64"})},
        {"levels below 1",
         {"Enchanter", "1", "1", "1", "0"},
         columns("2", "0", {"-1", "0", "1", "2", "3"}, {"-2.2", "0", "2", "4.4", "6.6"})},
        // Half to even, and only at the current level.
        {"12.5 rounds down",
         {"Cleric", "2.5", "0", "5", "0"},
         columns("12", "0", {"3", "4", "5", "6", "7"}, {"7.5", "10", "12", "15", "17.5"})},
        {"17.5 rounds up",
         {"Cleric", "2.5", "0", "7", "0"},
         columns("18", "0", {"5", "6", "7", "8", "9"}, {"12.5", "15", "18", "20", "22.5"})},
        // Both per-level factors keep 15 digits only: unrounded they would
        // lie just above 2.5 and the halves would round up to 13.
        {"per-level factors through their text",
         {"Cleric", "2.500000000000004", "12.500000000000002", "5", "0"},
         columns("12", "12", {"3", "4", "5", "6", "7"}, {"19.5", "22", "24", "27", "29.5"})},
        // Similar names are not hybrids: only exact texts count.
        {"druid",
         {"Druid", "150", "50", "50", "200"},
         columns("1600", "700", {"48", "49", "50", "51", "52"},
                 {"2236", "2268", "2300", "2332", "2364"})},
        // The level label shows the text as typed; the neighbours are computed.
        {"leading zero kept",
         {"Cleric", "150", "50", "050", "200"},
         columns("1600", "700", {"48", "49", "050", "51", "52"},
                 {"2236", "2268", "2300", "2332", "2364"})},
        {"leading blank kept",
         {"Cleric", "150", "50", " 50", "200"},
         columns("1600", "700", {"48", "49", " 50", "51", "52"},
                 {"2236", "2268", "2300", "2332", "2364"})},
        {"fractional level",
         {"Magician", "100", "0", "50.5", "0"},
         columns("1111", "0", {"48.5", "49.5", "50.5", "51.5", "52.5"},
                 {"1067", "1089", "1111", "1133", "1155"})},
        // Flat mana is read leniently: blanks and trailing words.
        {"flat mana with a word",
         {"Cleric", "150", "50", "50", "200 extra"},
         columns("1600", "700", {"48", "49", "50", "51", "52"},
                 {"2236", "2268", "2300", "2332", "2364"})},
        {"flat mana of blanks",
         {"Cleric", "150", "50", "50", "  "},
         columns("1600", "500", {"48", "49", "50", "51", "52"},
                 {"2036", "2068", "2100", "2132", "2164"})},
        {"exponent and blanks around",
         {"Shaman", " 1.5e2 ", "50", "50", "0"},
         columns("1600", "500", {"48", "49", "50", "51", "52"},
                 {"2036", "2068", "2100", "2132", "2164"})},
    };
    // In the per-level factor case, a neighbour is 2.5 × its level plus the added mana as shown
    // (12). Level 4 gives 10 + 12 = 22 and level 3 gives 19.5, while the current column shows 12 +
    // 12 = 24.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every caption passed in is 'x', so each expected caption proves that the call wrote it.
        const ManaResult r = calculateMana(
            c.in, columns("x", "x", {"x", "x", "x", "x", "x"}, {"x", "x", "x", "x", "x"}));
        EXPECT_EQ(r.message, std::nullopt);
        EXPECT_EQ(r.labels, c.out);
    }
}

TEST(Mana, HybridClassesByExactText) {
    // Only the exact texts Ranger, Shadow Knight and Paladin are hybrids. A different case, a
    // trailing blank or part of a name does not count.
    for (std::string_view c : kManaClasses)
        EXPECT_EQ(isHybridClass(c), c == "Ranger" || c == "Shadow Knight" || c == "Paladin") << c;
    EXPECT_FALSE(isHybridClass("ranger"));
    EXPECT_FALSE(isHybridClass("Ranger "));
    EXPECT_FALSE(isHybridClass("Shadow"));
}

// A refused input gets back the very labels it handed over. The emptiness check runs before any
// number check. The base stat, the equipment stat and the level must read wholly as numbers: a
// word, trailing text, a hex form, an inner blank or a value beyond the double range is refused.
// Blanks around the number are allowed.
TEST(Mana, RefusedInputsChangeNoLabel) {
    const ManaLabels before =
        columns("1", "2", {"a", "b", "c", "d", "e"}, {"f", "g", "h", "i", "j"});
    const struct {
        const char* name;
        ManaInputs in;
        std::string message;
    } cases[] = {
        {"no class", {"", "150", "50", "50", "200"}, kEmpty},
        {"no wisint", {"Cleric", "", "50", "50", "200"}, kEmpty},
        {"no equip", {"Cleric", "150", "", "50", "200"}, kEmpty},
        {"no level", {"Cleric", "150", "50", "", "200"}, kEmpty},
        {"no flat mana", {"Cleric", "150", "50", "50", ""}, kEmpty},
        // The emptiness check comes first, whatever the other fields hold.
        {"empty beats a word", {"", "abc", "abc", "abc", "abc"}, kEmpty},
        {"wisint a word",
         {"Cleric", "abc", "50", "50", "200"},
         "Base Wisdom or Intelligence must be a number."},
        {"wisint of blanks",
         {"Cleric", "   ", "50", "50", "200"},
         "Base Wisdom or Intelligence must be a number."},
        {"equip with trailing text",
         {"Cleric", "150", "12abc", "50", "200"},
         "Wis or Int gained from Equipment must be a number."},
        {"equip beyond the double range",
         {"Cleric", "150", "1e309", "50", "200"},
         "Wis or Int gained from Equipment must be a number."},
        // Lenient reading would take 50; the neighbours need the strict one.
        {"level with trailing text",
         {"Cleric", "150", "50", "50abc", "200"},
         "Current Level must be a number."},
        {"level in hex", {"Cleric", "150", "50", "&H32", "200"}, "Current Level must be a number."},
        {"level with an inner blank",
         {"Cleric", "150", "50", "5 0", "200"},
         "Current Level must be a number."},
        {"base mana too large",
         {"Cleric", "1000000", "0", "50", "0"},
         "Base Mana is out of range: it must come to between -32768 and 32767. Please check "
         "Base Wisdom or Intelligence and Current Level."},
        {"base mana rounds to 32768",
         {"Cleric", "32757.5", "0", "5", "0"},
         "Base Mana is out of range: it must come to between -32768 and 32767. Please check "
         "Base Wisdom or Intelligence and Current Level."},
        {"base product beyond doubles",
         {"Cleric", "1e308", "0", "1e308", "0"},
         "Base Mana is out of range: it must come to between -32768 and 32767. Please check "
         "Base Wisdom or Intelligence and Current Level."},
        {"added mana too small",
         {"Cleric", "0", "0", "1", "-32769"},
         "Mana added by Equipment is out of range: it must come to between -32768 and 32767. "
         "Please check Wis or Int gained from Equipment, Current Level and +Mana from "
         "Equipment."},
        {"added sum beyond doubles",
         {"Cleric", "-10", "1e308", "1e300", "0"},
         "Mana added by Equipment is out of range: it must come to between -32768 and 32767. "
         "Please check Wis or Int gained from Equipment, Current Level and +Mana from "
         "Equipment."},
        {"total too large",
         {"Cleric", "1990", "0", "50", "20000"},
         "Total Mana is out of range: it must come to between -32768 and 32767. Please check "
         "Base Wisdom or Intelligence, Wis or Int gained from Equipment, Current Level and "
         "+Mana from Equipment."},
    };
    // Range checks come after rounding. 32757.5 / 5 + 2 = 6553.5 per level, and times 5 that is
    // 32767.5, which rounds half to even to 32768 and is refused. A total of 20000 base plus 20000
    // added is refused even though each part fits.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ManaResult r = calculateMana(c.in, before);
        EXPECT_EQ(r.labels, before);
        EXPECT_EQ(r.message, c.message);
    }
}

// Both ends of the 16-bit range are accepted, here with an empty label set passed in.
TEST(Mana, SixteenBitEdgesPass) {
    // 163827 / 5 + 2 = 32767.4 mana per level, at level 1.
    ManaResult r = calculateMana({"Cleric", "163827", "0", "1", "0"}, {});
    EXPECT_EQ(r.message, std::nullopt);
    EXPECT_EQ(r.labels.baseMana, "32767");
    EXPECT_EQ(r.labels.manas[kCurrentColumn], "32767");
    // No mana per level (-10 / 5 + 2 = 0); the flat mana alone, rounded to even.
    r = calculateMana({"Cleric", "-10", "0", "1", "-32768.5"}, {});
    EXPECT_EQ(r.message, std::nullopt);
    EXPECT_EQ(r.labels.addedMana, "-32768");
    EXPECT_EQ(r.labels.manas[kCurrentColumn], "-32768");
    // Level 2 adds 0 per level to −32768, so the next column matches the current one.
    EXPECT_EQ(r.labels.manas[kCurrentColumn + 1], "-32768");
}

} // namespace
