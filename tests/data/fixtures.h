#pragma once
// The Access-made sample files the data tests read (never copied).

#include <string>

namespace zarn::data::testing {

inline std::string fixture(const char* name) {
    return std::string(ZARN_FIXTURES_DIR) + "/" + name;
}

inline const char* const kJet3Queries = "jackcess_queryTestV1997.mdb";
inline const char* const kJet4Queries = "jackcess_queryTestV2000.mdb";
inline const char* const kJet3Biblio = "rizky_biblio.mdb";
inline const char* const kJet4Like = "ucanaccess_accessLike.mdb";

} // namespace zarn::data::testing
