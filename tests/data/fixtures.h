#pragma once
// The Access-made sample files the data tests read (never copied).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace zarn::data::testing {

inline std::string fixture(const char* name) {
    return std::string(ZARN_FIXTURES_DIR) + "/" + name;
}

inline const char* const kJet3Queries = "jackcess_queryTestV1997.mdb";
inline const char* const kJet4Queries = "jackcess_queryTestV2000.mdb";
inline const char* const kJet3Biblio = "rizky_biblio.mdb";
inline const char* const kJet4Like = "ucanaccess_accessLike.mdb";
inline const char* const kAce2010Queries = "jackcess_queryTestV2010.accdb";
inline const char* const kAce2007Filled = "jackcess_test2V2007.accdb";

// CI has every sample file; a newcomer's clone has none.
inline bool fixturesRequired() {
    const char* v = std::getenv("ZARN_REQUIRE_FIXTURES");
    return v && std::string(v) == "1";
}

} // namespace zarn::data::testing

// Skips the test, naming the file, when a sample file is absent; fails it
// instead where the sample files are required.
#define ZARN_NEED_FIXTURE(name)                                                                    \
    do {                                                                                           \
        if (!std::filesystem::exists(::zarn::data::testing::fixture(name))) {                      \
            if (::zarn::data::testing::fixturesRequired())                                         \
                FAIL() << "the sample file " << (name) << " is missing";                           \
            GTEST_SKIP() << "the sample file " << (name) << " is absent";                          \
        }                                                                                          \
    } while (false)
