#include "support/temp_dir.h"

#include <system_error>

namespace zarn::testing {

namespace fs = std::filesystem;

namespace {

// Write and search rights back on every folder, so that removing can reach
// whatever a test locked.
void unlock(const fs::path& dir) {
    std::error_code ec;
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto it = fs::recursive_directory_iterator(dir, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_directory(ec) && !it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
}

} // namespace

TempDir::~TempDir() {
    std::error_code ec;
    unlock(path_);
    fs::remove_all(path_, ec);
}

void TempDir::clear() const {
    std::error_code ec;
    unlock(path_);
    for (const auto& entry : fs::directory_iterator(path_, ec))
        fs::remove_all(entry.path(), ec);
}

} // namespace zarn::testing
