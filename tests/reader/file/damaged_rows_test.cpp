// Damaged rows: wherever libmdb says a value of a row lies, the reader reads
// only bytes of the page it holds.

#include "data/reader_client.h"
#include "reader/file/page_bytes.h"
#include "reader/reader_runs.h"

#include "support/jet_pages.h"
#include "support/temp_dir.h"
#include "support/weapon_seed.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>

using namespace zarn::data;
using namespace zarn::reader;
namespace fs = std::filesystem;

namespace {

TEST(PageBytes, ARunLiesWhollyInsideOrIsRefused) {
    struct Case {
        std::size_t size;
        long long start, length;
        std::optional<std::size_t> at;
    } cases[] = {
        {4096, 0, 4096, 0},
        {4096, 4092, 4, 4092},
        {4096, 4093, 4, std::nullopt},
        {4096, 4096, 1, std::nullopt},
        {4096, -1, 2, std::nullopt},
        {4096, 100, 0, std::nullopt},
        // Found by fuzzing: past the end with a negative length, so that
        // start + length looked inside.
        {4096, 32269, -28246, std::nullopt},
        {4096, LLONG_MAX, 1, std::nullopt},
        {4096, 1, LLONG_MAX, std::nullopt},
        // A Jet 3 page fills half of libmdb's buffer.
        {2048, 2040, 16, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bytesWithin(c.size, c.start, c.length), c.at)
            << c.size << " " << c.start << " " << c.length;
}

using zarn::testing::u16;

// Found by fuzzing: in the third row of MSysQueries of our weapon database
// (the options row of "2Handed All"), the offset of the first variable-length
// value, the query's Order, set to 28,263 and the count of such values to 3
// (the fuzz input also cut the file's last page, which plays no part). libmdb
// then places the Order 32,269 bytes into its 4,096-byte page with a length
// of -28,246, and the old check added the two and found them inside the
// page. The row's Order is now unread, and the query still gives its rows.
TEST(DamagedRows, AValueStartingPastThePageIsNotRead) {
    const std::string original = zarn::testing::seedWeaponDatabase();
    ASSERT_GT(original.size(), 10u * 4096);
    std::string bytes = original;
    const std::size_t page = 9 * 4096;
    ASSERT_EQ(bytes[page], 1) << "page 9 is no longer a data page";
    ASSERT_EQ(u16(bytes, page + 4), 4) << "page 9 no longer holds rows of MSysQueries";
    const std::size_t start = page + (u16(bytes, page + 14 + 2 * 2) & 0x1FFF);
    const std::size_t end = page + (u16(bytes, page + 14 + 1 * 2) & 0x1FFF);
    ASSERT_EQ(end - start, 30u) << "the row has another shape now";
    // From the row's end: the null mask, the count of variable-length values,
    // then their offsets, the first value's nearest.
    bytes[end - 5] = static_cast<char>(28263 & 0xFF);
    bytes[end - 4] = static_cast<char>(28263 >> 8);
    bytes[end - 3] = 3;

    const zarn::testing::TempDir dir("zarn-damaged");
    const fs::path damaged = dir / "damaged.mdb", whole = dir / "whole.mdb";
    std::ofstream(damaged, std::ios::binary) << bytes;
    std::ofstream(whole, std::ios::binary) << original;

    // In this process: libmdb survives this file, and the checks run here
    // under the sanitizers of `make sanitize`.
    const QueryDefinition def = readQueryDefinition(damaged.string(), "2Handed All");
    const QueryDefinition intact = readQueryDefinition(whole.string(), "2Handed All");
    ASSERT_EQ(def.error, "");
    ASSERT_EQ(def.rows.size(), intact.rows.size());
    for (std::size_t k = 0; k < def.rows.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(def.rows[k].attribute, intact.rows[k].attribute);
        EXPECT_EQ(def.rows[k].order, def.rows[k].attribute == 3 ? 0 : intact.rows[k].order);
    }

    ReaderClient reader({ZARN_DBREAD_PATH});
    const ReaderResult r = reader.read(damaged.string(), "2Handed All");
    const ReaderResult expected = reader.read(whole.string(), "2Handed All");
    ASSERT_TRUE(r.table) << r.reason;
    ASSERT_TRUE(expected.table) << expected.reason;
    EXPECT_EQ(r.table->names, expected.table->names);
    EXPECT_EQ(r.table->rows(), expected.table->rows());
    EXPECT_FALSE(r.table->rows().empty());
}

} // namespace
