// Windows: the program and its reader are unpacked side by side, the sample
// database in the folder "sample" beside them (not beside the program: a
// folder holding Weapons.mdb is taken for the player's, and a double-click
// starts the program in its own folder); in the build folder the sample is
// the one the build made.

#include "platform/install_paths.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>

namespace zarn::platform {

namespace fs = std::filesystem;

fs::path programFolder() {
    std::wstring self(32768, L'\0');
    const DWORD n = GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
    if (n == 0 || n >= self.size()) return {};
    self.resize(n);
    return fs::path(self).parent_path();
}

fs::path readerProgram() {
    const fs::path self = programFolder();
    if (self.empty()) return {};
    return self / "zarn-dbread.exe";
}

// Not loaded yet on Windows: the window is linked into the program there.
fs::path oddsModule() {
    const fs::path self = programFolder();
    if (self.empty()) return {};
    return self / "zarn-odds.dll";
}

fs::path sampleDatabase() {
    const fs::path self = programFolder();
    if (self.empty()) return {};
    for (const fs::path& sample :
         {self / "sample" / "Weapons.mdb", self / ZARN_BUILD_SAMPLE_FROM_PROGRAM / "Weapons.mdb"}) {
        const DWORD attributes = GetFileAttributesW(sample.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
            return sample.lexically_normal();
    }
    return {};
}

} // namespace zarn::platform
