// The program's side of reading: the reader runs as a child process, and
// whatever it does wrong ends as "no rows" within the time limit.

#include "boundary/jet_file_check.h"
#include "data/reader_client.h"
#include "data/weapon_query.h"
#include "reader/reader_runs.h"

#include "../data/reader_fixture.h"
#include "support/fixtures.h"
#include "support/jet_pages.h"
#include "support/temp_dir.h"
#include "support/weapon_seed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <sys/wait.h>

using namespace zarn::data;
using namespace zarn::reader;
using namespace zarn::testing;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

TEST_F(ReaderTest, TheLikeQueryGivesExactlyItsOneRow) {
    ZARN_NEED_FIXTURE(kJet4Like);
    const ReaderResult r = read(fixture(kJet4Like), "q_like2");
    ASSERT_TRUE(r.table) << r.reason;
    EXPECT_EQ(r.table->names, (std::vector<std::string>{"Campo2"}));
    EXPECT_EQ(r.table->rows(), (std::vector<std::vector<std::string>>{{"dd1"}}));
}

TEST_F(ReaderTest, TheJet3FileReadsItsQueriesAndTables) {
    ZARN_NEED_FIXTURE(kJet3Biblio);
    const std::string file = fixture(kJet3Biblio);
    const ReaderResult all = read(file, "qryNameAll");
    ASSERT_TRUE(all.table) << all.reason;
    EXPECT_EQ(all.table->names, (std::vector<std::string>{"Name_Code", "Name_Description"}));
    // ASSERT rather than EXPECT, because the loop below indexes rows 0 to 8 of both results and a
    // shorter result would index past the end.
    ASSERT_EQ(all.table->rows().size(), 9u);
    EXPECT_EQ(all.table->rows().front(), (std::vector<std::string>{"EB", "Ernest Bonat"}));
    EXPECT_EQ(all.table->rows().back(), (std::vector<std::string>{"JB", "Jesus Bonat"}));

    const ReaderResult codes = read(file, "qryCodeAll");
    ASSERT_TRUE(codes.table) << codes.reason;
    ASSERT_EQ(codes.table->names, (std::vector<std::string>{"Name_Code"}));
    ASSERT_EQ(codes.table->rows().size(), 9u);
    // Each row of qryCodeAll must equal the first cell of the same row of qryNameAll, so both
    // queries are expected to return their rows in the same order.
    for (std::size_t k = 0; k < 9; ++k) {
        ASSERT_EQ(codes.table->rows()[k].size(), 1u);
        ASSERT_EQ(all.table->rows()[k].size(), 2u);
        EXPECT_EQ(codes.table->rows()[k][0], all.table->rows()[k][0]);
    }

    // Its tables, memo and date columns included, read in-process (a sound file).
    const QueryOutcome names = readTable(file, "tblName");
    // readTable reports failure through ok() and an error string, not through an empty table.
    ASSERT_TRUE(names.ok()) << names.error;
    EXPECT_EQ(names.table.rows.size(), 9u);
    const QueryOutcome authors = readTable(file, "Authors");
    ASSERT_TRUE(authors.ok()) << authors.error;
    EXPECT_EQ(authors.table.rows.size(), 9u);
    // Numbers and dates of the system table come out the same in any locale.
    const QueryOutcome objects = readTable(file, "MSysObjects");
    ASSERT_TRUE(objects.ok()) << objects.error;
    const auto& fields = objects.table.names;
    // Gives the index of a column name, or fields.size() when the name is absent, because
    // std::find then returns end; the assertions below make later indexing by name stay in range.
    const auto column = [&](const char* n) {
        return static_cast<std::size_t>(std::find(fields.begin(), fields.end(), n) -
                                        fields.begin());
    };
    for (const char* n : {"Name", "Type", "Flags", "DateCreate"})
        ASSERT_LT(column(n), fields.size()) << n;
    bool found = false;
    for (const auto& row : objects.table.rows) {
        // Every row must have one cell per name; otherwise indexing by column() could pass the
        // row's end.
        ASSERT_EQ(row.size(), fields.size());
        if (row[column("Name")] == "tblName") {
            found = true;
            EXPECT_EQ(row[column("Type")], "1");
            EXPECT_EQ(row[column("Flags")], "0");
            // Dates come out as fixed text of 19 characters with '-' at index 4, for example
            // "2006-02-03 08:00:00", the same form checked for a later file.
            ASSERT_EQ(row[column("DateCreate")].size(), 19u) << row[column("DateCreate")];
            EXPECT_EQ(row[column("DateCreate")][4], '-');
        }
    }
    EXPECT_TRUE(found);

    const QueryOutcome contacts = readTable(file, "tblContact");
    ASSERT_TRUE(contacts.ok()) << contacts.error;
    // An empty table still reports all of its column names, here 20, with no rows.
    EXPECT_EQ(contacts.table.names.size(), 20u);
    EXPECT_TRUE(contacts.table.rows.empty());
}

// Yes/No lives in a row's null mask; MSysACEs.FInheritable holds both values.
TEST_F(ReaderTest, YesNoValuesReadAsTrueAndFalse) {
    ZARN_NEED_FIXTURE(kJet3Biblio);
    ZARN_NEED_FIXTURE(kJet4Queries);
    // Each fixture is paired with its expected counts of True and False cells in the last column.
    const struct {
        const char* file;
        int yes, no;
    } cases[] = {{kJet3Biblio, 30, 44}, {kJet4Queries, 31, 57}};
    for (const auto& c : cases) {
        const QueryOutcome aces = readTable(fixture(c.file), "MSysACEs");
        ASSERT_TRUE(aces.ok()) << aces.error;
        ASSERT_FALSE(aces.table.names.empty());
        // FInheritable must be the last column, because the loop reads it with row.back().
        ASSERT_EQ(aces.table.names.back(), "FInheritable");
        int yes = 0, no = 0;
        for (const auto& row : aces.table.rows) {
            ASSERT_EQ(row.size(), aces.table.names.size());
            // A comparison adds 1 or 0, so a cell that is neither True nor False counts toward
            // neither total.
            yes += row.back() == "True";
            no += row.back() == "False";
        }
        EXPECT_EQ(yes, c.yes) << c.file;
        EXPECT_EQ(no, c.no) << c.file;
    }
}

TEST_F(ReaderTest, RefusalsMissingQueriesAndForeignFilesGiveNoRows) {
    ZARN_NEED_FIXTURE(kJet3Queries);
    ZARN_NEED_FIXTURE(kJet4Queries);
    ZARN_NEED_FIXTURE(kJet3Biblio);
    // A file named like a database, filled with 4096 'x' bytes, must be refused for its content.
    const fs::path text = dir / "notes.mdb";
    std::ofstream(text) << std::string(4096, 'x');
    const struct {
        std::string file, query, reason;
    } cases[] = {
        {fixture(kJet3Queries), "CrosstabQuery", "crosstab query"},
        {fixture(kJet4Queries), "PassthroughQuery", "pass-through query"},
        {fixture(kJet4Queries), "NoSuchQuery", "no saved query"},
        {fixture(kJet3Biblio), "tblName", "no saved query"},
        {text.string(), "q", "no Access"},
        {(dir / "missing.mdb").string(), "q", "does not exist"},
        {dir.string(), "q", "not a regular file"},
    };
    // Each reason is matched as a substring, so the full reason may carry more detail; tblName
    // exists as a table but is refused because it is not a saved query.
    for (const auto& c : cases) {
        const ReaderResult r = read(c.file, c.query);
        EXPECT_FALSE(r.table) << c.file << " " << c.query;
        EXPECT_NE(r.reason.find(c.reason), std::string::npos) << r.reason;
    }
}

TEST_F(ReaderTest, ValidatesSizeSignatureAndVersionBeforeReading) {
    ZARN_NEED_FIXTURE(kJet4Like);
    ZARN_NEED_FIXTURE(kJet3Biblio);
    ZARN_NEED_FIXTURE(kJet4Queries);
    ZARN_NEED_FIXTURE(kJet3Queries);
    // Later steps truncate this path, so the test works on a path other than the fixture's own.
    const fs::path jet4 = copyOf(fixture(kJet4Like));
    EXPECT_TRUE(checkJetFile(jet4.string()).ok());
    EXPECT_EQ(checkJetFile(jet4.string()).pageSize, 4096);
    EXPECT_EQ(checkJetFile(fixture(kJet3Biblio)).pageSize, 2048);

    // 4096 * 10 + 2048 = 43008 bytes, which is 21 whole pages of 2048 but 10.5 pages of 4096, so a
    // file whose header claims 4096-byte pages fails on size.
    fs::resize_file(jet4, 4096 * 10 + 2048); // whole for Jet 3, not for Jet 4
    EXPECT_NE(checkJetFile(jet4.string()).error.find("size"), std::string::npos);
    // With zero bytes there is no header left to check.
    fs::resize_file(jet4, 0);
    EXPECT_FALSE(checkJetFile(jet4.string()).ok());

    const fs::path future = copyOf(fixture(kJet4Queries));
    {
        std::fstream f(future, std::ios::in | std::ios::out | std::ios::binary);
        // Byte 0x14 is the version byte; only it changes, and the check's error must mention
        // "newer".
        f.seekp(0x14);
        f.put(2); // an Access 2007 file
    }
    EXPECT_NE(checkJetFile(future.string()).error.find("newer"), std::string::npos);
    const fs::path unsigned_ = copyOf(fixture(kJet3Queries));
    {
        std::fstream f(unsigned_, std::ios::in | std::ios::out | std::ios::binary);
        // The signature text starts at offset 4; one changed byte fails the check, and read
        // refuses the file too.
        f.seekp(4);
        f.put('s');
    }
    EXPECT_FALSE(checkJetFile(unsigned_.string()).ok());
    EXPECT_FALSE(read(unsigned_.string(), "SelectQuery").table);
}

// Access 2007 to 2019 sign their files "Standard ACE DB", version byte 2
// (2007) to 6 (2019); the pages are Jet 4's.
TEST_F(ReaderTest, AccessFilesOf2007AndLaterAreRead) {
    ZARN_NEED_FIXTURE(kAce2010Queries);
    ZARN_NEED_FIXTURE(kAce2007Filled);
    EXPECT_EQ(checkJetFile(fixture(kAce2010Queries)).version, 3);
    EXPECT_EQ(checkJetFile(fixture(kAce2007Filled)).version, 2);
    EXPECT_EQ(checkJetFile(fixture(kAce2007Filled)).pageSize, 4096);
    const fs::path later = copyOf(fixture(kAce2010Queries));
    // Each call reopens the file, so the byte is flushed when the stream closes at the end of the
    // lambda, before checkJetFile reads it.
    auto setVersion = [&](char version) {
        std::fstream f(later, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(0x14);
        f.put(version);
    };
    // Tests the accepted versions at their edges: 6 passes, 7 is named newer, and 1, below the
    // lowest accepted value, fails.
    setVersion(6);
    EXPECT_TRUE(checkJetFile(later.string()).ok());
    setVersion(7);
    EXPECT_NE(checkJetFile(later.string()).error.find("newer than Access 2019"), std::string::npos);
    setVersion(1); // no such ACE file
    EXPECT_FALSE(checkJetFile(later.string()).ok());

    const ReaderResult select = read(fixture(kAce2010Queries), "SelectQuery");
    ASSERT_TRUE(select.table) << select.reason;
    // Column names keep their table prefix, for example Table1.col1.
    EXPECT_EQ(select.table->names,
              (std::vector<std::string>{"Table1.col1", "Table1.col2", "Table1.col3", "Table2.col1",
                                        "Table2.col2", "Table3.col3"}));
    const struct {
        const char* query;
        const char* named;
    } refused[] = {{"UnionQuery", "a union query"},
                   {"UpdateQuery", "an update query"},
                   {"CrosstabQuery", "a crosstab query"},
                   {"DataDefinitionQuery", "a data-definition query"}};
    // The reason must name the refused kind with its article, for example "a union query".
    for (const auto& c : refused) {
        const ReaderResult r = read(fixture(kAce2010Queries), c.query);
        EXPECT_FALSE(r.table) << c.query;
        EXPECT_NE(r.reason.find(c.named), std::string::npos) << r.reason;
    }

    // A filled table of many column types: texts, memos, numbers, dates and
    // an OLE object, which shows its size.
    const QueryOutcome projects = readTable(fixture(kAce2007Filled), "MSP_PROJECTS");
    ASSERT_TRUE(projects.ok()) << projects.error;
    ASSERT_EQ(projects.table.rows.size(), 1u);
    EXPECT_TRUE(projects.damage.empty()) << projects.damage;
    // Maps each column name to its cell, so the checks below do not depend on the order of the
    // columns.
    std::map<std::string, std::string> value;
    for (std::size_t k = 0; k < projects.table.names.size(); ++k)
        value[projects.table.names[k]] = projects.table.rows[0][k];
    EXPECT_EQ(value["PROJ_ID"], "1");
    EXPECT_EQ(value["PROJ_NAME"], "Project1");
    // The currency symbol must come back as the UTF-8 text of U+00A3.
    EXPECT_EQ(value["PROJ_OPT_CURRENCY_SYMBOL"], "\u00A3");
    EXPECT_EQ(value["PROJ_INFO_CAL_NAME"], "Standard");
    EXPECT_EQ(value["PROJ_OPT_MINUTES_PER_WEEK"], "2400");
    EXPECT_EQ(value["PROJ_INFO_START_DATE"], "2006-02-03 08:00:00");
    // Only the start is compared, because the memo text goes on past it.
    EXPECT_TRUE(value["PROJ_PROP_AUTHOR"].starts_with("Jon Iles this is a a vawesrasoih"));
    int binaries = 0;
    for (const auto& cell : projects.table.rows[0])
        binaries += cell == "<binary data, 22970 bytes>";
    EXPECT_EQ(binaries, 1);
}

// The sample weapon database as Access 2010 would label it reads the same.
TEST_F(ReaderTest, AWeaponDatabaseInTheAccess2007FormatGivesTheSameWeapons) {
    const fs::path ace = dir / "Weapons.mdb";
    fs::copy_file(ZARN_SAMPLE_MDB, ace);
    // copy_file carries over the source's permission bits, so owner write is set to let the copy
    // be patched.
    fs::permissions(ace, fs::perms::owner_read | fs::perms::owner_write);
    {
        std::fstream f(ace, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(4);
        // Writes the 15-byte signature at offset 4 and version 2 at 0x14; the pages stay as they
        // were.
        f.write("Standard ACE DB", 15);
        f.seekp(0x14);
        f.put(2);
    }
    for (const char* query : {"2Handed All", "1Handed All", "Weapons All Alpha"}) {
        const ReaderResult jet4 = read(ZARN_SAMPLE_MDB, query);
        const ReaderResult access = read(ace.string(), query);
        // Both reads must succeed before their names and rows are compared across the two labels.
        ASSERT_TRUE(jet4.table && access.table) << access.reason;
        EXPECT_GT(access.table->rowCount(), 0u);
        EXPECT_EQ(access.table->names, jet4.table->names);
        EXPECT_EQ(access.table->rows(), jet4.table->rows()) << query;
    }
}

// A data page of the weapon table overwritten with zeros: the reader passes
// over it, the rows of the other pages arrive, and the reader names the page
// that failed, in its output and in its exit status.
TEST_F(ReaderTest, RowsOfADamagedFileArriveWithTheDamageNamed) {
    std::ifstream in(ZARN_SAMPLE_MDB, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // Offsets of the data pages of the largest table; at least two are needed, so that pages[0]
    // keeps rows while pages[1] is zeroed.
    const std::vector<std::size_t> pages = zarn::testing::dataPagesOfLargestTable(bytes);
    ASSERT_GE(pages.size(), 2u);
    bytes.replace(pages[1], 4096, std::string(4096, '\0'));
    const fs::path file = dir / "Weapons.mdb";
    std::ofstream(file, std::ios::binary) << bytes;

    const ReaderResult whole = read(ZARN_SAMPLE_MDB, "Weapons All Alpha");
    ASSERT_TRUE(whole.table) << whole.reason;
    EXPECT_TRUE(whole.damage.empty()) << whole.damage;
    const ReaderResult r = read(file.string(), "Weapons All Alpha");
    ASSERT_TRUE(r.table) << r.reason;
    EXPECT_GT(r.table->rowCount(), 0u);
    // The damaged read must give some rows, but fewer than the whole file.
    EXPECT_LT(r.table->rowCount(), whole.table->rowCount());
    // The page number is the offset divided by 4096; an offset of 32768, for example, names page
    // 8.
    EXPECT_NE(
        r.damage.find("page " + std::to_string(pages[1] / 4096) + " is not a data page of Weapons"),
        std::string::npos)
        << r.damage;
    // A query opened through the client also reports the damage, not only a direct read.
    const OpenedQuery opened = WeaponQuery::openQuery(client(), file.string(), "1Handed All");
    ASSERT_TRUE(opened.query) << opened.error;
    EXPECT_FALSE(opened.query->damage().empty());

    // Runs the reader binary through the shell with stdout discarded and stderr kept in a file;
    // the query name is quoted because it contains a space.
    const std::string command = std::string(ZARN_DBREAD_PATH) + " " + file.string() +
                                " \"2Handed All\" >/dev/null 2>" + (dir / "stderr").string();
    const int status = std::system(command.c_str());
    // std::system returns a wait status; WEXITSTATUS has meaning only when WIFEXITED holds, and
    // status 3 here goes with rows that arrive from a damaged file.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    std::ifstream err(dir / "stderr");
    const std::string warning((std::istreambuf_iterator<char>(err)), {});
    EXPECT_NE(warning.find("zarn-dbread: warning: the file is damaged"), std::string::npos)
        << warning;
}

// Found by fuzzing: the start of a data page of our own weapon database
// overwritten with text, where the usage map of MSysQueries lies, made
// libmdb misread that map and crash. The reader's own walk of the map now
// names the failure, and each query gives no rows with that reason.
TEST_F(ReaderTest, ADataPageOverwrittenWithTextEndsInNoRows) {
    std::string bytes = zarn::testing::seedWeaponDatabase();
    ASSERT_FALSE(bytes.empty());
    // Page 7 at 4096 bytes per page starts at offset 28672.
    const std::size_t page = 7 * 4096;
    ASSERT_GT(bytes.size(), page + 4096);
    // A first byte of 1 marks the page as a data page; if the seed changes, the test must pick
    // another page.
    ASSERT_EQ(bytes[page], 1) << "page 7 is no longer a data page; find another";
    // Replaces 32 bytes with 6 characters of text and 26 zeros, so the file keeps its size and
    // only the page's start changes.
    bytes.replace(page, 32, " datab" + std::string(26, '\0'));
    const fs::path file = dir / "overwritten.mdb";
    std::ofstream(file, std::ios::binary) << bytes;

    // Both queries fail for the same reason, because the damage is in the storage of MSysQueries
    // and not in either query.
    for (const char* query : {"Weapons All Alpha", "1Handed All"}) {
        const ReaderResult r = read(file.string(), query);
        EXPECT_FALSE(r.table);
        EXPECT_NE(r.reason.find(std::string("the saved query ") + query +
                                " cannot be read: the usage map of MSysQueries cannot be read"),
                  std::string::npos)
            << r.reason;
    }
}

} // namespace
