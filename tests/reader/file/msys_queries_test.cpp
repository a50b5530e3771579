// A saved query's definition read through the checked walk of MSysQueries:
// where that table's pages cannot be walked, the query gives no rows with a
// reason that names what failed, and the reader child never crashes on it
// (libmdb, given such a map, dereferences null).

#include "core/weapon_schema.h"
#include "data/reader_client.h"
#include "reader/file/mdb_file.h"
#include "reader/reader_runs.h"

#include "fuzz/reader_recipe.h"
#include "support/jet_pages.h"
#include "support/temp_dir.h"
#include "support/weapon_seed.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

using namespace zarn;
using namespace zarn::data;
using namespace zarn::reader;
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kPage = 4096;

using zarn::testing::u32;
using zarn::testing::usageMapAt;

// The definition page of MSysQueries in the written seed.
std::uint32_t queriesDefinition(const fs::path& file) {
    mdbfile::Handle mdb = mdbfile::openFile(file.string(), 4096);
    if (!mdb || !mdbfile::readCatalog(mdb.get())) return 0;
    MdbCatalogEntry* entry = mdbfile::findEntry(mdb.get(), "MSysQueries", MDB_TABLE);
    return entry ? static_cast<std::uint32_t>(entry->table_pg) : 0;
}

struct Case {
    const char* name;
    std::function<void(std::string& bytes, std::uint32_t definition)> damage;
    std::string reason;
};

TEST(SavedQueryRows, ADamagedMapOfSavedQueriesIsNamedNotACrash) {
    const Case cases[] = {
        {"MapOfAnUnknownType", [](std::string& b, std::uint32_t d) { b[usageMapAt(b, d)] = 9; },
         "the usage map of MSysQueries cannot be read"},
        {"MapOfPagesPastTheFile",
         [](std::string& b, std::uint32_t d) {
             // A list of map pages (type 1) whose first lies past the file.
             const std::size_t m = usageMapAt(b, d);
             b[m] = 1;
             b[m + 1] = b[m + 2] = b[m + 3] = static_cast<char>(0x7F);
         },
         "the usage map of MSysQueries cannot be read"},
        {"PageOfAnotherTable",
         [](std::string& b, std::uint32_t d) {
             const std::size_t m = usageMapAt(b, d);
             const std::uint32_t first = u32(b, m + 1);
             for (std::uint32_t bit = 0; bit < 64 * 8; ++bit)
                 if (b[m + 5 + bit / 8] & (1 << (bit % 8))) {
                     b[(first + bit) * kPage + 4] = 0x7E; // another owner
                     return;
                 }
         },
         "is not a data page of MSysQueries"},
    };
    const std::string original = zarn::testing::seedWeaponDatabase();
    const zarn::testing::TempDir dir("zarn-msysqueries");
    const fs::path whole = dir / "whole.mdb";
    std::ofstream(whole, std::ios::binary) << original;
    const std::uint32_t definition = queriesDefinition(whole);
    ASSERT_NE(definition, 0u);
    ReaderClient reader({ZARN_DBREAD_PATH});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = original;
        c.damage(bytes, definition);
        const fs::path file = dir / (std::string(c.name) + ".mdb");
        std::ofstream(file, std::ios::binary) << bytes;
        const QueryDefinition def = readQueryDefinition(file.string(), weapons::kOneHandedQuery);
        EXPECT_TRUE(def.rows.empty());
        EXPECT_NE(def.error.find(c.reason), std::string::npos) << def.error;
        const ReaderResult r = reader.read(file.string(), weapons::kOneHandedQuery);
        EXPECT_FALSE(r.table);
        EXPECT_NE(r.reason.find(c.reason), std::string::npos) << r.reason;
    }
}

// The fuzz seed weapons-queries-map: a file cut and patched so that the map
// of MSysQueries cannot be read. The reader child crashed on it in libmdb.
TEST(SavedQueryRows, TheFuzzSeedOfADamagedMapGivesNoRowsWithAReason) {
    std::ifstream in(fs::path(ZARN_SOURCE_DIR) / "tests/fuzz/seeds/reader/weapons-queries-map",
                     std::ios::binary);
    const std::string input((std::istreambuf_iterator<char>(in)), {});
    const auto recipe = fuzzing::readerRecipe(input);
    ASSERT_TRUE(recipe);
    ASSERT_EQ(recipe->seed, "weapons");
    const zarn::testing::TempDir dir("zarn-msysqueries");
    const fs::path file = dir / "damaged.mdb";
    std::ofstream(file, std::ios::binary)
        << fuzzing::damagedSeed(zarn::testing::seedWeaponDatabase(), recipe->rest, kPage);
    ReaderClient reader({ZARN_DBREAD_PATH});
    // The seed's second query.
    const ReaderResult r = reader.read(file.string(), weapons::kOneHandedQuery);
    ASSERT_EQ(recipe->query % 3, 1);
    EXPECT_FALSE(r.table);
    EXPECT_EQ(r.ending, ReadEnding::Refused) << r.reason;
    EXPECT_NE(r.reason.find("MSysQueries"), std::string::npos) << r.reason;
}

} // namespace
