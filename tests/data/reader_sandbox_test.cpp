// The reader's confinement, proved with a stand-in that confines itself as
// the reader does and then behaves as code a crafted file took over would:
// each forbidden call kills it with SIGSYS, and the program makes that
// "no rows" with a reason.

#include "data/reader_client.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using namespace zarn::data;
namespace fs = std::filesystem;

namespace {

class ReaderSandboxTest : public ::testing::Test {
protected:
    void SetUp() override {
        setReaderExecutable(ZARN_READER_STANDIN);
        setReaderTimeLimit(std::chrono::milliseconds(5000));
        clearReaderCache();
    }
    void TearDown() override {
        setReaderExecutable(ZARN_DBREAD_PATH);
        clearReaderCache();
    }
};

TEST_F(ReaderSandboxTest, EveryForbiddenCallKillsTheReaderAndGivesNoRows) {
    // Run from a folder of our own, so that a file the stand-in manages to
    // create would be seen (and nothing else gets written).
    const fs::path dir = fs::temp_directory_path() / ("zarn-sandbox-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path before = fs::current_path();
    fs::current_path(dir);
    for (const char* what : {"open", "create", "write database", "read input", "socket", "exec",
                             "fork", "ptrace", "executable memory", "kill"}) {
        clearReaderCache();
        const ReaderResult r = readSavedQuery(ZARN_SAMPLE_MDB, what);
        EXPECT_FALSE(r.table) << what << " was let through";
        EXPECT_NE(r.reason.find("the reader crashed: it tried a system call it may not make"),
                  std::string::npos)
            << what << ": " << r.reason;
    }
    fs::current_path(before);
    EXPECT_TRUE(fs::is_empty(dir));
    fs::remove_all(dir);
}

TEST_F(ReaderSandboxTest, AWellBehavedReaderAnswersWithNothingInheritedAndTightLimits) {
    // The program's own environment and an open descriptor it forgot to
    // mark close-on-exec: neither reaches the reader.
    ::setenv("ZARN_SECRET", "player's token", 1);
    const int leaked = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(leaked, 0);
    const ReaderResult r = readSavedQuery(ZARN_SAMPLE_MDB, "answer");
    ::close(leaked);
    ::unsetenv("ZARN_SECRET");
    ASSERT_TRUE(r.table) << r.reason;
    const std::vector<std::string> names = {"environment", "descriptors", "file size", "processes",
                                            "cpu",         "core",        "reads"};
    ASSERT_EQ(r.table->names, names);
    const std::vector<std::string> row = r.table->rows().at(0);
    EXPECT_EQ(row[0], "0");   // an empty environment
    EXPECT_EQ(row[1], "5");   // 0, 1, 2, the output, the database
    EXPECT_EQ(row[2], "0");   // no file may grow
    EXPECT_EQ(row[3], "0");   // no new process
    EXPECT_EQ(row[4], "30");  // seconds of CPU time
    EXPECT_EQ(row[5], "0");   // no core dump
    EXPECT_EQ(row[6], "yes"); // and the database still reads
}

} // namespace
