// A table's rows found through the checked walk of its pages. Tables as
// Access leaves them after edits (a stored count of rows that is not exact,
// deleted slots, rows moved to another page) read whole, the same straight
// from the file and through libmdb, and are never called damaged; each read
// that fails (the map, a page, a row's place, a row, a moved row's pointer,
// a memo) is claimed, naming what failed.

#include "jet/writer.h"
#include "reader/file/mdb_file.h"
#include "reader/reader_runs.h"

#include "support/jet_pages.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <variant>
#include <vector>

using namespace zarn;
using namespace zarn::reader;
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kPage = 4096;
const std::string kTable = "Kills";

using zarn::testing::put16;
using zarn::testing::put32;
using zarn::testing::u16;
using zarn::testing::u32;

// 96 rows over some pages: a long name, a number, and on row 10 a memo too
// long to lie in its row.
jet::Table killsTable(const jet::Edits& edits) {
    jet::Table t;
    t.name = kTable;
    t.columns = {{"Name", jet::ColumnType::Text, 200},
                 {"Count", jet::ColumnType::Long},
                 {"Note", jet::ColumnType::Memo}};
    for (int k = 0; k < 96; ++k) {
        const std::string note = k == 10 ? std::string(300, 'n') : "short";
        t.rows.push_back(
            {"kill " + std::to_string(k) + std::string(120, 'x'), std::int64_t{k * 7}, note});
    }
    t.edits = edits;
    return t;
}

// The rows a reader of the table must give: the live ones in page order,
// the moved ones last (their new page follows the others), as texts.
std::vector<std::vector<std::string>> liveRows(const jet::Table& t) {
    std::vector<std::vector<std::string>> stay, moved;
    auto listed = [](const std::vector<std::size_t>& rows, std::size_t r) {
        return std::find(rows.begin(), rows.end(), r) != rows.end();
    };
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
        if (listed(t.edits.deleted, r)) continue;
        std::vector<std::string> texts = {std::get<std::string>(t.rows[r][0]),
                                          std::to_string(std::get<std::int64_t>(t.rows[r][1])),
                                          std::get<std::string>(t.rows[r][2])};
        (listed(t.edits.moved, r) ? moved : stay).push_back(std::move(texts));
    }
    stay.insert(stay.end(), moved.begin(), moved.end());
    return stay;
}

std::string encoded(const jet::Table& t) {
    jet::Database db;
    db.tables.push_back(t);
    db.created = 45000.0;
    const jet::Encoded e = jet::encode(db);
    EXPECT_FALSE(e.error) << e.error->message;
    return std::string(e.bytes.begin(), e.bytes.end());
}

// Where the written table lies in the file.
struct Layout {
    std::uint32_t definition = 0;    // the table definition's page
    std::size_t map = 0;             // the usage map's first byte in the file
    std::vector<std::uint32_t> data; // its data pages, in file order
    std::uint32_t lval = 0;          // the first page of long values
};

Layout layoutOf(const std::string& bytes, const fs::path& file) {
    Layout l;
    {
        mdbfile::Handle mdb = mdbfile::openFile(file.string(), 4096);
        EXPECT_TRUE(mdb && mdbfile::readCatalog(mdb.get()));
        if (!mdb) return l;
        MdbCatalogEntry* entry = mdbfile::findEntry(mdb.get(), kTable, MDB_TABLE);
        EXPECT_NE(entry, nullptr);
        if (!entry) return l;
        l.definition = static_cast<std::uint32_t>(entry->table_pg);
    }
    l.map = zarn::testing::usageMapAt(bytes, l.definition);
    for (std::uint32_t p = 1; p < bytes.size() / kPage; ++p) {
        const std::size_t at = p * kPage;
        if (bytes[at] != 1) continue;
        if (u32(bytes, at + 4) == l.definition) l.data.push_back(p);
        if (bytes.compare(at + 4, 4, "LVAL") == 0 && l.lval == 0) l.lval = p;
    }
    return l;
}

// The file read as a table, straight from the file or through libmdb.
QueryOutcome readBack(const fs::path& file, bool direct) {
    OpenedDatabase database(file.string());
    database.answerPlainSelectsDirectly(direct);
    return readTable(database, kTable);
}

struct EditCase {
    const char* name;
    jet::Edits edits;
};

TEST(TableWalk, EditedTablesReadWholeBothWays) {
    const EditCase cases[] = {
        // Access keeps the stored count loosely, above or below the live rows.
        {"StaleCountAbove", {92, {3, 40, 41, 77, 95}, {}}},
        {"StaleCountBelow", {82, {}, {}}},
        {"DeletedSlots", {std::nullopt, {0, 50, 95}, {}}},
        {"MovedRows", {std::nullopt, {}, {1, 30, 31, 60}}},
        {"MovedDeletedAndStale", {200, {2, 5}, {4, 10, 94}}},
    };
    const zarn::testing::TempDir dir("zarn-walk");
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        const jet::Table t = killsTable(c.edits);
        const fs::path file = dir / (std::string(c.name) + ".mdb");
        std::ofstream(file, std::ios::binary) << encoded(t);
        for (const bool direct : {true, false}) {
            SCOPED_TRACE(direct ? "straight from the file" : "through libmdb");
            const QueryOutcome out = readBack(file, direct);
            ASSERT_EQ(out.error, "");
            EXPECT_EQ(out.direct, direct);
            EXPECT_EQ(out.damage, "");
            EXPECT_EQ(out.table.names, (std::vector<std::string>{"Name", "Count", "Note"}));
            EXPECT_EQ(out.table.rows, liveRows(t));
        }
    }
}

// Flags of a row's slot in its page's table of rows.
constexpr unsigned kMovedAway = 0x4000;

struct DamageCase {
    const char* name;
    jet::Edits edits;
    // Damages the written bytes; gives the reasons expected straight from
    // the file and through libmdb ({page} stands for the damaged page).
    std::function<void(std::string& bytes, const Layout& l)> damage;
    std::string direct, general;
    bool rows = true; // false: the table cannot be read at all
};

TEST(TableWalk, EachFailedReadIsClaimedWithItsReason) {
    // Filled in as the layout is known; the cases read it when they run.
    Layout at;
    auto pageOf = [&](std::size_t k) { return at.data.at(k); };
    auto slots = [](std::uint32_t page) { return page * kPage + 14; };
    const DamageCase cases[] = {
        {"MapUnreadable",
         {},
         [](std::string& b, const Layout& l) { b[l.map] = 7; },
         "the usage map of " + kTable + " cannot be read",
         "the usage map of " + kTable + " cannot be read",
         false},
        {"PageOfAnotherTable",
         {},
         [&](std::string& b, const Layout&) { put32(b, pageOf(1) * kPage + 4, 3); },
         "page {1} is not a data page of " + kTable,
         "page {1} is not a data page of " + kTable},
        {"RowCountPastThePage",
         {},
         [&](std::string& b, const Layout&) { put16(b, pageOf(1) * kPage + 12, 2100); },
         "the rows of page {1} of " + kTable + " run past it",
         "the rows of page {1} of " + kTable + " run past it"},
        {"RowPastItsPage",
         {},
         [&](std::string& b, const Layout&) { put16(b, slots(pageOf(0)) + 2 * 2, 0x1FF0); },
         "row 2 of page {0} of " + kTable + " runs past its page",
         "row 2 of page {0} of " + kTable + " runs past its page"},
        {"RowWithoutBytes",
         {},
         [&](std::string& b, const Layout&) {
             // The page's last row made empty: its start where it ends.
             const std::size_t p = pageOf(0) * kPage;
             const unsigned last = u16(b, p + 12) - 1;
             put16(b, slots(pageOf(0)) + 2 * last, u16(b, slots(pageOf(0)) + 2 * (last - 1)));
         },
         "of page {0} of " + kTable + " does not decode",
         "of page {0} of " + kTable + " does not decode"},
        {"MovedRowPointsNowhere",
         {std::nullopt, {}, {1, 30}},
         [&](std::string& b, const Layout& l) {
             const std::size_t p = slots(pageOf(0));
             for (unsigned r = 0; r < u16(b, pageOf(0) * kPage + 12); ++r)
                 if ((u16(b, p + 2 * r) & 0xC000) == kMovedAway) {
                     put32(b, pageOf(0) * kPage + (u16(b, p + 2 * r) & 0x1FFF), l.definition << 8);
                     return;
                 }
         },
         "row 1 of page {0} of " + kTable + " was moved to where no moved row lies",
         "row 1 of page {0} of " + kTable + " was moved to where no moved row lies"},
        {"MovedRowOffTheMap",
         {std::nullopt, {}, {1, 30}},
         [&](std::string& b, const Layout& l) {
             // The moved rows' page taken out of the map (type 0: a bitmap
             // from its first page).
             const std::uint32_t first = u32(b, l.map + 1), last = l.data.back() - first;
             b[l.map + 5 + last / 8] =
                 static_cast<char>(b[l.map + 5 + last / 8] & ~(1 << (last % 8)));
         },
         "row 1 of page {0} of " + kTable + " was moved to a page outside the table's map",
         "row 1 of page {0} of " + kTable + " was moved to a page outside the table's map"},
        {"MemoChainBroken",
         {},
         [](std::string& b, const Layout& l) { put16(b, l.lval * kPage + 12, 0); },
         "a memo of row 10 of page {0} of " + kTable + " cannot be followed",
         "a memo of a row of " + kTable + " cannot be followed"},
    };
    const zarn::testing::TempDir dir("zarn-walk");
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path whole = dir / "whole.mdb", file = dir / (std::string(c.name) + ".mdb");
        std::string bytes = encoded(killsTable(c.edits));
        std::ofstream(whole, std::ios::binary) << bytes;
        at = layoutOf(bytes, whole);
        ASSERT_GE(at.data.size(), 3u) << "the table lies on fewer pages now";
        ASSERT_NE(at.lval, 0u);
        c.damage(bytes, at);
        std::ofstream(file, std::ios::binary) << bytes;
        for (const bool direct : {true, false}) {
            SCOPED_TRACE(direct ? "straight from the file" : "through libmdb");
            std::string reason = direct ? c.direct : c.general;
            for (std::size_t k = 0; k < 2; ++k) {
                const std::string mark = "{" + std::to_string(k) + "}";
                if (auto p = reason.find(mark); p != std::string::npos)
                    reason.replace(p, mark.size(), std::to_string(pageOf(k)));
            }
            const QueryOutcome out = readBack(file, direct);
            const std::string& said = c.rows ? out.damage : out.error;
            EXPECT_NE(said.find(reason), std::string::npos) << said;
            if (c.rows) {
                EXPECT_EQ(out.error, "");
            }
        }
    }
}

} // namespace
