#pragma once
// The small weapon database that the reader's fuzz target damages, written by
// our own writer: three weapons, with empty fields, a negative damage and an
// accented name. Tests that turn a fuzz finding into an ordinary case start
// from the same bytes.

#include "jet/writer.h"
#include "weapon_csv.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zarn::testing {

// The file's bytes; empty when the writer refuses (it never should).
inline std::string seedWeaponDatabase() {
    using jet::Value;
    const Value none = jet::null;
    std::vector<std::vector<Value>> rows = {
        {std::string("Lantern Axe"), std::int64_t{35}, std::int64_t{41}, std::string("2h"),
         std::string("2H Slashing"), std::string("No"), std::string("Yes"), std::string("Warrior"),
         std::string("Gnome"), none, std::string("STR +4")},
        {std::string("Sabre"), std::int64_t{29}, none, std::string("1h"), none, none, none, none,
         none, std::string("a wave of brine"), none},
        {std::string("\xC3\x89p\xC3\xA9"
                     "e"),
         std::int64_t{-3}, std::int64_t{20}, std::string("1h"), none, none, none, none, none, none,
         none},
    };
    const jet::Encoded encoded = jet::encode(weapondb::weaponDatabase(rows));
    if (encoded.error) return {};
    return std::string(encoded.bytes.begin(), encoded.bytes.end());
}

} // namespace zarn::testing
