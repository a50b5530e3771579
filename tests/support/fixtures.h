#pragma once
// The Access-made sample files in ../shared/fixtures/mdb, read in place and
// never copied into the project. A clone of its own has none of them: a test
// that needs one skips with the file's name, unless ZARN_REQUIRE_FIXTURES=1
// (CI) turns the skip into a failure.
//
//   TEST(..., ...) {
//       ZARN_NEED_FIXTURE(kJet3Biblio);
//       read(fixture(kJet3Biblio));

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace zarn::testing {

inline const char* const kJet3Queries = "jackcess_queryTestV1997.mdb";
inline const char* const kJet4Queries = "jackcess_queryTestV2000.mdb";
inline const char* const kJet3Biblio = "rizky_biblio.mdb";
inline const char* const kJet4Like = "ucanaccess_accessLike.mdb";
// Access 2007 and 2010 files (the ACE format).
inline const char* const kAce2007Filled = "jackcess_test2V2007.accdb";
inline const char* const kAce2010Queries = "jackcess_queryTestV2010.accdb";

// The path of a sample file, whether or not it is there.
std::string fixture(const char* name);

// Why a sample file cannot be used (its path, and what to do), or nothing
// when it is there.
std::optional<std::string> missingFixture(const char* name);

// ZARN_REQUIRE_FIXTURES=1: a missing sample file is a failure.
bool fixturesRequired();

} // namespace zarn::testing

// Skips the test, or fails it under ZARN_REQUIRE_FIXTURES=1, when the sample
// file is missing. Use it in a test body or SetUp (it returns from there).
#define ZARN_NEED_FIXTURE(name)                                                                    \
    do {                                                                                           \
        if (const auto zarnWhy_ = ::zarn::testing::missingFixture(name)) {                         \
            if (::zarn::testing::fixturesRequired()) FAIL() << *zarnWhy_;                          \
            GTEST_SKIP() << *zarnWhy_;                                                             \
        }                                                                                          \
    } while (false)
