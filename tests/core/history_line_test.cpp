/*
 * Checks historyLine, which sets a DamageRun's three counts and two averages in one line of text:
 * thirteen blanks, then the numbers in their order, joined by 28-character separators and, before
 * the last number, a 22-character one, each with '--' at its middle.
 */
#include "core/history_line.h"

#include <gtest/gtest.h>

using namespace zarn;

namespace {

DamageRun runWith(std::int16_t dw, std::int16_t da1, std::int16_t da2, std::int16_t average1h,
                  std::int16_t average2h) {
    DamageRun run;
    run.numDW = dw;
    run.numDA1 = da1;
    run.numDA2 = da2;
    run.average1h = average1h;
    run.average2h = average2h;
    return run;
}

TEST(HistoryLine, PiecesStandInTheirOrderWithTheirSeparators) {
    const std::string wide = "             --             ";
    const std::string narrow = "          --          ";
    ASSERT_EQ(wide.size(), 28u);
    ASSERT_EQ(narrow.size(), 22u);
    const struct {
        const char* name;
        DamageRun run;
        std::string line;
    } cases[] = {
        {"worked", runWith(5, 3, 4, 686, 666),
         "             5" + wide + "3" + wide + "4" + wide + "686" + narrow + "666"},
        {"negative averages", runWith(0, 0, 0, -70, -5),
         "             0" + wide + "0" + wide + "0" + wide + "-70" + narrow + "-5"},
        {"extremes", runWith(32767, 0, 12, -32768, 32767),
         "             32767" + wide + "0" + wide + "12" + wide + "-32768" + narrow + "32767"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(historyLine(c.run), c.line) << c.name;
    // Worked length: 13 blanks and '5' make 14, each wide separator with its one-digit count makes
    // 29, the third with '686' makes 31, and the narrow one with '666' makes 25, so 14 + 29 + 29 +
    // 31 + 25 = 128.
    EXPECT_EQ(historyLine(runWith(5, 3, 4, 686, 666)).size(), 128u);
}

TEST(HistoryLine, CarriesRawCountsWhateverTheBoxesSay) {
    DamageRun unticked = runWith(7, 2, 9, 10, 20);
    DamageRun ticked = unticked;
    // Ticking all three account boxes leaves the line unchanged, and its first 14 characters still
    // hold the raw numDW.
    ticked.accountDA2h = ticked.accountDA1h = ticked.accountDW1h = true;
    EXPECT_EQ(historyLine(unticked), historyLine(ticked));
    EXPECT_EQ(historyLine(unticked).substr(0, 14), "             7");
}

} // namespace
