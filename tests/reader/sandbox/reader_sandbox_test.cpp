// The reader's confinement, proved with a stand-in that confines itself as
// the reader does and then behaves as code a crafted file took over would:
// each forbidden call kills it with SIGSYS, and the program makes that
// "no rows" with a reason.

#include "data/reader_client.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

using namespace zarn::data;
namespace fs = std::filesystem;

namespace {

// The sanitized builds let the sanitizers' runtime report from inside the
// filter: there the reader may also open files for reading, read any
// descriptor it holds and write to any (none but its own pipes can exist).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Each read through a client of its own: a crash marks the file as one
// that fails every read, for the client that saw it.
ReaderResult readThroughStandIn(const std::string& file, const std::string& request) {
    ReaderClient reader({ZARN_READER_STANDIN, std::chrono::milliseconds(5000)});
    return reader.read(file, request);
}

class ReaderSandboxTest : public ::testing::Test {};

TEST_F(ReaderSandboxTest, EveryForbiddenCallKillsTheReaderAndGivesNoRows) {
    // Run from a folder of our own, so that a file the stand-in manages to
    // create would be seen (and nothing else gets written).
    const zarn::testing::TempDir dir("zarn-sandbox");
    const fs::path before = fs::current_path();
    fs::current_path(dir.path());
    const struct {
        const char* what;
        bool relaxedWhenSanitized;
    } cases[] = {{"open", true},       {"create", false}, {"write database", true},
                 {"read input", true}, {"socket", false}, {"exec", false},
                 {"fork", false},      {"ptrace", false}, {"executable memory", false},
                 {"kill", false}};
    for (const auto& c : cases) {
        const ReaderResult r = readThroughStandIn(ZARN_SAMPLE_MDB, c.what);
        if (kSanitized && c.relaxedWhenSanitized) {
            EXPECT_TRUE(r.table) << c.what << ": " << r.reason;
            continue;
        }
        EXPECT_FALSE(r.table) << c.what << " was let through";
        EXPECT_EQ(r.ending, ReadEnding::Crashed) << c.what << ": " << r.reason;
        EXPECT_NE(r.reason.find("the reader crashed: it tried a system call it may not make"),
                  std::string::npos)
            << c.what << ": " << r.reason;
    }
    fs::current_path(before);
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST_F(ReaderSandboxTest, AWellBehavedReaderAnswersWithNothingInheritedAndTightLimits) {
    // The program's own environment and an open descriptor it forgot to
    // mark close-on-exec: neither reaches the reader.
    ::setenv("ZARN_SECRET", "player's token", 1);
    const int leaked = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(leaked, 0);
    const ReaderResult r = readThroughStandIn(ZARN_SAMPLE_MDB, "answer");
    ::close(leaked);
    ::unsetenv("ZARN_SECRET");
    ASSERT_TRUE(r.table) << r.reason;
    const std::vector<std::string> names = {"environment", "descriptors", "file size", "processes",
                                            "cpu",         "core",        "reads"};
    ASSERT_EQ(r.table->names, names);
    const std::vector<std::string> row = r.table->rows().at(0);
    EXPECT_EQ(row[0], "0");                           // an empty environment
    EXPECT_EQ(row[1], "5");                           // 0, 1, 2, the output, the database
    EXPECT_EQ(row[2], kSanitized ? "67108864" : "0"); // no file may grow (but a report)
    EXPECT_EQ(row[3], "0");                           // no new process
    EXPECT_EQ(row[4], "30");                          // seconds of CPU time
    EXPECT_EQ(row[5], "0");                           // no core dump
    EXPECT_EQ(row[6], "yes");                         // and the database still reads
}

// libmdb prints some warnings to stdout, which stdio sets up on its first
// use, asking whether it is a terminal: with the program's stderr (and so
// the reader's stdout) on /dev/null that asking was a call the filter
// forbids, and a damaged file that made libmdb warn crashed the reader.
TEST_F(ReaderSandboxTest, PrintingToStdoutInsideTheFilterIsNoCrash) {
    const ReaderResult r = readThroughStandIn(ZARN_SAMPLE_MDB, "print");
    ASSERT_TRUE(r.table) << endingName(r.ending) << ": " << r.reason;
    EXPECT_EQ(r.table->rows(), (std::vector<std::vector<std::string>>{{"print"}}));
}

TEST_F(ReaderSandboxTest, TheSanitizersStillReportFromInsideTheFilter) {
    if (!kSanitized) GTEST_SKIP() << "a build without sanitizers";
    const zarn::testing::TempDir dir("zarn-sandbox-report");
    const char* was = std::getenv("ASAN_OPTIONS");
    const std::string kept = was ? was : "";
    ::setenv("ASAN_OPTIONS",
             ("log_path=" + (dir / "report").string() + ":abort_on_error=1:detect_leaks=1").c_str(),
             1);
    const ReaderResult r = readThroughStandIn(ZARN_SAMPLE_MDB, "use after free");
    if (was)
        ::setenv("ASAN_OPTIONS", kept.c_str(), 1);
    else
        ::unsetenv("ASAN_OPTIONS");
    EXPECT_FALSE(r.table);
    EXPECT_EQ(r.ending, ReadEnding::Crashed) << r.reason;
    std::string report;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        std::ifstream in(entry.path());
        report.append(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_NE(report.find("ERROR: AddressSanitizer: heap-use-after-free"), std::string::npos)
        << report;
    EXPECT_NE(report.find("reader_standin.cpp"), std::string::npos) << report; // symbolized
}

} // namespace
