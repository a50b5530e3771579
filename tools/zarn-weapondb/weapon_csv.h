#pragma once
// The weapon database: its table "Weapons", the three saved queries the
// program opens, and the spreadsheet (CSV) form players edit.

#include "jet/writer.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zarn::weapondb {

inline constexpr const char* kWeaponTable = "Weapons";

// The table's columns, in order: "Weapon Name", "Damage", "Delay", "1h / 2h",
// "Weapon Type", "Lore", "Magic", "Classes", "Races", "Procs", "Bonuses".
const std::vector<jet::Column>& weaponColumns();

// The table holding `rows`, with the queries "2Handed All" and "1Handed All"
// (filtered on "1h / 2h") and "Weapons All Alpha", each by weapon name.
jet::Database weaponDatabase(std::vector<std::vector<jet::Value>> rows);

struct CsvWeapons {
    std::optional<jet::Database> database;
    std::string error; // "line 4, column 2 (Damage): ..." when database is empty
};

// The header row names every column once, in any order. An empty field is
// NULL; a quoted empty field ("") is an empty text. "Weapon Name" must not
// be empty, "Damage" and "Delay" are whole numbers (or empty), "1h / 2h" is
// "1h", "2h" or empty.
CsvWeapons weaponsFromCsv(std::string_view text);

} // namespace zarn::weapondb
