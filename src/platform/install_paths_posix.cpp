/*
 * Companions are found from the folder that the /proc/self/exe link names. The reader and the odds
 * module are taken from ZARN_READER_FROM_PROGRAM when access() grants the mode asked for, else
 * from beside the program. The sample tries two folders in turn. Each lookup gives an empty path
 * when the program's folder cannot be read.
 */
#include "platform/install_paths.h"

#include <climits>
#include <unistd.h>

namespace zarn::platform {

namespace fs = std::filesystem;

fs::path programFolder() {
    char buf[PATH_MAX];
    // readlink does not end the text with a NUL, so the string is built from the returned length
    // n.
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    return fs::path(std::string(buf, static_cast<std::size_t>(n))).parent_path();
}

namespace {

// The installed companion when present, else the one beside the program.
fs::path companion(const char* name, int mode) {
    const fs::path self = programFolder();
    if (self.empty()) return {};
    const fs::path installed = self / ZARN_READER_FROM_PROGRAM / name;
    if (::access(installed.c_str(), mode) == 0) return installed.lexically_normal();
    // The path beside the program is returned without an access() check, so it may not exist.
    return self / name;
}

} // namespace

fs::path readerProgram() {
    return companion("zarn-dbread", X_OK);
}

fs::path oddsModule() {
    return companion(kOddsModuleName, R_OK);
}

fs::path sampleDatabase() {
    const fs::path self = programFolder();
    if (self.empty()) return {};
    for (const char* relative : {ZARN_SAMPLE_FROM_PROGRAM, ZARN_BUILD_SAMPLE_FROM_PROGRAM}) {
        const fs::path sample = self / relative / "Weapons.mdb";
        if (::access(sample.c_str(), R_OK) == 0) return sample.lexically_normal();
    }
    return {};
}

} // namespace zarn::platform
