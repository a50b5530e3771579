#pragma once
// The mana calculator: base, added and total mana at the current level and
// the totals of the two levels below and above. Inputs and outputs are the
// texts of the mana window's controls.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace zarn {

// The class list, in its order.
inline constexpr std::array<std::string_view, 10> kManaClasses = {
    "Cleric",  "Druid",  "Enchanter",     "Magician", "Necromancer",
    "Paladin", "Ranger", "Shadow Knight", "Shaman",   "Wizard",
};

// Ranger, Shadow Knight and Paladin gain mana only from level 9 on; the list's
// text must equal one of them exactly.
bool isHybridClass(std::string_view classText);

struct ManaInputs {
    std::string classText; // empty while no class is picked
    std::string wisint;
    std::string equip;
    std::string level;
    std::string manaequip;
};

// The twelve result captions. The columns run from left to right: current
// level - 2, - 1, the current level, + 1, + 2.
struct ManaLabels {
    std::string baseMana;              // lblShowBaseMana
    std::string addedMana;             // lblShowAddMana
    std::array<std::string, 5> levels; // lblLevel3, lblLevel4, lblLevel, lblLevel1, lblLevel2
    std::array<std::string, 5> manas;  // lblManaLevel3, ..., lblManaLevel2
    bool operator==(const ManaLabels&) const = default;
};

inline constexpr int kCurrentColumn = 2;

struct ManaResult {
    ManaLabels labels;                  // the texts to show
    std::optional<std::string> message; // shown with the title "OOPS!"; labels then unchanged
};

// A press of "Calculate". Every input is checked and every figure computed
// before a label changes, so a refused calculation leaves all twelve labels
// as they were.
ManaResult calculateMana(const ManaInputs& inputs, ManaLabels labels);

} // namespace zarn
