#include "support/temp_dir.h"

#include <random>
#include <stdexcept>
#include <system_error>

namespace zarn::testing {

namespace fs = std::filesystem;

// Windows has no mkdtemp: a random name, tried until one is new.
TempDir::TempDir(std::string_view prefix) {
    std::random_device seed;
    std::mt19937_64 names(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate =
            fs::temp_directory_path() /
            (std::string(prefix) + "-" + std::to_string(names() % 1000000000));
        std::error_code ec;
        if (fs::create_directory(candidate, ec)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

} // namespace zarn::testing
