#include "files/calculator_files.h"
#include "files/cp1252.h"
#include "support/fault_fs.h"
#include "support/temp_dir.h"
#include "unprivileged.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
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

// Every name in a folder: a temporary file left behind shows up here.
std::set<std::string> namesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

fs::perms permsOf(const fs::path& p) {
    return fs::status(p).permissions();
}

// A folder where the user may not create files, holding both files, which
// the user may write: both are rewritten in place. A file that is missing
// there cannot be created, and says so.
TEST_F(FilesTest, AFolderThatTakesNoNewFileGetsTheFilesRewrittenInPlace) {
    zarn::testing::Unprivileged user;
    if (auto why = user.unavailable()) GTEST_SKIP() << *why;
    const fs::path locked = dir_ / "locked";
    fs::create_directories(locked);
    user.give(dir_.path()); // so the user can reach the folder below it
    const fs::path last = locked / kLastWeaponsFile;
    const fs::path results = locked / kDamageResultsFile;
    put(last, "a much longer old first line than the new one\r\nb\r\nc\r\n 1 \r\n 2 \r\n");
    put(results, "old results\r\n");
    for (const fs::path& p : {last, results}) {
        fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write);
        user.give(p);
    }
    user.give(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);

    const int failedStep = user.run([&] {
        if (writeLastWeapons(last, {"Sword A", "Dagger B", "Dagger C"}, 50, 60)) return 1;
        if (startDamageResults(results)) return 2;
        if (appendDamageResults(results, "5,3,4,686,666\r\n")) return 3;
        auto missing = writeLastWeapons(locked / "new.txt", {"a", "b", "c"}, 1, 2);
        if (!missing || missing->reason != std::strerror(EACCES)) return 4;
        return 0;
    });
    EXPECT_EQ(failedStep, 0);
    EXPECT_EQ(bytesOf(last), "Sword A\r\nDagger B\r\nDagger C\r\n 50 \r\n 60 \r\n");
    EXPECT_EQ(bytesOf(results), damageResultsHeader() + "5,3,4,686,666\r\n");
    EXPECT_EQ(namesIn(locked), (std::set<std::string>{kDamageResultsFile, kLastWeaponsFile}));
    fs::permissions(locked, fs::perms::owner_all, fs::perm_options::add); // so it can go
}

// A file reached through symbolic links is the one rewritten: the links stay
// links, the temporary file is made beside the file itself, and a link that
// points nowhere yet gets its file created.
TEST_F(FilesTest, SymbolicLinksAreWrittenThrough) {
    const fs::path data = dir_ / "data";
    fs::create_directories(data);
    const fs::path real = data / "weapons-kept.txt";
    put(real, "old\r\n");
    fs::create_symlink("data/weapons-kept.txt", file("hop.txt"));
    fs::create_symlink("hop.txt", file(kLastWeaponsFile));              // a link to a link
    fs::create_symlink(data / "results.csv", file(kDamageResultsFile)); // points nowhere yet

    ASSERT_EQ(writeLastWeapons(file(kLastWeaponsFile), {"a", "b", "c"}, 1, 2), std::nullopt);
    ASSERT_EQ(startDamageResults(file(kDamageResultsFile)), std::nullopt);
    ASSERT_EQ(appendDamageResults(file(kDamageResultsFile), "1,2,3,4,5\r\n"), std::nullopt);

    EXPECT_EQ(bytesOf(real), "a\r\nb\r\nc\r\n 1 \r\n 2 \r\n");
    EXPECT_EQ(bytesOf(data / "results.csv"), damageResultsHeader() + "1,2,3,4,5\r\n");
    EXPECT_TRUE(fs::is_symlink(file(kLastWeaponsFile)));
    EXPECT_TRUE(fs::is_symlink(file("hop.txt")));
    EXPECT_TRUE(fs::is_symlink(file(kDamageResultsFile)));
    EXPECT_EQ(namesIn(dir_.path()),
              (std::set<std::string>{"data", "hop.txt", kDamageResultsFile, kLastWeaponsFile}));
    EXPECT_EQ(namesIn(data), (std::set<std::string>{"results.csv", "weapons-kept.txt"}));

    // A loop of links is refused, and nothing is written.
    fs::create_symlink("loop-b", file("loop-a"));
    fs::create_symlink("loop-a", file("loop-b"));
    auto e = writeLastWeapons(file("loop-a"), {"a", "b", "c"}, 1, 2);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->reason, std::strerror(ELOOP));
}

// The rewritten file keeps the mode the user gave it, and its owner.
TEST_F(FilesTest, RewritesKeepTheModeAndTheOwner) {
    const fs::path last = file(kLastWeaponsFile);
    const fs::path results = file(kDamageResultsFile);
    const fs::perms ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
    const fs::perms groupToo = ownerOnly | fs::perms::group_read | fs::perms::group_write;
    put(last, "old\r\n");
    put(results, "old\r\n");
    fs::permissions(last, ownerOnly);
    fs::permissions(results, groupToo);
    ASSERT_EQ(writeLastWeapons(last, {"a", "b", "c"}, 1, 2), std::nullopt);
    ASSERT_EQ(startDamageResults(results), std::nullopt);
    EXPECT_EQ(permsOf(last), ownerOnly);
    EXPECT_EQ(permsOf(results), groupToo);

    // Only root may hand a file to someone else; the rewrite keeps it theirs.
    if (::geteuid() != 0) GTEST_SKIP() << "the owner is only checked when running as root";
    const passwd* pw = ::getpwnam("nobody");
    if (!pw) GTEST_SKIP() << "there is no user \"nobody\" to own the file";
    ASSERT_EQ(::chown(last.c_str(), pw->pw_uid, pw->pw_gid), 0);
    ASSERT_EQ(writeLastWeapons(last, {"d", "e", "f"}, 3, 4), std::nullopt);
    struct stat st {};
    ASSERT_EQ(::stat(last.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, pw->pw_uid);
    EXPECT_EQ(st.st_gid, pw->pw_gid);
    EXPECT_EQ(permsOf(last), ownerOnly);
    EXPECT_EQ(bytesOf(last), "d\r\ne\r\nf\r\n 3 \r\n 4 \r\n");
}

TEST_F(FilesTest, ACrashBeforeTheRenameLeavesTheOldFile) {
    const fs::path p = file(kLastWeaponsFile);
    put(p, "Sword A\r\nDagger B\r\nDagger C\r\n 50 \r\n 60 \r\n");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        replaceFile(p, "half", [] { ::_exit(3); });
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(bytesOf(p), "Sword A\r\nDagger B\r\nDagger C\r\n 50 \r\n 60 \r\n");
}

} // namespace
