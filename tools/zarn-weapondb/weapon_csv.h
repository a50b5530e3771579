#pragma once
// The weapon database: its table "Weapons", the three saved queries the
// program opens, and the spreadsheet (CSV) form players edit.

#include "core/weapon_schema.h"
#include "jet/writer.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zarn::weapondb {

// The table's columns, in order (core/weapon_schema.h), with their types.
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
