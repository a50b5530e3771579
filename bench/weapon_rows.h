#pragma once
// The generated weapon list the benchmarks share: 20,000 weapons, a third of
// them two-handed, half of them with a proc memo, in the table and with the
// saved queries the weapon database tool builds.
#include "weapon_csv.h"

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

} // namespace zarn::bench
