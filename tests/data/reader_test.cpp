// The program's side of reading: the reader runs as a child process, and
// whatever it does wrong ends as "no rows" within the time limit.

#include "data/jet_file_check.h"
#include "data/jet_reader.h"
#include "data/reader_client.h"
#include "data/weapon_query.h"

#include "fixtures.h"
#include "weapon_seed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/stat.h>
#include <thread>

using namespace zarn::data;
using zarn::data::testing::fixture;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

class ReaderTest : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        setReaderExecutable(ZARN_DBREAD_PATH);
        setReaderTimeLimit(std::chrono::milliseconds(5000));
        clearReaderCache();
        dir = fs::temp_directory_path() /
              ("zarn-reader-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        setReaderExecutable(ZARN_DBREAD_PATH);
        setReaderTimeLimit(std::chrono::milliseconds(5000));
        clearReaderCache();
        fs::remove_all(dir);
    }

    fs::path copyOf(const char* name) {
        const fs::path to = dir / name;
        fs::copy_file(fixture(name), to, fs::copy_options::overwrite_existing);
        fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write);
        return to;
    }

    // A stand-in reader made of a shell script.
    std::string script(const char* name, const std::string& body) {
        const fs::path p = dir / name;
        std::ofstream(p) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(p, fs::perms::owner_all);
        return p.string();
    }
};

std::vector<std::vector<std::string>> rowsOf(const ReaderResult& r) {
    return r.table ? r.table->rows() : std::vector<std::vector<std::string>>{};
}

TEST_F(ReaderTest, TheLikeQueryGivesExactlyItsOneRow) {
    const ReaderResult r = readSavedQuery(fixture(zarn::data::testing::kJet4Like), "q_like2");
    ASSERT_TRUE(r.table) << r.reason;
    EXPECT_EQ(r.table->names, (std::vector<std::string>{"Campo2"}));
    EXPECT_EQ(r.table->rows(), (std::vector<std::vector<std::string>>{{"dd1"}}));
}

TEST_F(ReaderTest, TheJet3FileReadsItsQueriesAndTables) {
    const std::string file = fixture(zarn::data::testing::kJet3Biblio);
    const ReaderResult all = readSavedQuery(file, "qryNameAll");
    ASSERT_TRUE(all.table) << all.reason;
    EXPECT_EQ(all.table->names, (std::vector<std::string>{"Name_Code", "Name_Description"}));
    ASSERT_EQ(all.table->rows().size(), 9u);
    EXPECT_EQ(all.table->rows().front(), (std::vector<std::string>{"EB", "Ernest Bonat"}));
    EXPECT_EQ(all.table->rows().back(), (std::vector<std::string>{"JB", "Jesus Bonat"}));

    const ReaderResult codes = readSavedQuery(file, "qryCodeAll");
    ASSERT_TRUE(codes.table) << codes.reason;
    ASSERT_EQ(codes.table->rows().size(), 9u);
    for (std::size_t k = 0; k < 9; ++k)
        EXPECT_EQ(codes.table->rows()[k][0], all.table->rows()[k][0]);

    // Its tables, memo and date columns included, read in-process (a sound file).
    const QueryOutcome names = readTable(file, "tblName");
    ASSERT_TRUE(names.ok()) << names.error;
    EXPECT_EQ(names.table.rows.size(), 9u);
    const QueryOutcome authors = readTable(file, "Authors");
    ASSERT_TRUE(authors.ok()) << authors.error;
    EXPECT_EQ(authors.table.rows.size(), 9u);
    // Numbers and dates of the system table come out the same in any locale.
    const QueryOutcome objects = readTable(file, "MSysObjects");
    ASSERT_TRUE(objects.ok()) << objects.error;
    const auto& fields = objects.table.names;
    const auto column = [&](const char* n) {
        return static_cast<std::size_t>(std::find(fields.begin(), fields.end(), n) -
                                        fields.begin());
    };
    bool found = false;
    for (const auto& row : objects.table.rows)
        if (row[column("Name")] == "tblName") {
            found = true;
            EXPECT_EQ(row[column("Type")], "1");
            EXPECT_EQ(row[column("Flags")], "0");
            EXPECT_EQ(row[column("DateCreate")].size(), 19u) << row[column("DateCreate")];
            EXPECT_EQ(row[column("DateCreate")][4], '-');
        }
    EXPECT_TRUE(found);

    const QueryOutcome contacts = readTable(file, "tblContact");
    ASSERT_TRUE(contacts.ok()) << contacts.error;
    EXPECT_EQ(contacts.table.names.size(), 20u);
    EXPECT_TRUE(contacts.table.rows.empty());
}

// Yes/No lives in a row's null mask; MSysACEs.FInheritable holds both values.
TEST_F(ReaderTest, YesNoValuesReadAsTrueAndFalse) {
    const struct {
        const char* file;
        int yes, no;
    } cases[] = {{zarn::data::testing::kJet3Biblio, 30, 44},
                 {zarn::data::testing::kJet4Queries, 31, 57}};
    for (const auto& c : cases) {
        const QueryOutcome aces = readTable(fixture(c.file), "MSysACEs");
        ASSERT_TRUE(aces.ok()) << aces.error;
        ASSERT_EQ(aces.table.names.back(), "FInheritable");
        int yes = 0, no = 0;
        for (const auto& row : aces.table.rows) {
            yes += row.back() == "True";
            no += row.back() == "False";
        }
        EXPECT_EQ(yes, c.yes) << c.file;
        EXPECT_EQ(no, c.no) << c.file;
    }
}

TEST_F(ReaderTest, RefusalsMissingQueriesAndForeignFilesGiveNoRows) {
    const struct {
        std::string file, query, reason;
    } cases[] = {
        {fixture(zarn::data::testing::kJet3Queries), "CrosstabQuery", "crosstab query"},
        {fixture(zarn::data::testing::kJet4Queries), "PassthroughQuery", "pass-through query"},
        {fixture(zarn::data::testing::kJet4Queries), "NoSuchQuery", "no saved query"},
        {fixture(zarn::data::testing::kJet3Biblio), "tblName", "no saved query"},
        {fixture("README.md"), "q", "no Access"},
        {(dir / "missing.mdb").string(), "q", "does not exist"},
        {dir.string(), "q", "not a regular file"},
    };
    for (const auto& c : cases) {
        const ReaderResult r = readSavedQuery(c.file, c.query);
        EXPECT_FALSE(r.table) << c.file << " " << c.query;
        EXPECT_NE(r.reason.find(c.reason), std::string::npos) << r.reason;
    }
}

TEST_F(ReaderTest, ValidatesSizeSignatureAndVersionBeforeReading) {
    const fs::path jet4 = copyOf(zarn::data::testing::kJet4Like);
    EXPECT_TRUE(checkJetFile(jet4.string()).ok());
    EXPECT_EQ(checkJetFile(jet4.string()).pageSize, 4096);
    EXPECT_EQ(checkJetFile(fixture(zarn::data::testing::kJet3Biblio)).pageSize, 2048);

    fs::resize_file(jet4, 4096 * 10 + 2048); // whole for Jet 3, not for Jet 4
    EXPECT_NE(checkJetFile(jet4.string()).error.find("size"), std::string::npos);
    fs::resize_file(jet4, 0);
    EXPECT_FALSE(checkJetFile(jet4.string()).ok());

    const fs::path future = copyOf(zarn::data::testing::kJet4Queries);
    {
        std::fstream f(future, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(0x14);
        f.put(2); // an Access 2007 file
    }
    EXPECT_NE(checkJetFile(future.string()).error.find("newer"), std::string::npos);
    const fs::path unsigned_ = copyOf(zarn::data::testing::kJet3Queries);
    {
        std::fstream f(unsigned_, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(4);
        f.put('s');
    }
    EXPECT_FALSE(checkJetFile(unsigned_.string()).ok());
    EXPECT_FALSE(readSavedQuery(unsigned_.string(), "SelectQuery").table);
}

TEST_F(ReaderTest, OneFileIsReadOncePerQueryAndAgainWhenItChanges) {
    const fs::path file = copyOf(zarn::data::testing::kJet3Biblio);
    const int before = readerRunCount();
    for (int cursor = 0; cursor < 4; ++cursor)
        EXPECT_TRUE(readSavedQuery(file.string(), "qryNameAll").table);
    EXPECT_TRUE(readSavedQuery((dir / "." / file.filename()).string(), "qryNameAll").table);
    EXPECT_EQ(readerRunCount(), before + 1);

    // A newer modification time is another file, and the rows of its old
    // state are no longer kept, however often it changes.
    const std::size_t kept = keptResultCount();
    for (int change = 1; change <= 3; ++change) {
        fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(5));
        EXPECT_TRUE(readSavedQuery(file.string(), "qryNameAll").table);
        EXPECT_EQ(readerRunCount(), before + 1 + change);
        EXPECT_EQ(keptResultCount(), kept);
    }
}

TEST_F(ReaderTest, ABackgroundReadIsWaitedForInsteadOfRepeated) {
    // A slow reader that notes each start and gives one row for each query.
    const fs::path starts = dir / "starts";
    setReaderExecutable(script("slow", "echo run >> '" + starts.string() +
                                           "'\nsleep 0.3\nfor q in a b; do printf 'zarn-rows "
                                           "1\\nnames\\tName\\nrow\\tslow\\nend\\t1\\n'; done"));
    const std::string file = fixture(zarn::data::testing::kJet4Like);
    const int before = readerRunCount();
    prefetchSavedQueries(file, {"q_like2", "other"});
    const ReaderResult first = readSavedQuery(file, "q_like2");
    ASSERT_TRUE(first.table) << first.reason;
    EXPECT_EQ(first.table->rows(), (std::vector<std::vector<std::string>>{{"slow"}}));
    EXPECT_TRUE(readSavedQuery(file, "other").table);
    EXPECT_EQ(readerRunCount(), before + 1);
    std::ifstream lines(starts);
    EXPECT_EQ(std::count(std::istreambuf_iterator<char>(lines), {}, '\n'), 1);

    // Nothing starts for a file that cannot be read or whose queries are all kept.
    prefetchSavedQueries(file, {"q_like2"});
    prefetchSavedQueries((dir / "missing.mdb").string(), {"q_like2"});
    std::ofstream(dir / "text.mdb") << std::string(4096, 'x');
    prefetchSavedQueries((dir / "text.mdb").string(), {"q_like2"});
    EXPECT_EQ(readerRunCount(), before + 1);
}

TEST_F(ReaderTest, ABackgroundReadOfAnOlderStateEndingLateKeepsNothing) {
    const fs::path file = copyOf(zarn::data::testing::kJet4Like);
    auto reader = [&](const char* name, const char* row, const char* wait) {
        return script(name, std::string("sleep ") + wait +
                                "\nprintf 'zarn-rows 1\\nnames\\tName\\nrow\\t" + row +
                                "\\nend\\t1\\n'");
    };
    setReaderExecutable(reader("slow", "old", "0.4"));
    prefetchSavedQueries(file.string(), {"q_like2"});
    // The file changes while that read is under way; its new state is read now.
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(5));
    setReaderExecutable(reader("fast", "new", "0"));
    EXPECT_EQ(rowsOf(readSavedQuery(file.string(), "q_like2")),
              (std::vector<std::vector<std::string>>{{"new"}}));
    std::this_thread::sleep_for(std::chrono::milliseconds(800)); // the old read ends
    const int runs = readerRunCount();
    EXPECT_EQ(rowsOf(readSavedQuery(file.string(), "q_like2")),
              (std::vector<std::vector<std::string>>{{"new"}}));
    EXPECT_EQ(readerRunCount(), runs);
}

TEST_F(ReaderTest, ABackgroundReadThatHangsMarksTheFileForEveryCursor) {
    setReaderExecutable(script("hang", "exec sleep 30"));
    setReaderTimeLimit(std::chrono::milliseconds(300));
    const std::string file = fixture(zarn::data::testing::kJet4Like);
    prefetchSavedQueries(file, {"q_like2"});
    const ReaderResult r = readSavedQuery(file, "q_like2");
    EXPECT_FALSE(r.table);
    EXPECT_NE(r.reason.find("too long"), std::string::npos) << r.reason;
    const auto again = Clock::now();
    EXPECT_FALSE(readSavedQuery(file, "other").table);
    EXPECT_LT(Clock::now() - again, std::chrono::milliseconds(250));
}

TEST_F(ReaderTest, AHangingReaderIsKilledAtTheTimeLimit) {
    const fs::path pidFile = dir / "pid";
    setReaderExecutable(script("hang", "echo $$ > '" + pidFile.string() + "'\nexec sleep 30"));
    setReaderTimeLimit(std::chrono::milliseconds(300));
    const auto start = Clock::now();
    const ReaderResult r = readSavedQuery(fixture(zarn::data::testing::kJet4Like), "q_like2");
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
    EXPECT_FALSE(r.table);
    EXPECT_NE(r.reason.find("too long"), std::string::npos) << r.reason;
    pid_t pid = 0;
    std::ifstream(pidFile) >> pid;
    ASSERT_GT(pid, 0);
    EXPECT_NE(::kill(pid, 0), 0); // killed and reaped

    // The other cursors on that file do not wait again.
    const auto again = Clock::now();
    EXPECT_FALSE(readSavedQuery(fixture(zarn::data::testing::kJet4Like), "other").table);
    EXPECT_LT(Clock::now() - again, std::chrono::milliseconds(250));
}

TEST_F(ReaderTest, CrashesGarbageAndMissingReadersGiveNoRows) {
    const std::string file = fixture(zarn::data::testing::kJet4Like);
    const struct {
        std::string body, reason;
    } cases[] = {
        {"kill -SEGV $$", "crashed"},
        {"echo garbage", "malformed"},
        {"printf 'zarn-rows 1\\nnames\\ta\\nrow\\t1\\nend\\t1\\n'; exit 3", "failed"},
        {"head -c 100000000 /dev/zero", "too much"},
    };
    // Time enough for the flood to hit the size cap first, however busy the machine.
    setReaderTimeLimit(std::chrono::seconds(60));
    int n = 0;
    for (const auto& c : cases) {
        clearReaderCache();
        setReaderExecutable(script(("fake" + std::to_string(n++)).c_str(), c.body));
        const ReaderResult r = readSavedQuery(file, "q_like2");
        EXPECT_FALSE(r.table) << c.body;
        EXPECT_NE(r.reason.find(c.reason), std::string::npos) << r.reason;
    }
    clearReaderCache();
    setReaderExecutable((dir / "no-such-reader").string());
    const ReaderResult none = readSavedQuery(file, "q_like2");
    EXPECT_FALSE(none.table);
    EXPECT_NE(none.reason.find("cannot be started"), std::string::npos) << none.reason;
}

TEST_F(ReaderTest, TheReaderRunsWithoutMdbpath) {
    ::setenv("MDBPATH", ":", 1);
    setReaderExecutable(script("env", "if [ -z \"${MDBPATH+x}\" ]; then printf 'zarn-rows "
                                      "1\\nnames\\tclean\\nend\\t0\\n'; fi"));
    const ReaderResult r = readSavedQuery(fixture(zarn::data::testing::kJet4Like), "q_like2");
    ::unsetenv("MDBPATH");
    ASSERT_TRUE(r.table) << r.reason;
    EXPECT_EQ(r.table->names, (std::vector<std::string>{"clean"}));

    // And the real reader with an MDBPATH that makes libmdb hang.
    clearReaderCache();
    setReaderExecutable(ZARN_DBREAD_PATH);
    ::setenv("MDBPATH", ":", 1);
    const ReaderResult real = readSavedQuery(fixture(zarn::data::testing::kJet4Like), "q_like2");
    ::unsetenv("MDBPATH");
    EXPECT_EQ(rowsOf(real), (std::vector<std::vector<std::string>>{{"dd1"}})) << real.reason;
}

// Damaged databases: random bytes overwritten, files cut short. Every case
// must end in rows or no rows within the time limit; the test process itself
// never runs libmdb on them. The shipped sample is opened as the program
// opens it, its three weapon queries read in one run.
TEST_F(ReaderTest, DamagedFilesEndInRowsOrNoRows) {
    const std::chrono::milliseconds limit(2000);
    setReaderTimeLimit(limit);
    struct Source {
        std::string file;
        const char* query;
        std::size_t page;
        int cases;
    };
    const Source sources[] = {
        {fixture(zarn::data::testing::kJet4Like), "q_like2", 4096, 150},
        {fixture(zarn::data::testing::kJet3Biblio), "qryNameAll", 2048, 150},
        {ZARN_SAMPLE_MDB, "1Handed All", 4096, 200},
    };
    int total = 0, withRows = 0, withoutRows = 0, crashed = 0, hung = 0;
    for (const Source& src : sources) {
        std::ifstream in(src.file, std::ios::binary);
        const std::string original((std::istreambuf_iterator<char>(in)), {});
        ASSERT_GT(original.size(), 2 * src.page) << src.file;
        for (int k = 0; k < src.cases; ++k) {
            std::mt19937 rng(static_cast<unsigned>(7919 * k + src.page));
            std::string bytes = original;
            const int kind = static_cast<int>(rng() % 10);
            if (kind < 2) {
                // Cut at a page boundary (passes the size check) or anywhere.
                const std::size_t pages = bytes.size() / src.page;
                const std::size_t keep =
                    kind == 0 ? src.page * (1 + rng() % (pages - 1)) : rng() % bytes.size();
                bytes.resize(keep);
            } else {
                // Keep the header so that libmdb gets to see the damage.
                const int count = 1 + static_cast<int>(rng() % 64);
                for (int b = 0; b < count; ++b)
                    bytes[0x20 + rng() % (bytes.size() - 0x20)] = static_cast<char>(rng());
            }
            const fs::path file = dir / ("case" + std::to_string(total) + ".mdb");
            std::ofstream(file, std::ios::binary) << bytes;
            ++total;
            const auto start = Clock::now();
            const OpenedQuery opened = WeaponQuery::openQuery(file.string(), src.query);
            EXPECT_LT(Clock::now() - start, limit + std::chrono::milliseconds(1000)) << file;
            if (opened.query) {
                ++withRows;
                // A current row exactly when there are rows.
                EXPECT_EQ(opened.query->currentRow().has_value(), opened.query->rowCount() > 0);
            } else {
                ++withoutRows;
                EXPECT_FALSE(opened.error.empty());
                crashed += opened.error.find("crashed") != std::string::npos;
                hung += opened.error.find("too long") != std::string::npos;
            }
            fs::remove(file);
        }
    }
    EXPECT_EQ(withRows + withoutRows, 500);
    RecordProperty("with_rows", withRows);
    RecordProperty("without_rows", withoutRows);
    RecordProperty("reader_crashed", crashed);
    RecordProperty("reader_hung", hung);
}

// Found by fuzzing: the start of a data page of our own weapon database
// overwritten with text makes libmdb misread the table's usage map and crash.
// The program gets no rows and the reason, and the file's other queries are
// answered from that without another run.
TEST_F(ReaderTest, ADataPageOverwrittenWithTextEndsInNoRows) {
    std::string bytes = zarn::data::testing::seedWeaponDatabase();
    ASSERT_FALSE(bytes.empty());
    const std::size_t page = 7 * 4096;
    ASSERT_GT(bytes.size(), page + 4096);
    ASSERT_EQ(bytes[page], 1) << "page 7 is no longer a data page; find another";
    bytes.replace(page, 32, " datab" + std::string(26, '\0'));
    const fs::path file = dir / "overwritten.mdb";
    std::ofstream(file, std::ios::binary) << bytes;

    const ReaderResult r = readSavedQuery(file.string(), "Weapons All Alpha");
    EXPECT_FALSE(r.table);
    EXPECT_NE(r.reason.find("the reader crashed"), std::string::npos) << r.reason;
    const int runs = readerRunCount();
    const ReaderResult other = readSavedQuery(file.string(), "1Handed All");
    EXPECT_FALSE(other.table);
    EXPECT_EQ(other.reason, r.reason);
    EXPECT_EQ(readerRunCount(), runs);
}

} // namespace
