/*
 * Tests the registry reading and tool launch against two fakes. FakeRegistry keeps keys and values
 * in nested maps, hands out numbered handles, refuses data larger than the caller's capacity, and
 * logs every open, query and capacity. FakeHost logs each command line it is asked to launch and
 * each path it is asked to test. The GetKeyValue tests check how text and dword data are decoded,
 * what is left in the output string on each kind of failure or empty data, and that every opened
 * key is closed again. The StartSysInfo tests check the order in which the PATH command and the
 * MSINFO folder are tried, and what ends up launched.
 */
#include "core/app_info.h"
#include "core/sysinfo.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

using namespace zarn;

namespace {

// Behaves as the Windows registry does: a value larger than the caller's
// buffer is not handed out. Records every call.
class FakeRegistry : public Registry {
public:
    // Creates the key if it is missing and replaces any earlier value of the same name.
    void set(const std::string& key, const std::string& value, RegistryData data) {
        keys_[key][value] = std::move(data);
    }
    // operator[] creates an empty value map, so the key opens but every query on it finds no
    // value.
    void addKey(const std::string& key) { keys_[key]; }

    // Every attempt is logged before the check, so tests also see opens that fail; only the
    // local-machine root with a known key name opens.
    std::optional<Key> openKey(RegistryRoot root, const std::string& keyName,
                               std::uint32_t access) override {
        opens.push_back({root, keyName, access});
        if (root != kHkeyLocalMachine || !keys_.count(keyName)) return std::nullopt;
        // Handles count up from 100, so each open gets a fresh handle and a closed handle is never
        // handed out again.
        const Key key = nextKey_++;
        openKeys_[key] = keyName;
        return key;
    }
    std::optional<RegistryData> queryValue(Key key, const std::string& valueName,
                                           std::size_t capacity) override {
        EXPECT_TRUE(openKeys_.count(key)) << "query on a key that is not open";
        // Logged as "key|value", the same form that kPathQuery and kLocationQuery compare against.
        queries.push_back(openKeys_[key] + "|" + valueName);
        capacities.push_back(capacity);
        const auto& values = keys_[openKeys_[key]];
        auto it = values.find(valueName);
        // A missing value and data longer than the capacity both give nullopt. So 1025 bytes
        // against a capacity of 1024 reads the same as no value at all.
        if (it == values.end() || it->second.bytes.size() > capacity) return std::nullopt;
        return it->second;
    }
    void closeKey(Key key) override {
        // erase returns 1 only for an open handle, so a second close, or a close of a handle never
        // opened, fails the test.
        EXPECT_EQ(openKeys_.erase(key), 1u) << "closing a key that is not open";
    }
    // Lets each test confirm that every key opened was closed, on success paths and failure paths
    // alike.
    bool allClosed() const { return openKeys_.empty(); }

    struct Open {
        RegistryRoot root;
        std::string key;
        std::uint32_t access;
    };
    std::vector<Open> opens;
    std::vector<std::string> queries;
    std::vector<std::size_t> capacities;

private:
    std::map<std::string, std::map<std::string, RegistryData>> keys_;
    std::map<Key, std::string> openKeys_;
    Key nextKey_ = 100;
};

// launch returns startable whatever the command line is. fileExists gives nullopt while
// refusePaths is set, meaning the host could not test the path; otherwise it reports whether the
// path is in files.
class FakeHost : public SysInfoHost {
public:
    bool launch(const std::string& commandLine) override {
        launched.push_back(commandLine);
        return startable;
    }
    std::optional<bool> fileExists(const std::string& path) override {
        tested.push_back(path);
        if (refusePaths) return std::nullopt;
        return files.count(path) > 0;
    }
    std::vector<std::string> launched;
    std::vector<std::string> tested;
    std::set<std::string> files;
    bool startable = true;
    bool refusePaths = false;
};

// Builds data from raw byte values, so zero and high bytes need no escapes in string literals.
std::string bytes(std::initializer_list<unsigned char> list) {
    return std::string(list.begin(), list.end());
}

// Each case gets a fresh registry holding only K|V, and keyVal starts as "passed". The cases that
// expect "passed" show that types other than text and dword still return Read but leave the string
// as it was. A trailing NUL is stripped from text, while a NUL inside the text is kept.
TEST(GetKeyValue, DecodesValuesByType) {
    const struct {
        const char* name;
        RegistryData data;
        std::string expected; // KeyVal afterwards; it goes in as "passed"
    } cases[] = {
        {"text with its closing NUL",
         {kRegSz, std::string("C:\\Tools\\info.exe\0", 18)},
         "C:\\Tools\\info.exe"},
        {"text without a closing NUL", {kRegSz, "C:\\Tools\\info.exe"}, "C:\\Tools\\info.exe"},
        {"only a NUL", {kRegSz, std::string(1, '\0')}, ""},
        {"NUL inside stays", {kRegSz, std::string("a\0b", 3)}, std::string("a\0b", 3)},
        {"8-bit text passes as it is", {kRegSz, "C:\\Caf\xE9"}, "C:\\Caf\xE9"},
        {"1024 bytes fit", {kRegSz, std::string(1023, 'x') + '\0'}, std::string(1023, 'x')},
        {"dword 256", {kRegDword, bytes({0x00, 0x01, 0x00, 0x00})}, "256"},
        {"dword 0", {kRegDword, bytes({0, 0, 0, 0})}, "0"},
        {"dword all bits set", {kRegDword, bytes({0xFF, 0xFF, 0xFF, 0xFF})}, "-1"},
        {"dword top byte set", {kRegDword, bytes({0x01, 0x00, 0x00, 0x80})}, "-2147483647"},
        {"dword largest", {kRegDword, bytes({0xFF, 0xFF, 0xFF, 0x7F})}, "2147483647"},
        {"dword byte order", {kRegDword, bytes({0x78, 0x56, 0x34, 0x12})}, "305419896"},
        {"short dword", {kRegDword, bytes({0x05})}, "5"},
        {"expandable text keeps what was passed", {2, std::string("%windir%\0", 9)}, "passed"},
        {"binary keeps what was passed", {3, bytes({1, 2, 3})}, "passed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeRegistry registry;
        registry.set("K", "V", c.data);
        std::string keyVal = "passed";
        EXPECT_EQ(GetKeyValue(registry, kHkeyLocalMachine, "K", "V", keyVal), KeyValueResult::Read);
        EXPECT_EQ(keyVal, c.expected);
        EXPECT_TRUE(registry.allClosed());
    }
}

// Pins the exact root, key name and access mask that are passed on the single open, and a single
// query with a capacity of 1024. That capacity is why 1023 characters plus a NUL fit and 1024 plus
// a NUL do not.
TEST(GetKeyValue, OpensReadOnlyWithAKilobyteBuffer) {
    FakeRegistry registry;
    registry.set("SOFTWARE\\A", "V", {kRegSz, "x"});
    std::string keyVal;
    GetKeyValue(registry, kHkeyLocalMachine, "SOFTWARE\\A", "V", keyVal);
    ASSERT_EQ(registry.opens.size(), 1u);
    EXPECT_EQ(registry.opens[0].root, 0x80000002u);
    EXPECT_EQ(registry.opens[0].key, "SOFTWARE\\A");
    EXPECT_EQ(registry.opens[0].access, 0x20019u);
    EXPECT_EQ(registry.capacities, std::vector<std::size_t>{1024});
}

// Each failure (no key, no value, data too long, a dword longer than four bytes) returns NotRead,
// clears the string rather than keeping "passed", and leaves no key open.
TEST(GetKeyValue, FailuresEmptyTheTextAndCloseTheKey) {
    const struct {
        const char* name;
        bool keyThere;
        std::optional<RegistryData> data;
    } cases[] = {
        {"no such key", false, std::nullopt},
        {"no such value", true, std::nullopt},
        {"1025 bytes", true, RegistryData{kRegSz, std::string(1024, 'x') + '\0'}},
        {"dword of eight bytes", true, RegistryData{kRegDword, bytes({1, 0, 0, 0, 0, 0, 0, 1})}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeRegistry registry;
        if (c.keyThere) registry.addKey("K");
        if (c.data) registry.set("K", "V", *c.data);
        std::string keyVal = "passed";
        EXPECT_EQ(GetKeyValue(registry, kHkeyLocalMachine, "K", "V", keyVal),
                  KeyValueResult::NotRead);
        EXPECT_EQ(keyVal, "");
        EXPECT_TRUE(registry.allClosed());
    }
}

// Unlike NotRead, NoData leaves the caller's string untouched.
TEST(GetKeyValue, ZeroLengthDataGivesUpAtOnce) {
    FakeRegistry registry;
    registry.set("K", "V", {kRegSz, ""});
    std::string keyVal = "passed";
    EXPECT_EQ(GetKeyValue(registry, kHkeyLocalMachine, "K", "V", keyVal), KeyValueResult::NoData);
    EXPECT_EQ(keyVal, "passed");
    EXPECT_TRUE(registry.allClosed());
}

// Expected query log entries in FakeRegistry's key|value form, one for the command value and one
// for the folder value.
const char* const kPathQuery = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO|PATH";
const char* const kLocationQuery = "SOFTWARE\\Microsoft\\Shared Tools Location|MSINFO";

// PATH is always read first. Once it yields a command, launched or not, MSINFO is never queried,
// and a PATH value of another type or with no data ends the search without reading the folder
// either. Only a missing PATH value leads to the folder: MSINFO32.EXE is joined to it with a
// backslash and launched only if the host reports that file as present.
TEST(StartSysInfo, UsesTheCommandFirstThenTheFolder) {
    struct Case {
        const char* name;
        std::optional<RegistryData> path;     // the "PATH" value, if any
        std::optional<RegistryData> location; // the "MSINFO" value, if any
        std::set<std::string> files;
        bool startable;
        SysInfoOutcome outcome;
        std::vector<std::string> launched;
        std::vector<std::string> queries;
    };
    // Both values end in a NUL that GetKeyValue strips, so the launched line matches the command
    // without it; 33 and 17 count that NUL.
    const RegistryData command{kRegSz, std::string("\"C:\\Program Files\\info.exe\" /all\0", 33)};
    const RegistryData folder{kRegSz, std::string("C:\\Shared\\MSInfo\0", 17)};
    const Case cases[] = {
        {"nothing registered",
         std::nullopt,
         std::nullopt,
         {},
         true,
         SysInfoOutcome::Unavailable,
         {},
         {kPathQuery, kLocationQuery}},
        {"the command, unchanged, and nothing else read",
         command,
         folder,
         {},
         true,
         SysInfoOutcome::Launched,
         {"\"C:\\Program Files\\info.exe\" /all"},
         {kPathQuery}},
        {"a command that cannot start",
         command,
         folder,
         {},
         false,
         SysInfoOutcome::Unavailable,
         {"\"C:\\Program Files\\info.exe\" /all"},
         {kPathQuery}},
        {"a command of another type is empty",
         RegistryData{2, std::string("x\0", 2)},
         folder,
         {},
         true,
         SysInfoOutcome::Unavailable,
         {},
         {kPathQuery}},
        {"a command without data",
         RegistryData{kRegSz, ""},
         folder,
         {},
         true,
         SysInfoOutcome::Unavailable,
         {},
         {kPathQuery}},
        {"a folder without the tool",
         std::nullopt,
         folder,
         {},
         true,
         SysInfoOutcome::Unavailable,
         {},
         {kPathQuery, kLocationQuery}},
        {"a folder with the tool",
         std::nullopt,
         folder,
         {"C:\\Shared\\MSInfo\\MSINFO32.EXE"},
         true,
         SysInfoOutcome::Launched,
         {"C:\\Shared\\MSInfo\\MSINFO32.EXE"},
         {kPathQuery, kLocationQuery}},
        {"the tool that cannot start",
         std::nullopt,
         folder,
         {"C:\\Shared\\MSInfo\\MSINFO32.EXE"},
         false,
         SysInfoOutcome::Unavailable,
         {"C:\\Shared\\MSInfo\\MSINFO32.EXE"},
         {kPathQuery, kLocationQuery}},
        {"a folder without data",
         std::nullopt,
         RegistryData{kRegSz, ""},
         {},
         true,
         SysInfoOutcome::Unavailable,
         {},
         {kPathQuery, kLocationQuery}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeRegistry registry;
        // Both keys exist in every case, so the outcome depends only on which values are set.
        registry.addKey(kMsinfoKey);
        registry.addKey(kToolsLocationKey);
        if (c.path) registry.set(kMsinfoKey, "PATH", *c.path);
        if (c.location) registry.set(kToolsLocationKey, "MSINFO", *c.location);
        FakeHost host;
        host.files = c.files;
        host.startable = c.startable;
        EXPECT_EQ(StartSysInfo(registry, host), c.outcome);
        EXPECT_EQ(host.launched, c.launched);
        EXPECT_EQ(registry.queries, c.queries);
        EXPECT_TRUE(registry.allClosed());
    }
}

// kMsinfoKey is never added, so the PATH open fails and the folder is used. The folder has no
// trailing backslash, yet the tested path still gets one, and a path the host cannot test ends as
// Unavailable with no launch.
TEST(StartSysInfo, ARefusedPathEndsInTheMessage) {
    FakeRegistry registry;
    registry.set(kToolsLocationKey, "MSINFO", {kRegSz, "C:\\Shared"});
    FakeHost host;
    host.refusePaths = true;
    EXPECT_EQ(StartSysInfo(registry, host), SysInfoOutcome::Unavailable);
    EXPECT_EQ(host.tested, std::vector<std::string>{"C:\\Shared\\MSINFO32.EXE"});
    EXPECT_TRUE(host.launched.empty());
}

// The expected texts show the format "Version major.minor.revision", applied to the build
// constants and to arbitrary numbers.
TEST(AppInfo, VersionText) {
    EXPECT_EQ(versionText(kVersionMajor, kVersionMinor, kVersionRevision), "Version 3.8.0");
    EXPECT_EQ(versionText(10, 0, 12), "Version 10.0.12");
    EXPECT_STREQ(kApplicationTitle, "ZARN");
}

} // namespace
