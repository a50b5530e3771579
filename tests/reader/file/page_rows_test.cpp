// Where a data page's rows lie, from its table of rows: the one reading
// that the walk of a table's pages and the rows of long values share.

#include "reader/file/page_rows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace zarn::reader;

namespace {

// A page of the layout whose table of rows holds these entries.
std::vector<unsigned char> pageWith(PageLayout layout, unsigned count,
                                    const std::vector<unsigned>& entries) {
    std::vector<unsigned char> page(layout.pageSize);
    auto put = [&](std::size_t at, unsigned v) {
        page[at] = static_cast<unsigned char>(v);
        page[at + 1] = static_cast<unsigned char>(v >> 8);
    };
    put(layout.rowCountAt, count);
    for (std::size_t k = 0; k < entries.size(); ++k)
        put(layout.rowCountAt + 2 + 2 * k, entries[k]);
    return page;
}

TEST(PageRows, EachRowLiesBetweenTheTableOfRowsAndTheEndOfThePage) {
    constexpr PageLayout kJet3{2048, 8};
    const struct {
        const char* name;
        PageLayout layout;
        unsigned count;
        std::vector<unsigned> entries;
        unsigned row;
        bool lies;
        std::size_t start, end;
    } cases[] = {
        {"first row to the page's end", kJet4Layout, 2, {4000, 3900}, 0, true, 4000, 4096},
        {"next row to the one before", kJet4Layout, 2, {4000, 3900}, 1, true, 3900, 4000},
        {"flags are no part of the start", kJet4Layout, 1, {0x4000 | 4000}, 0, true, 4000, 4096},
        {"a row just after the table", kJet4Layout, 1, {16}, 0, true, 16, 4096},
        {"a row starting in the table", kJet4Layout, 1, {15}, 0, false, 0, 0},
        {"a row past the count", kJet4Layout, 1, {4000}, 1, false, 0, 0},
        {"a row ending before it starts", kJet4Layout, 2, {4000, 4010}, 1, false, 0, 0},
        {"a Jet 3 page", kJet3, 2, {2000, 1990}, 1, true, 1990, 2000},
        {"a Jet 3 row in its table", kJet3, 1, {11}, 0, false, 0, 0},
        {"an entry past the page", kJet4Layout, 1, {0x1FFF}, 0, false, 0, 0},
    };
    for (const auto& c : cases) {
        const std::vector<unsigned char> page = pageWith(c.layout, c.count, c.entries);
        const PageRows rows(page.data(), c.layout);
        EXPECT_TRUE(rows.fits()) << c.name;
        EXPECT_EQ(rows.count(), c.count) << c.name;
        std::size_t start = 1, end = 1;
        EXPECT_EQ(rows.place(c.row, start, end), c.lies) << c.name;
        if (c.lies) EXPECT_EQ(std::make_pair(start, end), std::make_pair(c.start, c.end)) << c.name;
    }
}

TEST(PageRows, ATableOfRowsRunningPastItsPageHoldsNoRow) {
    // 2,041 entries from 14 end at 4,096 exactly; one more runs past.
    for (const unsigned count : {2041u, 2042u, 0xFFFFu}) {
        const std::vector<unsigned char> page = pageWith(kJet4Layout, count, {4000});
        const PageRows rows(page.data(), kJet4Layout);
        EXPECT_EQ(rows.fits(), count == 2041u) << count;
        std::size_t start = 0, end = 0;
        EXPECT_FALSE(rows.place(0, start, end)) << count; // starts in the table, or none fits
    }
}

} // namespace
