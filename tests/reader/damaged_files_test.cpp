// Damaged databases: random bytes overwritten, files cut short. Every case
// must end in rows or no rows within the time limit; the test process itself
// never runs libmdb on them. Each file is opened as the program opens it.

#include "data/reader_client.h"
#include "data/weapon_query.h"

#include "support/fixtures.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

using namespace zarn::data;
using namespace zarn::testing;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Source {
    std::string file;
    const char* query;
    std::size_t page;
    int cases;
};

class DamagedFileTest : public ::testing::Test {
protected:
    static constexpr std::chrono::milliseconds kLimit{2000};

    ReaderClient reader_{ReaderSettings{ZARN_DBREAD_PATH, kLimit}};

    // Damages each source in its own ways, opens every damaged copy.
    void damageAndOpen(const std::vector<Source>& sources) {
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
                const fs::path file = dir_ / ("case" + std::to_string(total) + ".mdb");
                std::ofstream(file, std::ios::binary) << bytes;
                ++total;
                const auto start = Clock::now();
                const OpenedQuery opened =
                    WeaponQuery::openQuery(reader_, file.string(), src.query);
                EXPECT_LT(Clock::now() - start, kLimit + std::chrono::milliseconds(1000)) << file;
                if (opened.query) {
                    ++withRows;
                    // A current row exactly when there are rows.
                    EXPECT_EQ(opened.query->currentRow().has_value(), opened.query->rowCount() > 0);
                } else {
                    ++withoutRows;
                    EXPECT_FALSE(opened.error.empty());
                    // The reader itself must always start: a damaged file is
                    // no reason for that to fail.
                    ASSERT_NE(opened.ending, ReadEnding::NotStarted) << opened.error;
                    crashed += opened.ending == ReadEnding::Crashed;
                    hung += opened.ending == ReadEnding::TimedOut;
                }
                fs::remove(file);
            }
        }
        int expected = 0;
        for (const Source& src : sources)
            expected += src.cases;
        EXPECT_EQ(withRows + withoutRows, expected);
        // Most damages miss the pages the query reads: those still give rows.
        EXPECT_GE(withRows, expected / 4) << withoutRows << " of " << expected << " gave no rows";
        RecordProperty("with_rows", withRows);
        RecordProperty("without_rows", withoutRows);
        RecordProperty("reader_crashed", crashed);
        RecordProperty("reader_hung", hung);
    }

    TempDir dir_{"zarn-damaged"};
};

// The shipped sample, its three weapon queries read in one run.
TEST_F(DamagedFileTest, DamagedSampleEndsInRowsOrNoRows) {
    damageAndOpen({{ZARN_SAMPLE_MDB, "1Handed All", 4096, 200}});
}

TEST_F(DamagedFileTest, DamagedAccessFilesEndInRowsOrNoRows) {
    ZARN_NEED_FIXTURE(kJet4Like);
    ZARN_NEED_FIXTURE(kJet3Biblio);
    damageAndOpen({{fixture(kJet4Like), "q_like2", 4096, 150},
                   {fixture(kJet3Biblio), "qryNameAll", 2048, 150}});
}

} // namespace
