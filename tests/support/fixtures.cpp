/*
 * Turns sample file names into paths under the fixtures folder and says whether one can be used;
 * missingFixture's message checks fixturesRequired, which reads the environment on each call.
 */
#include "support/fixtures.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace zarn::testing {

std::string fixture(const char* name) {
    // lexically_normal folds ".." segments without touching the disk, so the path comes back
    // whether or not the file exists.
    return (std::filesystem::path(ZARN_FIXTURES_DIR) / name).lexically_normal().string();
}

std::optional<std::string> missingFixture(const char* name) {
    const std::string path = fixture(name);
    std::error_code ec;
    // With the error_code overload, an unreadable or missing folder gives false instead of
    // throwing, so the file counts as missing.
    if (std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    return "sample file " + std::string(name) + " not found at " + path +
           (fixturesRequired() ? " (ZARN_REQUIRE_FIXTURES=1 requires it)"
                               : " (skipped; ZARN_REQUIRE_FIXTURES=1 makes this a failure)");
}

bool fixturesRequired() {
    const char* v = std::getenv("ZARN_REQUIRE_FIXTURES");
    // Only the exact value "1" counts; "true" or "yes" still skips.
    return v && std::strcmp(v, "1") == 0;
}

} // namespace zarn::testing
