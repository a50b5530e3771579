#pragma once
// The player's folder: where Weapons.mdb, Lastweps.txt and DamageResults.txt
// live. It is chosen once at start, from the command line and the folders at
// hand, and the program then works inside it, naming its files relative to it.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zarn::files {

inline constexpr const char* kWeaponDatabaseFile = "Weapons.mdb";

// What the command line asks for (the arguments after the program's name).
struct StartRequest {
    enum class Action { Run, Help, Version, Misuse };
    Action action = Action::Run;
    std::string folder;  // Run: the folder named, empty when none
    std::string problem; // Misuse: what is wrong, in words for the user
};
StartRequest parseCommandLine(const std::vector<std::string>& args);

// zarn --help: three lines, each ending in a line feed.
std::string helpText();

// What the folder rule looks at, gathered by the caller.
struct FolderFacts {
    std::string given;              // zarn FOLDER, empty when none
    bool currentHoldsFiles = false; // Weapons.mdb or Lastweps.txt in the current folder
    std::string xdgDataHome;        // $XDG_DATA_HOME, empty when unset
    std::string home;               // $HOME, empty when unset
    std::string appData;            // %APPDATA% (Windows), empty when unset
};

// Fills in the per-user folders the host names (its environment).
void readHostFolders(FolderFacts& facts);

struct FolderChoice {
    std::filesystem::path folder; // empty: stay in the current folder
    bool perUser = false;         // the per-user folder: created and seeded at start
};

// The folder named on the command line; else the current folder when it
// holds the program's files; else $XDG_DATA_HOME/zarn (a relative
// XDG_DATA_HOME counts as unset), by default $HOME/.local/share/zarn. Without
// a home either, the current folder. On Windows the per-user folder is
// %APPDATA%\ZARN, where Windows programs keep their users' files.
FolderChoice choosePlayerFolder(const FolderFacts& facts);

// Whether a folder holds Weapons.mdb or Lastweps.txt (as any kind of entry).
bool holdsPlayerFiles(const std::filesystem::path& folder);

// Creates the per-user folder with its parents (new ones readable by the
// player alone) and, when it holds no Weapons.mdb, puts a copy of the sample
// there. An existing Weapons.mdb is never replaced, and a copy cut short
// never shows under that name. Gives what went wrong, in words, or nothing.
std::optional<std::string> seedPlayerFolder(const std::filesystem::path& folder,
                                            const std::filesystem::path& sample);

// Makes the folder the current one; the reason it cannot be, in words, or nothing.
std::optional<std::string> enterFolder(const std::filesystem::path& folder);

} // namespace zarn::files
