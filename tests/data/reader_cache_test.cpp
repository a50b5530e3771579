// What the program keeps of the reader's runs, tried with made-up runs and
// file states: no child process and no file.

#include "data/reader_cache.h"

#include <gtest/gtest.h>

using namespace zarn::data;

namespace {

FileIdentity state(long long mtime, const std::string& path = "/w/Weapons.mdb") {
    return {path, 4096, mtime, 0};
}

ReadRun rowsRun(const std::string& query, const std::string& cell) {
    TextTable table;
    table.names = {"Name"};
    table.addRow({cell});
    ReadRun run;
    run.results.emplace_back(query, ReaderResult{std::make_shared<const TextTable>(table), {}, {}});
    return run;
}

std::string cellOf(const ReaderResult* r) {
    return r && r->table && r->table->rowCount() ? std::string(r->table->cell(0, 0)) : "";
}

TEST(ReaderCacheTest, KeepsARunOnlyWhileTheFileIsInTheStateItRead) {
    const struct {
        const char* what;
        std::optional<FileIdentity> now;
        bool kept;
    } cases[] = {
        {"unchanged", state(100), true},
        {"changed since", state(105), false},
        {"grown since", FileIdentity{"/w/Weapons.mdb", 8192, 100, 0}, false},
        {"gone", std::nullopt, false},
    };
    for (const auto& c : cases) {
        ReaderCache cache;
        EXPECT_EQ(cache.keep(state(100), rowsRun("q", "a"), c.now), c.kept) << c.what;
        EXPECT_EQ(cache.holds(state(100), "q"), c.kept) << c.what;
        EXPECT_EQ(cache.size(), c.kept ? 1u : 0u) << c.what;
    }
}

TEST(ReaderCacheTest, AFileStateReplacesTheOthersOfItsPathWhetherNewerOrOlder) {
    ReaderCache cache;
    ASSERT_TRUE(cache.keep(state(100), rowsRun("q", "first"), state(100)));
    ASSERT_TRUE(
        cache.keep(state(100, "/w/Other.mdb"), rowsRun("q", "other"), state(100, "/w/Other.mdb")));
    ASSERT_TRUE(cache.keep(state(105), rowsRun("q", "newer"), state(105)));
    EXPECT_FALSE(cache.holds(state(100), "q"));
    EXPECT_EQ(cellOf(cache.find(state(105), "q")), "newer");
    // An older copy put back is the file now: its rows are kept again.
    ASSERT_TRUE(cache.keep(state(100), rowsRun("q", "put back"), state(100)));
    EXPECT_EQ(cellOf(cache.find(state(100), "q")), "put back");
    EXPECT_FALSE(cache.holds(state(105), "q"));
    EXPECT_EQ(cellOf(cache.find(state(100, "/w/Other.mdb"), "q")), "other");
    EXPECT_EQ(cache.size(), 2u);
}

TEST(ReaderCacheTest, AFileTheReaderFailedOnIsBrokenForEveryQueryUntilItChanges) {
    ReaderCache cache;
    ReadRun crash;
    crash.failure = "Weapons.mdb: the reader crashed";
    crash.ending = ReadEnding::Crashed;
    crash.fileFault = true;
    ASSERT_TRUE(cache.keep(state(100), crash, state(100)));
    const ReaderResult* broken = cache.brokenResult(state(100));
    ASSERT_NE(broken, nullptr);
    EXPECT_FALSE(broken->table);
    EXPECT_EQ(broken->reason, crash.failure);
    EXPECT_EQ(broken->ending, ReadEnding::Crashed); // each later read ends as the run did
    EXPECT_EQ(crash.resultOf("any").reason, crash.failure);
    EXPECT_EQ(crash.resultOf("any").ending, ReadEnding::Crashed);

    // A reader that could not be started says nothing about the file.
    ReadRun missing;
    missing.failure = "the reader cannot be started";
    missing.ending = ReadEnding::NotStarted;
    ASSERT_TRUE(cache.keep(state(105), missing, state(105)));
    EXPECT_EQ(cache.brokenResult(state(100)), nullptr);
    EXPECT_EQ(cache.brokenResult(state(105)), nullptr);

    cache.keep(state(110), crash, state(110));
    cache.clear();
    EXPECT_EQ(cache.brokenResult(state(110)), nullptr);
}

TEST(ReaderCacheTest, ARunAnswersForItsOwnQueriesOnly) {
    const ReadRun run = rowsRun("q", "a");
    const ReaderResult own = run.resultOf("q");
    EXPECT_EQ(cellOf(&own), "a");
    const ReaderResult other = run.resultOf("other");
    EXPECT_FALSE(other.table);
    EXPECT_NE(other.reason.find("other"), std::string::npos) << other.reason;
}

} // namespace
