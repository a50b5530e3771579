/*
 * Makes the test folder with mkdtemp on POSIX hosts.
 */
#include "support/temp_dir.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace zarn::testing {

namespace fs = std::filesystem;

TempDir::TempDir(std::string_view prefix) {
    std::string pattern = (fs::temp_directory_path() / prefix).string() + "-XXXXXX";
    // mkdtemp rewrites the six X's in place and creates the folder, so pattern then holds its
    // path.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder (" +
                                 std::string(std::strerror(errno)) + ")");
    path_ = pattern;
}

} // namespace zarn::testing
