#pragma once
// The weapon database's shape: its table, the table's columns in order and
// the saved queries over it. The weapon tool writes it in this shape; the
// windows, the tests and the benchmarks name its parts from here.

namespace zarn::weapons {

inline constexpr const char* kTable = "Weapons";

// The table's columns, in their order in the table.
inline constexpr const char* kName = "Weapon Name";
inline constexpr const char* kDamage = "Damage";
inline constexpr const char* kDelay = "Delay";
inline constexpr const char* kHands = "1h / 2h"; // "1h", "2h" or empty
inline constexpr const char* kType = "Weapon Type";
inline constexpr const char* kLore = "Lore";
inline constexpr const char* kMagic = "Magic";
inline constexpr const char* kClasses = "Classes";
inline constexpr const char* kRaces = "Races";
inline constexpr const char* kProcs = "Procs";
inline constexpr const char* kBonuses = "Bonuses";

// The saved queries, each of every column sorted by weapon name: the
// two-handed weapons, the one-handed ones, and all of them.
inline constexpr const char* kTwoHandedQuery = "2Handed All";
inline constexpr const char* kOneHandedQuery = "1Handed All";
inline constexpr const char* kAllWeaponsQuery = "Weapons All Alpha";

} // namespace zarn::weapons
