// The files on Windows: written byte for byte (no text mode between us and
// the file), replaced whole through ReplaceFile, appended and flushed, and
// the player's folder under %APPDATA%.

#include "files/calculator_files.h"
#include "files/file_replace.h"
#include "files/player_folder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <windows.h>

using namespace zarn::files;
namespace fs = std::filesystem;

namespace {

class WindowsFilesTest : public ::testing::Test {
protected:
    fs::path file(const char* name) const { return dir_ / name; }
    static std::string bytesOf(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void put(const fs::path& p, std::string_view bytes) {
        std::ofstream(p, std::ios::binary) << bytes;
    }
    std::size_t entries() const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()));
    }
    zarn::testing::TempDir dir_{"zarn-files"};
};

TEST_F(WindowsFilesTest, LastWeaponsIsWrittenAndReadBackByteForByte) {
    const fs::path p = file(kLastWeaponsFile);
    put(p, "old\r\n");
    ASSERT_EQ(writeLastWeapons(p, {"Épée", "Dagger €5", "Sword\x1A"}, 50, -60), std::nullopt);
    EXPECT_EQ(bytesOf(p), "\xC9p\xE9"
                          "e\r\nDagger \x80"
                          "5\r\nSword\x1A\r\n 50 \r\n-60 \r\n");
    EXPECT_EQ(entries(), 1u); // no temporary file left beside it
    // Ctrl-Z ends a file read in text mode; it is only a byte here.
    const LastWeaponsLines back = readLastWeapons(p);
    EXPECT_EQ(back, (LastWeaponsLines{"Épée", "Dagger €5", "Sword\x1A", " 50 ", "-60 "}));
}

TEST_F(WindowsFilesTest, DamageResultsGetsItsLinesAsTheyAre) {
    const fs::path p = file(kDamageResultsFile);
    ASSERT_EQ(startDamageResults(p), std::nullopt);
    ASSERT_EQ(appendDamageResults(p, damageResultsLine(5, 3, 4, 686, 666)), std::nullopt);
    ASSERT_EQ(appendDamageResults(p, "1,2,3,4,5\r\n"), std::nullopt);
    EXPECT_EQ(bytesOf(p), damageResultsHeader() + "5,3,4,686,666\r\n1,2,3,4,5\r\n");
    fs::remove(p); // deleted while the export is on: a line without header
    ASSERT_EQ(appendDamageResults(p, "9,9,9,9,9\r\n"), std::nullopt);
    EXPECT_EQ(bytesOf(p), "9,9,9,9,9\r\n");
}

TEST_F(WindowsFilesTest, ReadOnlyFilesAndFoldersInTheirPlaceKeepTheirContents) {
    const fs::path last = file(kLastWeaponsFile);
    const fs::path results = file(kDamageResultsFile);
    put(last, "old\r\n");
    put(results, "old results\r\n");
    for (const fs::path& p : {last, results})
        ASSERT_TRUE(SetFileAttributesW(p.c_str(), FILE_ATTRIBUTE_READONLY));
    const auto e1 = writeLastWeapons(last, {"a", "b", "c"}, 1, 2);
    ASSERT_TRUE(e1);
    EXPECT_EQ(e1->file, "Lastweps.txt");
    EXPECT_EQ(e1->reason, "the file is read-only");
    EXPECT_TRUE(appendDamageResults(results, "1,2,3,4,5\r\n"));
    EXPECT_TRUE(startDamageResults(results));
    EXPECT_EQ(bytesOf(last), "old\r\n");
    EXPECT_EQ(bytesOf(results), "old results\r\n");
    for (const fs::path& p : {last, results})
        SetFileAttributesW(p.c_str(), FILE_ATTRIBUTE_NORMAL);

    const fs::path blocked = dir_ / "sub" / kLastWeaponsFile;
    fs::create_directories(blocked);
    EXPECT_TRUE(writeLastWeapons(blocked, {"a", "b", "c"}, 1, 2));
    EXPECT_TRUE(appendDamageResults(blocked, "x"));
    EXPECT_TRUE(fs::is_directory(blocked));
}

// Until the new file takes its place, the old one is there whole; after, the
// new one is, with the old one's attributes.
TEST_F(WindowsFilesTest, AReplacedFileIsOldOrNewNeverHalfAndKeepsItsAttributes) {
    static fs::path watched;
    static std::string seen;
    watched = file(kLastWeaponsFile);
    put(watched, "old contents\r\n");
    ASSERT_TRUE(SetFileAttributesW(watched.c_str(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_EQ(replaceFile(watched, "new\r\n", [] { seen = bytesOf(watched); }), std::nullopt);
    EXPECT_EQ(seen, "old contents\r\n");
    EXPECT_EQ(bytesOf(watched), "new\r\n");
    EXPECT_TRUE(GetFileAttributesW(watched.c_str()) & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(entries(), 1u);
    // A new file.
    ASSERT_EQ(replaceFile(file("fresh.txt"), "x"), std::nullopt);
    EXPECT_EQ(bytesOf(file("fresh.txt")), "x");
}

TEST(WindowsPlayerFolder, FollowsTheRuleInItsOrder) {
    const struct {
        const char* name;
        FolderFacts facts;
        fs::path folder;
        bool perUser;
    } cases[] = {
        {"a folder named",
         {"D:\\w", true, "", "", "C:\\Users\\p\\AppData\\Roaming"},
         "D:\\w",
         false},
        {"the current folder", {"", true, "", "", "C:\\Users\\p\\AppData\\Roaming"}, "", false},
        {"APPDATA",
         {"", false, "", "", "C:\\Users\\p\\AppData\\Roaming"},
         "C:\\Users\\p\\AppData\\Roaming\\ZARN",
         true},
        {"a relative APPDATA counts as unset", {"", false, "", "", "Roaming"}, "", false},
        {"no APPDATA, whatever HOME says", {"", false, "/x", "C:\\home", ""}, "", false},
    };
    for (const auto& c : cases) {
        const FolderChoice choice = choosePlayerFolder(c.facts);
        EXPECT_EQ(choice.folder, c.folder) << c.name;
        EXPECT_EQ(choice.perUser, c.perUser) << c.name;
    }
}

TEST(WindowsPlayerFolder, ReadsAppDataAsUtf8) {
    const wchar_t* was = _wgetenv(L"APPDATA");
    const std::wstring kept = was ? was : L"";
    _wputenv(L"APPDATA=C:\\Users\\Zoë\\AppData\\Roaming");
    FolderFacts facts;
    readHostFolders(facts);
    _wputenv((L"APPDATA=" + kept).c_str());
    EXPECT_EQ(facts.appData, "C:\\Users\\Zoë\\AppData\\Roaming");
    EXPECT_EQ(choosePlayerFolder(facts).folder,
              fs::path(L"C:\\Users\\Zoë\\AppData\\Roaming\\ZARN"));
}

TEST_F(WindowsFilesTest, TheFolderIsMadeAndGetsTheSampleOnce) {
    const fs::path sample = file("sample.mdb");
    put(sample, "sample bytes");
    ASSERT_TRUE(SetFileAttributesW(sample.c_str(), FILE_ATTRIBUTE_READONLY));
    const fs::path folder = dir_ / "Roaming" / "ZARN";
    ASSERT_EQ(seedPlayerFolder(folder, sample), std::nullopt);
    EXPECT_EQ(bytesOf(folder / kWeaponDatabaseFile), "sample bytes");
    // The player's copy may be written, whatever the sample's attributes.
    EXPECT_FALSE(GetFileAttributesW((folder / kWeaponDatabaseFile).c_str()) &
                 FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(holdsPlayerFiles(folder));
    put(folder / kWeaponDatabaseFile, "the player's own");
    ASSERT_EQ(seedPlayerFolder(folder, sample), std::nullopt);
    EXPECT_EQ(bytesOf(folder / kWeaponDatabaseFile), "the player's own");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    SetFileAttributesW(sample.c_str(), FILE_ATTRIBUTE_NORMAL);

    const fs::path other = dir_ / "other";
    const auto missing = seedPlayerFolder(other, dir_ / "no-sample.mdb");
    ASSERT_TRUE(missing);
    EXPECT_NE(missing->find("no-sample.mdb"), std::string::npos) << *missing;
    EXPECT_FALSE(fs::exists(other / kWeaponDatabaseFile));
    put(dir_ / "taken", "a file where the folder would be");
    EXPECT_TRUE(seedPlayerFolder(dir_ / "taken", sample));
}

TEST_F(WindowsFilesTest, TheCurrentFolderCountsWithEitherFileAndCanBeEntered) {
    EXPECT_FALSE(holdsPlayerFiles(dir_.path()));
    put(file(kLastWeaponsFile), "");
    EXPECT_TRUE(holdsPlayerFiles(dir_.path()));
    const fs::path before = fs::current_path();
    EXPECT_TRUE(enterFolder(dir_ / "absent"));
    ASSERT_EQ(enterFolder(dir_.path()), std::nullopt);
    EXPECT_EQ(fs::equivalent(fs::current_path(), dir_.path()), true);
    fs::current_path(before);
}

} // namespace
