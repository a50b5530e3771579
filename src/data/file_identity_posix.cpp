/*
 * Identifies a file by its resolved path, size and nanosecond modification time, or by nothing
 * when stat fails.
 */
#include "data/reader_cache.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>

namespace zarn::data {

std::optional<FileIdentity> FileIdentity::of(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    char real[PATH_MAX];
    FileIdentity id;
    // When realpath fails, the path is kept as given.
    id.path = ::realpath(path.c_str(), real) ? std::string(real) : path;
    id.size = st.st_size;
    id.mtimeSec = st.st_mtim.tv_sec;
    id.mtimeNsec = st.st_mtim.tv_nsec;
    return id;
}

} // namespace zarn::data
