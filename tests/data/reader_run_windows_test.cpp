// The reader run on Windows, with a stand-in reader: what it is handed, what
// it keeps of our environment, and how its end is judged (by the values the
// run gives: finished, the exit status, a file fault, the time it took).

#include "data/reader_run.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace zarn::data;
using Clock = std::chrono::steady_clock;

struct RunOutcome {
    ReaderRunOutput out;
    std::vector<DecodedRows> sets;
    Clock::duration took{};
};

RunOutcome run(const std::string& what, std::chrono::milliseconds limit = std::chrono::seconds(60),
               const std::string& path = "C:\\no such\\file.mdb") {
    RunOutcome r;
    RowSetsDecoder decoder;
    const auto start = Clock::now();
    r.out = runReader(ReaderLaunch::of(ZARN_READER_STANDIN, limit), path, {what}, decoder);
    r.took = Clock::now() - start;
    r.sets = decoder.finish();
    return r;
}

std::vector<std::vector<std::string>> rowsOf(const RunOutcome& r) {
    if (r.sets.size() != 1 || !r.sets[0].table) return {};
    return r.sets[0].table->rows();
}

TEST(WindowsReaderRun, HandsOverEveryArgumentWhole) {
    const std::string path = "C:\\My \"weapons\"\\end\\\\ Wäffen ⚔.mdb";
    const RunOutcome r = run("args", std::chrono::seconds(60), path);
    ASSERT_TRUE(r.out.finished) << r.out.failure;
    EXPECT_EQ(rowsOf(r), (std::vector<std::vector<std::string>>{{"--"}, {path}, {"args"}}));
}

// (Wine adds variables of its own to every process: those are not ours.)
TEST(WindowsReaderRun, GivesTheReaderNoneOfOurEnvironment) {
    _putenv("MDBPATH=;");
    _putenv("ZARN_OURS=1");
    const RunOutcome r = run("env");
    _putenv("MDBPATH=");
    _putenv("ZARN_OURS=");
    ASSERT_TRUE(r.out.finished) << r.out.failure;
    bool systemRoot = false;
    for (const auto& row : rowsOf(r)) {
        ASSERT_EQ(row.size(), 1u);
        EXPECT_NE(row[0].rfind("MDBPATH=", 0), 0u) << row[0];
        EXPECT_NE(row[0].rfind("ZARN_OURS=", 0), 0u) << row[0];
        systemRoot = systemRoot || row[0].rfind("SystemRoot=", 0) == 0;
    }
    EXPECT_TRUE(systemRoot);
}

TEST(WindowsReaderRun, TellsTheExitStatus) {
    for (int status : {0, 1, 3}) {
        const RunOutcome r = run("exit" + std::to_string(status));
        ASSERT_TRUE(r.out.finished) << r.out.failure;
        EXPECT_FALSE(r.out.fileFault);
        EXPECT_TRUE(WIFEXITED(r.out.status));
        EXPECT_EQ(WEXITSTATUS(r.out.status), status);
        EXPECT_EQ(rowsOf(r), (std::vector<std::vector<std::string>>{{"one"}}));
    }
}

TEST(WindowsReaderRun, AHangIsKilledAtTheTimeLimit) {
    const RunOutcome r = run("hang", std::chrono::milliseconds(500));
    EXPECT_FALSE(r.out.finished);
    EXPECT_TRUE(r.out.fileFault);
    EXPECT_GE(r.took, std::chrono::milliseconds(500));
    EXPECT_LT(r.took, std::chrono::seconds(10));
}

TEST(WindowsReaderRun, AFloodIsCutOffLongBeforeTheTimeLimit) {
    const RunOutcome r = run("flood", std::chrono::seconds(120));
    EXPECT_FALSE(r.out.finished);
    EXPECT_TRUE(r.out.fileFault);
    EXPECT_LT(r.took, std::chrono::seconds(60));
}

TEST(WindowsReaderRun, ACrashIsTheFilesFault) {
    const RunOutcome r = run("crash");
    EXPECT_TRUE(r.out.finished);
    EXPECT_TRUE(r.out.fileFault);
    EXPECT_TRUE(WIFSIGNALED(r.out.status));
}

// Wine keeps a job's limits but does not enforce these two: under Wine the
// job itself is checked, and what its limits do only on Windows itself.
bool underWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// (Wine tells no process the limits of its own job.)
TEST(WindowsReaderRun, TheReaderRunsInAJobThatConfinesIt) {
    const RunOutcome r = run("job");
    ASSERT_TRUE(r.out.finished) << r.out.failure;
    const auto told = rowsOf(r);
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told[0], std::vector<std::string>{"in a job"});
    if (!underWine()) {
        EXPECT_EQ(told, (std::vector<std::vector<std::string>>{
                            {"in a job"}, {"kill on close"}, {"processes 1"}, {"memory 2048"}}));
    }
}

TEST(WindowsReaderRun, TheReaderMayStartNoOtherProcess) {
    if (underWine()) GTEST_SKIP() << "Wine does not enforce a job's process limit";
    const RunOutcome r = run("spawn");
    ASSERT_TRUE(r.out.finished) << r.out.failure;
    EXPECT_EQ(rowsOf(r), (std::vector<std::vector<std::string>>{{"refused"}}));
}

TEST(WindowsReaderRun, TheReaderGetsNoMoreMemoryThanItsCap) {
    if (underWine()) GTEST_SKIP() << "Wine does not enforce a job's memory limit";
    const RunOutcome r = run("memory");
    ASSERT_TRUE(r.out.finished) << r.out.failure;
    ASSERT_EQ(rowsOf(r).size(), 1u);
    EXPECT_LE(std::stoi(rowsOf(r)[0][0]), 2048);
}

TEST(WindowsReaderRun, AMissingReaderIsNoFileFault) {
    RowSetsDecoder decoder;
    const ReaderRunOutput out =
        runReader(ReaderLaunch::of("C:\\no such\\zarn-dbread.exe", std::chrono::seconds(5)),
                  "x.mdb", {"q"}, decoder);
    EXPECT_FALSE(out.finished);
    EXPECT_FALSE(out.fileFault);
    EXPECT_FALSE(out.failure.empty());
}

} // namespace
