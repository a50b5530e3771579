/*
 * Tests how the program finds and prepares the player's folder. parseCommandLine turns the
 * arguments into a StartRequest. choosePlayerFolder picks a folder from FolderFacts by a fixed
 * order of preferences. seedPlayerFolder creates that folder with owner-only permissions and
 * copies a sample database into it as Weapons.mdb. holdsPlayerFiles decides whether a folder
 * already counts as the player's. The first groups check pure functions from tables of rows, and
 * the fixture tests work in a temporary directory holding an 8192-byte sample.
 */
#include "files/player_folder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace zarn::files;
namespace fs = std::filesystem;
using Action = StartRequest::Action;

namespace {

// One row per argument list: the action and folder the parser must give, with the name streamed
// into failures to identify the row.
struct CommandLineCase {
    const char* name;
    std::vector<std::string> args;
    Action action;
    std::string folder;
};

TEST(CommandLine, ReadsAFolderOrAnOption) {
    // These rows fix the parser's precedence: help anywhere beats a folder, "--" ends options so a
    // later "--help" is a folder name, a lone "-" is a folder, and unknown or foreign options, two
    // folders or an empty name are misuse.
    const CommandLineCase cases[] = {
        {"nothing", {}, Action::Run, ""},
        {"folder", {"games/zarn"}, Action::Run, "games/zarn"},
        {"help", {"--help"}, Action::Help, ""},
        {"short help", {"-h"}, Action::Help, ""},
        {"help wins over a folder", {"x", "--help"}, Action::Help, ""},
        {"version", {"--version"}, Action::Version, ""},
        {"a dash is a folder", {"-"}, Action::Run, "-"},
        {"folder after --", {"--", "--help"}, Action::Run, "--help"},
        {"unknown option", {"--verbose"}, Action::Misuse, ""},
        {"Qt's own options are not taken", {"-platform", "offscreen"}, Action::Misuse, ""},
        {"two folders", {"a", "b"}, Action::Misuse, ""},
        {"empty folder name", {""}, Action::Misuse, ""},
    };
    // A problem message must be present for Misuse rows and absent for every other action.
    for (const auto& c : cases) {
        const StartRequest r = parseCommandLine(c.args);
        EXPECT_EQ(r.action, c.action) << c.name;
        EXPECT_EQ(r.folder, c.folder) << c.name;
        EXPECT_EQ(r.problem.empty(), c.action != Action::Misuse) << c.name;
    }
}

// The help must be exactly three lines, the last ending the string, and must name the folder
// argument, both player files and XDG_DATA_HOME.
TEST(CommandLine, HelpIsThreeLines) {
    const std::string help = helpText();
    EXPECT_EQ(std::count(help.begin(), help.end(), '\n'), 3);
    EXPECT_EQ(help.back(), '\n');
    for (const char* word : {"FOLDER", "Weapons.mdb", "Lastweps.txt", "XDG_DATA_HOME"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
}

// The facts are, in the order the rows give them: a named folder, whether the current folder holds
// player files, XDG_DATA_HOME and the home directory; perUser marks a folder derived from the last
// two.
struct FolderCase {
    const char* name;
    FolderFacts facts;
    std::string folder;
    bool perUser;
};

// Preference runs: named folder, then the current folder if it holds the files, then absolute
// XDG_DATA_HOME plus "zarn", then home plus ".local/share/zarn", else an empty path for the
// current folder. For example, XDG_DATA_HOME "data" with home "/home/p" skips the relative value
// and gives "/home/p/.local/share/zarn".
TEST(PlayerFolder, FollowsTheRuleInItsOrder) {
    const FolderCase cases[] = {
        {"named folder first", {"mine", true, "/x", "/home/p"}, "mine", false},
        {"named folder, nothing else", {"/abs/dir", false, "", ""}, "/abs/dir", false},
        {"current folder with the files", {"", true, "/x", "/home/p"}, "", false},
        {"XDG_DATA_HOME", {"", false, "/data/p", "/home/p"}, "/data/p/zarn", true},
        {"home", {"", false, "", "/home/p"}, "/home/p/.local/share/zarn", true},
        {"relative XDG_DATA_HOME counts as unset",
         {"", false, "data", "/home/p"},
         "/home/p/.local/share/zarn",
         true},
        {"no home at all: current folder", {"", false, "", ""}, "", false},
        {"relative XDG_DATA_HOME, no home", {"", false, "data", ""}, "", false},
    };
    for (const auto& c : cases) {
        const FolderChoice choice = choosePlayerFolder(c.facts);
        EXPECT_EQ(choice.folder, fs::path(c.folder)) << c.name;
        EXPECT_EQ(choice.perUser, c.perUser) << c.name;
    }
}

class PlayerFolderFiles : public ::testing::Test {
protected:
    // Each test starts with sample.mdb holding 8192 's' bytes, so a copy can be compared byte for
    // byte.
    void SetUp() override { put(sample_, std::string(8192, 's')); }
    static void put(const fs::path& p, const std::string& bytes) {
        std::ofstream(p, std::ios::binary) << bytes;
    }
    static std::string bytesOf(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static std::vector<std::string> namesIn(const fs::path& dir) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir))
            names.push_back(e.path().filename().string());
        // Sorted so comparisons do not depend on the directory's listing order.
        std::sort(names.begin(), names.end());
        return names;
    }
    // dir_ must stay declared before root_ and sample_, whose initializers read it, since members
    // initialize in declaration order.
    zarn::testing::TempDir dir_{"zarn-player"};
    const fs::path root_ = dir_.path();
    const fs::path sample_ = root_ / "sample.mdb";
};

// Seeding creates each missing parent as well. Both the first created parent and the final folder
// must have mode 0700. The folder may list only Weapons.mdb, so any temporary used during the copy
// must be gone.
TEST_F(PlayerFolderFiles, MakesTheFolderPrivateAndCopiesTheSample) {
    const fs::path folder = root_ / "home" / ".local" / "share" / "zarn";
    EXPECT_EQ(seedPlayerFolder(folder, sample_), std::nullopt);
    EXPECT_EQ(bytesOf(folder / "Weapons.mdb"), std::string(8192, 's'));
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"Weapons.mdb"}); // no temporary left
    for (const fs::path& made : {root_ / "home", folder}) {
        struct stat st {};
        ASSERT_EQ(::stat(made.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << made;
    }
    EXPECT_TRUE(holdsPlayerFiles(folder));
}

// An existing Weapons.mdb is kept, even a dangling symlink; elsewhere.mdb staying absent shows the
// copy did not write through the link.
TEST_F(PlayerFolderFiles, NeverReplacesThePlayersDatabase) {
    const fs::path folder = root_ / "zarn";
    fs::create_directory(folder);
    put(folder / "Weapons.mdb", "mine");
    EXPECT_EQ(seedPlayerFolder(folder, sample_), std::nullopt);
    EXPECT_EQ(bytesOf(folder / "Weapons.mdb"), "mine");
    // Nor a broken link the player left in its place.
    fs::remove(folder / "Weapons.mdb");
    fs::create_symlink("elsewhere.mdb", folder / "Weapons.mdb");
    EXPECT_EQ(seedPlayerFolder(folder, sample_), std::nullopt);
    EXPECT_TRUE(fs::is_symlink(folder / "Weapons.mdb"));
    EXPECT_FALSE(fs::exists(folder / "elsewhere.mdb"));
}

// Success is nullopt and failure is a message naming the path at fault; an empty sample path only
// creates the folder.
TEST_F(PlayerFolderFiles, ReportsWhatCannotBeDone) {
    // No sample: the folder is still made, with nothing in it.
    EXPECT_EQ(seedPlayerFolder(root_ / "a", {}), std::nullopt);
    EXPECT_TRUE(fs::is_directory(root_ / "a"));
    EXPECT_TRUE(namesIn(root_ / "a").empty());

    auto missing = seedPlayerFolder(root_ / "b", root_ / "no-such.mdb");
    ASSERT_TRUE(missing);
    EXPECT_NE(missing->find("no-such.mdb"), std::string::npos) << *missing;
    EXPECT_FALSE(fs::exists(root_ / "b" / "Weapons.mdb"));

    put(root_ / "file", "x");
    auto notFolder = seedPlayerFolder(root_ / "file", sample_);
    ASSERT_TRUE(notFolder);
    EXPECT_NE(notFolder->find("file"), std::string::npos) << *notFolder;

    // Skipped under root, which ignores permission bits. Under a read-only parent the subfolder
    // cannot be made, and seeding the read-only folder itself fails because the copy cannot be
    // written there.
    if (::geteuid() != 0) { // root writes anywhere
        fs::create_directory(root_ / "ro");
        fs::permissions(root_ / "ro", fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_TRUE(seedPlayerFolder(root_ / "ro" / "zarn", sample_));
        EXPECT_TRUE(seedPlayerFolder(root_ / "ro", sample_));
    }
}

// Either Lastweps.txt or Weapons.mdb counts by name alone; the kind of entry is not checked, so a
// directory named Weapons.mdb counts.
TEST_F(PlayerFolderFiles, TheCurrentFolderCountsWithEitherFile) {
    EXPECT_FALSE(holdsPlayerFiles(root_)); // sample.mdb is not the name
    put(root_ / "Lastweps.txt", "");
    EXPECT_TRUE(holdsPlayerFiles(root_));
    fs::remove(root_ / "Lastweps.txt");
    fs::create_directory(root_ / "Weapons.mdb"); // what is there is the reader's concern
    EXPECT_TRUE(holdsPlayerFiles(root_));
}

} // namespace
