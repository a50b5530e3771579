// Windows: the system information button's registry and launch are the
// system's own. Wine's registry holds the version keys every Windows has.

#include "platform/host_sysinfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <windows.h>

using namespace zarn;

namespace {

// Every Windows installation, and Wine's registry, has this key, and it holds SystemRoot.
constexpr const char* kVersionKey = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";

// With a 1024-byte buffer, SystemRoot comes back as REG_SZ with exactly one NUL, at its end. With
// a 2-byte buffer the value does not fit and is refused. A missing value or a missing key also
// gives nothing.
TEST(WindowsRegistry, ReadsATextValueAsStoredAndRefusesWhatDoesNotFit) {
    auto registry = platform::hostRegistry();
    const auto key = registry->openKey(kHkeyLocalMachine, kVersionKey, KEY_READ);
    ASSERT_TRUE(key);
    const auto value = registry->queryValue(*key, "SystemRoot", 1024);
    ASSERT_TRUE(value);
    EXPECT_EQ(value->type, kRegSz);
    ASSERT_GE(value->bytes.size(), 2u);
    EXPECT_EQ(value->bytes.back(), '\0'); // a text keeps its closing NUL here
    EXPECT_EQ(value->bytes.find('\0'), value->bytes.size() - 1);
    EXPECT_FALSE(registry->queryValue(*key, "SystemRoot", 2)); // more than the buffer holds
    EXPECT_FALSE(registry->queryValue(*key, "No Such Value", 1024));
    registry->closeKey(*key);
    EXPECT_FALSE(registry->openKey(kHkeyLocalMachine, "SOFTWARE\\No Such Key", KEY_READ));
}

// The value read is compared as a path with the environment's SystemRoot, which puts the narrow
// text and the wide buffer into one type.
TEST(WindowsRegistry, GetKeyValueReadsThroughIt) {
    auto registry = platform::hostRegistry();
    std::string root;
    ASSERT_EQ(GetKeyValue(*registry, kHkeyLocalMachine, kVersionKey, "SystemRoot", root),
              KeyValueResult::Read);
    wchar_t expected[MAX_PATH];
    ASSERT_GT(GetEnvironmentVariableW(L"SystemRoot", expected, MAX_PATH), 0u);
    EXPECT_EQ(std::filesystem::path(root), std::filesystem::path(expected));
}

// A cmd.exe line that writes a file shows the launch really ran. The test polls for up to 200 × 50
// ms = 10 s because launch does not wait.
TEST(WindowsHost, LaunchesACommandLineAndTellsPlainFiles) {
    auto host = platform::hostSysInfo();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zarn-sysinfo";
    std::filesystem::create_directories(folder);
    const std::filesystem::path made = folder / "launched.txt";
    // A file left from an earlier run is removed, so it cannot satisfy the wait.
    std::filesystem::remove(made);
    ASSERT_TRUE(host->launch("cmd.exe /c echo x> \"" + made.string() + "\""));
    for (int i = 0; i < 200 && !std::filesystem::exists(made); ++i)
        Sleep(50);
    EXPECT_TRUE(std::filesystem::exists(made));
    EXPECT_FALSE(host->launch(""));
    EXPECT_FALSE(host->launch("C:\\no such folder\\no such program.exe"));

    EXPECT_EQ(host->fileExists(made.string()), std::optional<bool>(true));
    EXPECT_EQ(host->fileExists(folder.string()), std::optional<bool>(false)); // a folder
    // The hidden attribute alone turns the answer false for a file that exists.
    SetFileAttributesW(made.c_str(), FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(host->fileExists(made.string()), std::optional<bool>(false));
    SetFileAttributesW(made.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(host->fileExists((folder / "absent.exe").string()), std::optional<bool>(false));
    // A NUL inside the path gives nullopt rather than false.
    EXPECT_EQ(host->fileExists(std::string("a\0b", 3)), std::nullopt);
    std::filesystem::remove_all(folder);
}

} // namespace
