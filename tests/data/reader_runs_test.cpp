// The client's runs of the reader: one read per file state, background reads
// waited for and never repeated, no lock held while a child runs, and a
// reader that hangs, crashes or writes garbage ends as "no rows" within the
// time limit.

#include "data/reader_client.h"

#include "reader_fixture.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <sys/wait.h>
#include <thread>

using namespace zarn::data;
using namespace zarn::testing;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

TEST_F(ReaderTest, OneFileIsReadOncePerQueryAndAgainWhenItChanges) {
    const fs::path file = copyOf(ZARN_SAMPLE_MDB);
    const int before = client().runCount();
    for (int cursor = 0; cursor < 4; ++cursor)
        EXPECT_TRUE(read(file.string(), "1Handed All").table);
    EXPECT_TRUE(read((dir / "." / file.filename()).string(), "1Handed All").table);
    EXPECT_EQ(client().runCount(), before + 1);

    // A newer modification time is another file, and the rows of its old
    // state are no longer kept, however often it changes.
    const std::size_t kept = client().keptResultCount();
    for (int change = 1; change <= 3; ++change) {
        fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(5));
        EXPECT_TRUE(read(file.string(), "1Handed All").table);
        EXPECT_EQ(client().runCount(), before + 1 + change);
        EXPECT_EQ(client().keptResultCount(), kept);
    }
}

TEST_F(ReaderTest, ABackgroundReadIsWaitedForInsteadOfRepeated) {
    // A slow reader that notes each start and gives one row for each query.
    const fs::path starts = dir / "starts";
    useReader(script("slow", "echo run >> '" + starts.string() +
                                 "'\nsleep 0.3\nfor q in a b; do printf 'zarn-rows "
                                 "1\\nnames\\tName\\nrow\\tslow\\nend\\t1\\n'; done"));
    const std::string file = ZARN_SAMPLE_MDB;
    const int before = client().runCount();
    client().prefetch(file, {"q_like2", "other"});
    const ReaderResult first = read(file, "q_like2");
    ASSERT_TRUE(first.table) << first.reason;
    EXPECT_EQ(first.table->rows(), (std::vector<std::vector<std::string>>{{"slow"}}));
    EXPECT_TRUE(read(file, "other").table);
    EXPECT_EQ(client().runCount(), before + 1);
    std::ifstream lines(starts);
    EXPECT_EQ(std::count(std::istreambuf_iterator<char>(lines), {}, '\n'), 1);

    // Nothing starts for a file that cannot be read or whose queries are all kept.
    client().prefetch(file, {"q_like2"});
    client().prefetch((dir / "missing.mdb").string(), {"q_like2"});
    std::ofstream(dir / "text.mdb") << std::string(4096, 'x');
    client().prefetch((dir / "text.mdb").string(), {"q_like2"});
    EXPECT_EQ(client().runCount(), before + 1);
}

TEST_F(ReaderTest, ABackgroundReadOfAnOlderStateEndingLateKeepsNothing) {
    const fs::path file = copyOf(ZARN_SAMPLE_MDB);
    const fs::path go = dir / "go";
    auto rows = [](const char* row) {
        return "printf 'zarn-rows 1\\nnames\\tName\\nrow\\t" + std::string(row) + "\\nend\\t1\\n'";
    };
    // The first read (the old state's) ends only once the test has created
    // `go`; any later one at once.
    const fs::path started = dir / "started";
    useReader(script("slow-then-fast", "if [ -e '" + started.string() + "' ]; then " + rows("new") +
                                           "; exit; fi\n" + "touch '" + started.string() +
                                           "'\nwhile [ ! -e '" + go.string() +
                                           "' ]; do sleep 0.01; done\n" + rows("old")));
    const int before = client().runCount();
    client().prefetch(file.string(), {"q_like2"});
    ASSERT_EQ(client().runCount(), before + 1) << "the old state's read did not start";
    while (!fs::exists(started))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The file changes while that read is under way; its new state is read now.
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(5));
    EXPECT_EQ(rowsOf(read(file.string(), "q_like2")),
              (std::vector<std::vector<std::string>>{{"new"}}));
    const int runs = client().runCount();
    // Now the old read ends, late.
    std::ofstream(go).close();
    client().waitForBackgroundReads();
    EXPECT_EQ(rowsOf(read(file.string(), "q_like2")),
              (std::vector<std::vector<std::string>>{{"new"}}));
    EXPECT_EQ(client().runCount(), runs);
}

// A read whose file changes while the reader runs gives the rows it read,
// keeps nothing, and the next read reads the file's new state.
TEST_F(ReaderTest, AReadReturnsItsOwnResultWhenTheFileChangesUnderIt) {
    const fs::path file = copyOf(ZARN_SAMPLE_MDB);
    ReaderClient reader({script("touching", "touch -m -d '2030-01-01 00:00' '" + file.string() +
                                                "'\nprintf 'zarn-rows 1\\nnames\\tName\\nrow\\t"
                                                "read\\nend\\t1\\n'")});
    const ReaderResult r = reader.read(file.string(), "q_like2");
    EXPECT_EQ(rowsOf(r), (std::vector<std::vector<std::string>>{{"read"}})) << r.reason;
    EXPECT_EQ(reader.keptResultCount(), 0u);
    EXPECT_TRUE(reader.read(file.string(), "q_like2").table);
    EXPECT_EQ(reader.runCount(), 2);
    EXPECT_EQ(reader.keptResultCount(), 1u);
}

// While a reader runs, the client answers others: here the read ends only
// once the test, asking the client between, lets it.
TEST_F(ReaderTest, NoLockIsHeldWhileTheReaderRuns) {
    const fs::path go = dir / "go";
    ReaderClient reader({script("waiting", "while [ ! -e '" + go.string() +
                                               "' ]; do sleep 0.01; done\nprintf 'zarn-rows "
                                               "1\\nnames\\tName\\nrow\\tdone\\nend\\t1\\n'"),
                         std::chrono::seconds(10)});
    auto read =
        std::async(std::launch::async, [&] { return reader.read(ZARN_SAMPLE_MDB, "q_like2"); });
    while (reader.runCount() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(reader.keptResultCount(), 0u);
    std::ofstream(go).close();
    EXPECT_EQ(rowsOf(read.get()), (std::vector<std::vector<std::string>>{{"done"}}));
}

// An older copy of the file put back (its modification time goes back) is
// read and kept like any other state.
TEST_F(ReaderTest, AFileWhoseModificationTimeGoesBackIsReadAndKept) {
    const fs::path file = copyOf(ZARN_SAMPLE_MDB);
    ReaderClient reader({ZARN_DBREAD_PATH});
    const auto old = fs::last_write_time(file);
    const ReaderResult first = reader.read(file.string(), "1Handed All");
    ASSERT_TRUE(first.table) << first.reason;
    fs::last_write_time(file, old + std::chrono::seconds(5));
    EXPECT_TRUE(reader.read(file.string(), "1Handed All").table);
    fs::last_write_time(file, old);
    const ReaderResult back = reader.read(file.string(), "1Handed All");
    ASSERT_TRUE(back.table) << back.reason;
    EXPECT_EQ(back.table->rows(), first.table->rows());
    EXPECT_EQ(reader.runCount(), 3);
    EXPECT_TRUE(reader.read(file.string(), "1Handed All").table);
    EXPECT_EQ(reader.runCount(), 3);
}

TEST_F(ReaderTest, ABackgroundReadThatHangsMarksTheFileForEveryCursor) {
    useReader(script("hang", "exec sleep 30"), std::chrono::milliseconds(300));
    const std::string file = ZARN_SAMPLE_MDB;
    client().prefetch(file, {"q_like2"});
    const ReaderResult r = read(file, "q_like2");
    EXPECT_FALSE(r.table);
    EXPECT_EQ(r.ending, ReadEnding::TimedOut) << r.reason;
    const auto again = Clock::now();
    const ReaderResult other = read(file, "other");
    EXPECT_FALSE(other.table);
    EXPECT_EQ(other.ending, ReadEnding::TimedOut) << other.reason;
    EXPECT_LT(Clock::now() - again, std::chrono::milliseconds(250));
}

TEST_F(ReaderTest, AHangingReaderIsKilledAtTheTimeLimit) {
    const fs::path pidFile = dir / "pid";
    useReader(script("hang", "echo $$ > '" + pidFile.string() + "'\nexec sleep 30"),
              std::chrono::milliseconds(300));
    const auto start = Clock::now();
    const ReaderResult r = read(ZARN_SAMPLE_MDB, "q_like2");
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
    EXPECT_FALSE(r.table);
    EXPECT_EQ(r.ending, ReadEnding::TimedOut) << r.reason;
    EXPECT_FALSE(r.reason.empty());
    pid_t pid = 0;
    std::ifstream(pidFile) >> pid;
    ASSERT_GT(pid, 0);
    EXPECT_NE(::kill(pid, 0), 0); // killed and reaped

    // The other cursors on that file do not wait again.
    const auto again = Clock::now();
    EXPECT_FALSE(read(ZARN_SAMPLE_MDB, "other").table);
    EXPECT_LT(Clock::now() - again, std::chrono::milliseconds(250));
}

TEST_F(ReaderTest, CrashesGarbageAndMissingReadersGiveNoRows) {
    const std::string file = ZARN_SAMPLE_MDB;
    const struct {
        std::string body;
        ReadEnding ending;
    } cases[] = {
        {"kill -SEGV $$", ReadEnding::Crashed},
        {"echo garbage", ReadEnding::Garbage},
        // A list that says it failed, under an exit status that says none did.
        {"printf 'zarn-rows 1\\nnames\\ta\\nrow\\t1\\nend\\t1\\n'; exit 3", ReadEnding::Garbage},
        {"head -c 100000000 /dev/zero", ReadEnding::Flooded},
        // A refusal whose words would pass for a crash or a hang: its ending
        // is the reader's answer.
        {"printf 'zarn-rows 1\\nerror\\tthe field Weaptoo longge crashed\\n'; exit 1",
         ReadEnding::Refused},
    };
    // Time enough for the flood to hit the size cap first, however busy the machine.
    const auto limit = std::chrono::seconds(60);
    int n = 0;
    for (const auto& c : cases) {
        useReader(script(("fake" + std::to_string(n++)).c_str(), c.body), limit);
        const ReaderResult r = read(file, "q_like2");
        EXPECT_FALSE(r.table) << c.body;
        EXPECT_FALSE(r.reason.empty()) << c.body;
        EXPECT_EQ(r.ending, c.ending) << c.body << ": " << endingName(r.ending) << ", " << r.reason;
    }
    useReader((dir / "no-such-reader").string());
    const ReaderResult none = read(file, "q_like2");
    EXPECT_FALSE(none.table);
    EXPECT_EQ(none.ending, ReadEnding::NotStarted) << none.reason;
    EXPECT_NE(none.reason.find("cannot be started"), std::string::npos) << none.reason;
}

TEST_F(ReaderTest, TheReaderRunsWithoutMdbpath) {
    ::setenv("MDBPATH", ":", 1);
    useReader(script("env", "if [ -z \"${MDBPATH+x}\" ]; then printf 'zarn-rows "
                            "1\\nnames\\tclean\\nend\\t0\\n'; fi"));
    const ReaderResult r = read(ZARN_SAMPLE_MDB, "1Handed All");
    ::unsetenv("MDBPATH");
    ASSERT_TRUE(r.table) << r.reason;
    EXPECT_EQ(r.table->names, (std::vector<std::string>{"clean"}));

    // And the real reader with an MDBPATH that makes libmdb hang.
    useReader(ZARN_DBREAD_PATH);
    const ReaderResult plain = read(ZARN_SAMPLE_MDB, "1Handed All");
    ASSERT_TRUE(plain.table) << plain.reason;
    ASSERT_FALSE(plain.table->rows().empty());
    useReader(ZARN_DBREAD_PATH);
    ::setenv("MDBPATH", ":", 1);
    const ReaderResult real = read(ZARN_SAMPLE_MDB, "1Handed All");
    ::unsetenv("MDBPATH");
    EXPECT_EQ(rowsOf(real), plain.table->rows()) << real.reason;
}

} // namespace
