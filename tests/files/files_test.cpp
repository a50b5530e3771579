#include "files/calculator_files.h"
#include "files/cp1252.h"
#include "support/fault_fs.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zarn::files;
namespace fs = std::filesystem;

namespace {

class FilesTest : public ::testing::Test {
protected:
    fs::path file(const char* name) const { return dir_ / name; }
    static std::string bytesOf(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void put(const fs::path& p, std::string_view bytes) {
        std::ofstream(p, std::ios::binary) << bytes;
    }
    zarn::testing::TempDir dir_{"zarn-files"};
};

TEST_F(FilesTest, LastWeaponsIsWrittenInPrintStyle) {
    const fs::path p = file(kLastWeaponsFile);
    ASSERT_EQ(writeLastWeapons(p, {"Sword A", "Dagger B", "Dagger C"}, 50, 60), std::nullopt);
    EXPECT_EQ(bytesOf(p), "Sword A\r\nDagger B\r\nDagger C\r\n 50 \r\n 60 \r\n");
    ASSERT_EQ(writeLastWeapons(p, {"", "x", ""}, 0, -10), std::nullopt);
    EXPECT_EQ(bytesOf(p), "\r\nx\r\n\r\n 0 \r\n-10 \r\n");
    EXPECT_EQ(printStyleInteger(-32768), "-32768 ");
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 1);
}

TEST_F(FilesTest, LastWeaponsReadsBack) {
    const struct {
        const char* bytes;
        RestoredInputs restored;
    } cases[] = {
        {"Sword A\r\nDagger B\r\nDagger C\r\n 50 \r\n 60 \r\n",
         {{"Sword A", "Dagger B", "Dagger C"}, "50", "60"}},
        {"a\nb\nc\n-10 \n 7 ", {{"a", "b", "c"}, "-10", "7"}}, // lone LF, no last line end
        {"a\r\nb\r\nc\r\n", {{"a", "b", "c"}, "0", "0"}},      // three lines only
        {"a\r\nb\r\nc\r\n 50 \r\n60abc\r\n", {{"a", "b", "c"}, "50", "60"}},
        {"", {{"", "", ""}, "0", "0"}},
        {"\r\n\r\n\r\n 3.5\r\n", {{"", "", ""}, "3.5", "0"}},
    };
    for (const auto& c : cases) {
        const fs::path p = file(kLastWeaponsFile);
        put(p, c.bytes);
        RestoredInputs r = restoredInputs(readLastWeapons(p));
        EXPECT_EQ(r.names, c.restored.names) << c.bytes;
        EXPECT_EQ(r.level, c.restored.level) << c.bytes;
        EXPECT_EQ(r.seconds, c.restored.seconds) << c.bytes;
    }
    RestoredInputs missing = restoredInputs(readLastWeapons(file("absent.txt")));
    EXPECT_EQ(missing.names, (std::array<std::string, 3>{"", "", ""}));
    EXPECT_EQ(missing.level, "0");
}

TEST_F(FilesTest, StoredIntegersRoundHalfToEven) {
    EXPECT_EQ(storedInteger("50.5"), 50);
    EXPECT_EQ(storedInteger("3.5"), 4);
    EXPECT_EQ(storedInteger("-10"), -10);
    EXPECT_EQ(storedInteger("40000"), std::nullopt);
    EXPECT_EQ(storedInteger("abc"), std::nullopt);
}

TEST_F(FilesTest, WeaponNamesAreWindows1252BothWays) {
    const fs::path p = file(kLastWeaponsFile);
    ASSERT_EQ(writeLastWeapons(p, {"Épée", "Dagger €5", "Ƶ blade"}, 1, 2), std::nullopt);
    EXPECT_EQ(bytesOf(p).substr(0, 17), "\xC9p\xE9"
                                        "e\r\nDagger \x80"
                                        "5\r\n");
    LastWeaponsLines back = readLastWeapons(p);
    EXPECT_EQ(back[0], "Épée");
    EXPECT_EQ(back[1], "Dagger €5");
    EXPECT_EQ(back[2], "? blade"); // no Windows-1252 byte for it
    // Bytes left undefined by Windows-1252 survive a round trip.
    const std::string odd = "A\x81\x8D\x8F\x90\x9D"
                            "Z";
    EXPECT_EQ(encodeCp1252(decodeCp1252(odd)), odd);
    for (int b = 0; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        EXPECT_EQ(encodeCp1252(decodeCp1252(one)), one) << b;
    }
}

TEST_F(FilesTest, DamageResultsHeaderAndLines) {
    EXPECT_EQ(damageResultsHeader().size(), 92u);
    EXPECT_EQ(damageResultsLine(5, 3, 4, 686, 666), "5,3,4,686,666\r\n");
    EXPECT_EQ(damageResultsLine(0, 0, 0, -12, 0), "0,0,0,-12,0\r\n");

    const fs::path p = file(kDamageResultsFile);
    ASSERT_EQ(startDamageResults(p), std::nullopt);
    ASSERT_EQ(appendDamageResults(p, damageResultsLine(5, 3, 4, 686, 666)), std::nullopt);
    ASSERT_EQ(appendDamageResults(p, damageResultsLine(1, 2, 3, 4, 5)), std::nullopt);
    EXPECT_EQ(bytesOf(p), damageResultsHeader() + "5,3,4,686,666\r\n1,2,3,4,5\r\n");
    ASSERT_EQ(startDamageResults(p), std::nullopt); // switching on again starts afresh
    EXPECT_EQ(bytesOf(p), damageResultsHeader());

    fs::remove(p); // deleted while the export is on: a line without header
    ASSERT_EQ(appendDamageResults(p, "9,9,9,9,9\r\n"), std::nullopt);
    EXPECT_EQ(bytesOf(p), "9,9,9,9,9\r\n");
}

TEST_F(FilesTest, FilesThatCannotBeWrittenKeepTheirContents) {
    const fs::path last = file(kLastWeaponsFile);
    const fs::path results = file(kDamageResultsFile);
    put(last, "old\r\n");
    put(results, "old results\r\n");
    fs::permissions(last, fs::perms::owner_read | fs::perms::group_read);
    fs::permissions(results, fs::perms::owner_read);

    auto e1 = writeLastWeapons(last, {"a", "b", "c"}, 1, 2);
    ASSERT_TRUE(e1);
    EXPECT_EQ(e1->file, "Lastweps.txt");
    EXPECT_FALSE(e1->reason.empty());
    auto e2 = appendDamageResults(results, "1,2,3,4,5\r\n");
    ASSERT_TRUE(e2);
    EXPECT_EQ(e2->file, "DamageResults.txt");
    EXPECT_TRUE(startDamageResults(results));
    EXPECT_EQ(bytesOf(last), "old\r\n");
    EXPECT_EQ(bytesOf(results), "old results\r\n");

    // A folder in the file's place.
    const fs::path blocked = dir_ / "sub" / kLastWeaponsFile;
    fs::create_directories(blocked);
    EXPECT_TRUE(writeLastWeapons(blocked, {"a", "b", "c"}, 1, 2));
    EXPECT_TRUE(appendDamageResults(blocked, "x"));
    EXPECT_TRUE(fs::is_directory(blocked));
    EXPECT_EQ(readLastWeapons(blocked)[0], "");
}

// A disk that fills up mid-line: the export keeps whole lines, Lastweps.txt
// its last complete version, and nothing is left beside them.
TEST_F(FilesTest, AFullFileSystemKeepsTheOldContents) {
    zarn::testing::FaultFolder full;
    const fs::path folder = dir_ / "full";
    if (auto why = full.mountTmpfs(folder)) GTEST_SKIP() << *why;
    const fs::path last = folder / kLastWeaponsFile;
    const fs::path results = folder / kDamageResultsFile;
    const std::string stored = "Sword A\r\nDagger B\r\nDagger C\r\n 50 \r\n 60 \r\n";
    put(last, stored);
    // 10 bytes short of a full page, so the next line is cut by the full disk.
    const std::string exported = damageResultsHeader() + std::string(4096 - 92 - 12, '0') + "\r\n";
    put(results, exported);
    ASSERT_EQ(fs::file_size(results), 4086u);
    if (auto why = full.fill()) GTEST_SKIP() << *why;

    auto e1 = writeLastWeapons(last, {"a", "b", "c"}, 1, 2);
    ASSERT_TRUE(e1);
    EXPECT_EQ(e1->reason, std::strerror(ENOSPC));
    auto e2 = appendDamageResults(results, damageResultsLine(21, 21, 21, 420, 420));
    ASSERT_TRUE(e2);
    EXPECT_EQ(e2->reason, std::strerror(ENOSPC));
    EXPECT_TRUE(startDamageResults(results));
    EXPECT_EQ(bytesOf(last), stored);
    EXPECT_EQ(bytesOf(results), exported);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".filler", kDamageResultsFile, kLastWeaponsFile}));

    full.unfill(); // room again: both go through
    EXPECT_EQ(writeLastWeapons(last, {"a", "b", "c"}, 1, 2), std::nullopt);
    EXPECT_EQ(appendDamageResults(results, "1,2,3,4,5\r\n"), std::nullopt);
    EXPECT_EQ(bytesOf(results), exported + "1,2,3,4,5\r\n");
}

TEST_F(FilesTest, ACrashBeforeTheRenameLeavesTheOldFile) {
    const fs::path p = file(kLastWeaponsFile);
    put(p, "Sword A\r\nDagger B\r\nDagger C\r\n 50 \r\n 60 \r\n");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        detail::replaceFile(p, "half", [] { ::_exit(3); });
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(bytesOf(p), "Sword A\r\nDagger B\r\nDagger C\r\n 50 \r\n 60 \r\n");
}

} // namespace
