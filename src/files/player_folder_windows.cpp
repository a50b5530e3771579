// The player's folder on Windows: %APPDATA%\ZARN, Windows calls.

#include "files/player_folder.h"

#include "boundary/windows_text.h"
#include "files/calculator_files.h"

#include <cstdlib>
#include <system_error>

namespace zarn::files {

namespace fs = std::filesystem;

std::string helpText() {
    return "Usage: zarn [FOLDER]   (also: zarn --help, zarn --version)\n"
           "Works in FOLDER, else in the current folder if it holds Weapons.mdb or Lastweps.txt,\n"
           "else in %APPDATA%\\ZARN, made with a copy of the sample Weapons.mdb.\n";
}

// Same order as on POSIX. APPDATA is widened so that is_absolute applies Windows rules, and a
// relative value counts as unset. For example, C:\Users\p\AppData\Roaming becomes
// C:\Users\p\AppData\Roaming\ZARN, marked per-user.
FolderChoice choosePlayerFolder(const FolderFacts& facts) {
    if (!facts.given.empty()) return {fs::path(facts.given), false};
    if (facts.currentHoldsFiles) return {};
    const fs::path appData = fs::path(windows_text::wide(facts.appData));
    if (!facts.appData.empty() && appData.is_absolute()) return {appData / "ZARN", true};
    return {};
}

// GetFileAttributesW succeeds for any existing entry, file or folder alike.
bool holdsPlayerFiles(const fs::path& folder) {
    for (const char* name : {kWeaponDatabaseFile, kLastWeaponsFile})
        if (GetFileAttributesW((folder / name).c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    return false;
}

void readHostFolders(FolderFacts& facts) {
    // Only APPDATA is read, converted from UTF-16 to UTF-8; when it is unset, facts.appData keeps
    // its prior value.
    if (const wchar_t* appData = _wgetenv(L"APPDATA")) facts.appData = windows_text::utf8(appData);
}

namespace {

std::string failure(const std::string& what, const fs::path& path, DWORD err) {
    return "cannot " + what + " " + path.string() + ": " + windows_text::errorText(err);
}

} // namespace

// The folder takes the permissions of the one it is made in: the user's own
// application data is theirs alone. The copy is made under another name and
// moved into place without replacing: a Weapons.mdb that turned up
// meanwhile stays.
std::optional<std::string> seedPlayerFolder(const fs::path& folder, const fs::path& sample) {
    std::error_code ec;
    // The error is not checked here, because an existing folder is fine. Success is judged by the
    // attributes read next, and ec's message is used only when the folder is still missing.
    fs::create_directories(folder, ec);
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return "cannot create " + folder.string() + ": " + ec.message();
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return failure("use", folder, ERROR_DIRECTORY);
    const fs::path target = folder / kWeaponDatabaseFile;
    if (GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES) return std::nullopt;
    if (sample.empty()) return std::nullopt;

    // Checked first so that a missing sample is reported as a read failure rather than a copy
    // failure.
    if (GetFileAttributesW(sample.c_str()) == INVALID_FILE_ATTRIBUTES)
        return failure("read", sample, GetLastError());
    // The temporary name carries the process id, so separate processes use separate names.
    // CopyFileW with FALSE overwrites a leftover from the same id.
    const fs::path temp = folder / (L".Weapons.mdb." + std::to_wstring(GetCurrentProcessId()));
    if (!CopyFileW(sample.c_str(), temp.c_str(), FALSE)) {
        const DWORD err = GetLastError();
        DeleteFileW(temp.c_str());
        return failure("copy the sample to", target, err);
    }
    // A copy of a read-only sample would be read-only too.
    SetFileAttributesW(temp.c_str(), FILE_ATTRIBUTE_NORMAL);
    DWORD err = 0;
    // Without MOVEFILE_REPLACE_EXISTING, the move fails if Weapons.mdb appeared meanwhile, and
    // that case counts as success. MOVEFILE_WRITE_THROUGH makes the call return only once the move
    // is flushed.
    if (!MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
        err = GetLastError();
        if (err == ERROR_ALREADY_EXISTS || err == ERROR_FILE_EXISTS) err = 0;
    }
    // After a successful move this finds nothing to delete; otherwise it removes the unused copy.
    DeleteFileW(temp.c_str());
    if (err != 0) return failure("copy the sample to", target, err);
    return std::nullopt;
}

std::optional<std::string> enterFolder(const fs::path& folder) {
    if (SetCurrentDirectoryW(folder.c_str())) return std::nullopt;
    return windows_text::errorText(GetLastError());
}

} // namespace zarn::files
