/*
 * Turns the mana window's texts into its twelve captions. The three numeric inputs are checked
 * strictly first. Base, added and total mana at the current level are then each rounded to 16 bits
 * and refused outside that range. Last, the four neighbouring levels get unrounded totals. On any
 * failure the incoming labels come back with a message, because the new ones are built apart.
 */
#include "core/mana.h"

#include "core/numbers.h"

namespace zarn {

namespace {

const char* const kEmptyMessage =
    "Please enter values for all inputs and choose your class from list.";

// Mana per level is wisdom / 5 + 2, and equipment gives equip / 5 per level; a hybrid counts its
// level less 8. Example: wisdom 200 at level 50 gives 42 per level and base 2100, or 42 * 42 =
// 1764 for a hybrid.
constexpr double kPerLevelDivisor = 5.0;
constexpr double kPerLevelAddend = 2.0;
constexpr double kHybridOffset = 8.0;

// Neighbour columns in the order their labels are written: + 1, + 2, - 2, - 1.
constexpr struct {
    int column;
    double offset;
} kNeighbours[] = {{3, 1.0}, {4, 2.0}, {0, -2.0}, {1, -1.0}};

std::string notANumber(const char* field) {
    return std::string(field) + " must be a number.";
}

std::string outOfRange(const char* figure, const char* inputs) {
    return std::string(figure) +
           " is out of range: it must come to between -32768 and 32767. Please check " + inputs +
           ".";
}

// A per-level factor goes through its text form, so it keeps 15 significant
// digits exactly as a label would.
double throughText(double value) {
    return parseLeading(numberText(value));
}

} // namespace

bool isHybridClass(std::string_view classText) {
    return classText == "Ranger" || classText == "Shadow Knight" || classText == "Paladin";
}

ManaResult calculateMana(const ManaInputs& in, ManaLabels labels) {
    const bool anyEmpty = in.wisint.empty() || in.equip.empty() || in.level.empty() ||
                          in.manaequip.empty() || in.classText.empty();
    // Only truly empty texts count here, and blanks alone go on to fail the number check. +Mana
    // from Equipment is never checked strictly: it reads through parseLeading, so 12abc counts as
    // 12 and blanks as 0.
    if (anyEmpty) return {std::move(labels), kEmptyMessage};

    // The calculation itself reads these strictly; refuse them up front so
    // that no label is half written.
    const auto wisint = toNumber(in.wisint);
    if (!wisint) return {std::move(labels), notANumber("Base Wisdom or Intelligence")};
    const auto equip = toNumber(in.equip);
    if (!equip) return {std::move(labels), notANumber("Wis or Int gained from Equipment")};
    const auto strictLevel = toNumber(in.level);
    if (!strictLevel) return {std::move(labels), notANumber("Current Level")};

    const bool hybrid = isHybridClass(in.classText);
    auto effective = [hybrid](double level) { return hybrid ? level - kHybridOffset : level; };

    // The current level: rounded figures.
    const double levelNumber = parseLeading(in.level);
    const double manaPerLevel = throughText(*wisint / kPerLevelDivisor + kPerLevelAddend);
    const auto baseProduct = checkedMul(manaPerLevel, effective(levelNumber));
    // Half to even: a product of 2100.5 shows as 2100.
    const auto baseMana = baseProduct ? roundToInt16(*baseProduct) : std::nullopt;
    if (!baseMana)
        return {std::move(labels),
                outOfRange("Base Mana", "Base Wisdom or Intelligence and Current Level")};

    const double flatMana = parseLeading(in.manaequip);
    const double equipPerLevel = throughText(*equip / kPerLevelDivisor);
    const auto addedProduct = checkedMul(equipPerLevel, effective(levelNumber));
    // Example: equipment 30 and +Mana 100 at level 50 give 6 * 50 + 100 = 400.
    const auto addedSum = addedProduct ? checkedAdd(*addedProduct, flatMana) : std::nullopt;
    const auto addedMana = addedSum ? roundToInt16(*addedSum) : std::nullopt;
    if (!addedMana)
        return {std::move(labels),
                outOfRange("Mana added by Equipment",
                           "Wis or Int gained from Equipment, Current Level and +Mana from "
                           "Equipment")};

    // Both parts are 16-bit, so their sum is exact in a double and only the range check can fail.
    const auto totalMana =
        roundToInt16(static_cast<double>(*baseMana) + static_cast<double>(*addedMana));
    if (!totalMana)
        return {std::move(labels),
                outOfRange("Total Mana", "Base Wisdom or Intelligence, Wis or Int gained from "
                                         "Equipment, Current Level and +Mana from Equipment")};

    ManaLabels out;
    out.baseMana = integerText(*baseMana);
    out.addedMana = integerText(*addedMana);
    out.manas[kCurrentColumn] = integerText(*totalMana);
    out.levels[kCurrentColumn] = in.level; // as typed, blanks and leading zeros kept

    // The neighbours: unrounded, each with the current level's added mana.
    for (const auto& n : kNeighbours) {
        // A finite double moved by 2 stays finite.
        const std::string levelText = numberText(*strictLevel + n.offset);
        // Each neighbour reuses the current level's rounded added mana and recomputes only the
        // level part from the shown level text. So at level 50 the + 1 column gives 42 * 51 + 400
        // = 2542.
        const auto product = checkedMul(manaPerLevel, effective(parseLeading(levelText)));
        const auto mana =
            product ? checkedAdd(*product, static_cast<double>(*addedMana)) : std::nullopt;
        if (!mana)
            return {std::move(labels), "Total Mana at Level " + levelText +
                                           " is beyond the range of numbers this program can "
                                           "work with."};
        out.levels[n.column] = levelText;
        out.manas[n.column] = numberText(*mana);
    }
    return {std::move(out), std::nullopt};
}

} // namespace zarn
