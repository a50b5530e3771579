#pragma once
// The generated weapon lists the benchmarks share, both 20,000 weapons, a
// third of them two-handed, in the table and with the saved queries the
// weapon database tool builds:
// - twentyThousandWeapons: long uniform names, half of them with a proc memo
//   (a list that makes mdb-export slow, as every memo costs it a page read);
// - playerShapedWeapons: shaped like a player's own list, short names with
//   accents and apostrophes, few memos, short texts.
#include "weapon_csv.h"

#include <array>
#include <string>
#include <vector>

namespace zarn::bench {

inline jet::Database twentyThousandWeapons() {
    std::vector<std::vector<jet::Value>> rows;
    for (int i = 0; i < 20000; ++i) {
        const bool twoHanded = i % 3 == 0;
        rows.push_back({"Benchmark Blade " + std::to_string(i), std::int64_t{5 + i % 60},
                        std::int64_t{18 + i % 40}, std::string(twoHanded ? "2h" : "1h"),
                        std::string(twoHanded ? "2H Slashing" : "1H Piercing"),
                        std::string(i % 4 ? "No" : "Yes"), std::string("Yes"),
                        std::string("Warrior Ranger Rogue"), std::string("Human Dwarf Gnome"),
                        i % 2 ? jet::Value(jet::null)
                              : jet::Value(std::string("Frostbite: chills the target for "
                                                       "40 cold damage over six seconds")),
                        std::string("STR +" + std::to_string(i % 9) + ", HP +20")});
    }
    return weapondb::weaponDatabase(std::move(rows));
}

// Names such as "Brûlé's Fang" or "Ash Cleaver 37": a maker (some with an
// accent or an apostrophe), a kind of weapon, and a number once the pairs run
// out. One weapon in twelve has a proc, one in five a bonus line.
inline jet::Database playerShapedWeapons() {
    static constexpr std::array<const char*, 24> kMakers = {
        "Ash",     "Brûlé's", "Cinder", "Dúnmar", "Elf's", "Frost",  "Gloam",  "Hëlga's",
        "Iron",    "Jade",    "Kór",    "Lúin",   "Mire",  "Nöl's",  "Oak",    "Pyre",
        "Quill's", "Rúna",    "Séance", "Thorn",  "Ulf's", "Vesper", "Wyrm's", "Zéphyr"};
    static constexpr std::array<const char*, 12> kOneHanded = {
        "Sword",  "Dagger", "Mace",    "Axe",      "Sabre", "Club",
        "Rapier", "Dirk",   "Hatchet", "Falchion", "Kukri", "Fang"};
    static constexpr std::array<const char*, 6> kTwoHanded = {"Greatsword", "Maul",  "Halberd",
                                                              "Cleaver",    "Staff", "Scythe"};
    static constexpr std::array<const char*, 6> kClasses = {"ALL",    "Warrior",      "Rogue Bard",
                                                            "Knight", "Ranger Druid", "Monk"};
    static constexpr std::array<const char*, 5> kRaces = {"ALL", "Human", "Dwarf Gnome", "Elf",
                                                          "Halfling"};
    std::vector<std::vector<jet::Value>> rows;
    rows.reserve(20000);
    for (int i = 0; i < 20000; ++i) {
        const bool twoHanded = i % 3 == 0;
        const int kinds =
            twoHanded ? static_cast<int>(kTwoHanded.size()) : static_cast<int>(kOneHanded.size());
        const int n = twoHanded ? i / 3 : i - i / 3 - 1; // its place among its kind
        const int pair = n % (static_cast<int>(kMakers.size()) * kinds);
        std::string name =
            std::string(kMakers[pair % kMakers.size()]) + " " +
            (twoHanded ? kTwoHanded[pair / kMakers.size()] : kOneHanded[pair / kMakers.size()]);
        if (const int round = n / (static_cast<int>(kMakers.size()) * kinds))
            name += " " + std::to_string(round);
        rows.push_back(
            {std::move(name), std::int64_t{3 + i % 45}, std::int64_t{15 + i % 35},
             std::string(twoHanded ? "2h" : "1h"),
             std::string(twoHanded ? "2H Slashing" : "1H Piercing"),
             std::string(i % 7 ? "No" : "Yes"), std::string(i % 5 ? "Yes" : "No"),
             std::string(kClasses[i % kClasses.size()]), std::string(kRaces[i % kRaces.size()]),
             i % 12 ? jet::Value(jet::null) : jet::Value(std::string("Ember: 12 fire damage")),
             i % 5 ? jet::Value(jet::null) : jet::Value("STR +" + std::to_string(i % 9))});
    }
    return weapondb::weaponDatabase(std::move(rows));
}

} // namespace zarn::bench
