// The odds over levels 1 to 100: each level's row is the odds of one press
// at that level, and one sentence names where the leader by mean changes.

#include "core/odds/level_sweep.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using zarn::LevelRow;

// Rows from (2 Handed mean, 1 Handed mean) per level from 1; a level given
// as stopped has no odds.
struct Means {
    // The two means of a level's odds; a stopped level leaves the odds empty and ignores the
    // means.
    double twoHanded, oneHanded;
    bool stopped = false;
};

std::vector<LevelRow> rowsOf(const std::vector<Means>& means) {
    std::vector<LevelRow> rows;
    int level = 0;
    for (const Means& m : means) {
        // Rows are numbered from 1 in the order given and carry no odds until set below.
        LevelRow row{++level, {}};
        if (!m.stopped) {
            zarn::PressOdds odds;
            odds.twoHanded.mean = m.twoHanded;
            odds.oneHanded.mean = m.oneHanded;
            row.outcome.odds = odds;
        }
        rows.push_back(row);
    }
    return rows;
}

// Levels 1 to 100 with the 2 Handed mean a, the 1 Handed mean b, each given
// from a level on.
std::vector<Means> hundred(std::vector<std::pair<int, Means>> from) {
    std::vector<Means> out;
    std::size_t next = 0;
    // from must be non-empty and sorted by level, and its first entry also covers any level before
    // its own. For {{1, {20, 10}}, {38, {20, 30}}}, levels 1 to 37 get 20, 10 and levels 38 to 100
    // get 20, 30.
    Means current = from.front().second;
    for (int level = 1; level <= 100; ++level) {
        // With several entries at one level, the last one wins.
        while (next < from.size() && from[next].first == level)
            current = from[next++].second;
        out.push_back(current);
    }
    return out;
}

// Equal means, within 1e-9, are a state of their own that a change can lead into. A stopped level
// is skipped, so a change across it is dated at the next level with odds. No level with odds gives
// an empty sentence.
TEST(LeaderSentence, NamesEachLevelAtWhichTheLeaderByMeanChanges) {
    const struct {
        const char* what;
        std::vector<Means> means;
        const char* sentence;
    } cases[] = {
        {"2 Handed above throughout", hundred({{1, {20, 10}}}),
         "At every level from 1 to 100 the 2 Handed mean stays above."},
        {"1 Handed above throughout", hundred({{1, {10, 20}}}),
         "At every level from 1 to 100 the 1 Handed mean stays above."},
        {"always equal, as at 0 seconds", hundred({{1, {0, 0}}}),
         "At every level the two means are equal."},
        {"one change", hundred({{1, {20, 10}}, {38, {20, 30}}}),
         "From level 38 the 1 Handed mean is above the 2 Handed mean."},
        {"several, a lead turning into equal means among them",
         hundred({{1, {20, 10}}, {30, {15, 15}}, {45, {10, 20}}, {90, {30, 20}}}),
         "From level 30 the means are equal; from level 45 the 1 Handed mean is above the 2 "
         "Handed mean; from level 90 the 2 Handed mean is above the 1 Handed mean."},
        {"within 1e-9 is equal", hundred({{1, {20, 20 + 1e-10}}}),
         "At every level the two means are equal."},
        {"a level where every press stops takes no part",
         hundred({{1, {20, 10}}, {50, {0, 0, true}}, {51, {20, 10}}}),
         "At every level from 1 to 100 the 2 Handed mean stays above."},
        {"a change across a stopped level is dated where the odds resume",
         hundred({{1, {20, 10}}, {50, {0, 0, true}}, {53, {10, 20}}}),
         "From level 53 the 1 Handed mean is above the 2 Handed mean."},
        {"no level with odds", hundred({{1, {0, 0, true}}}), ""},
    };
    // Each case builds a hundred rows and compares the whole sentence, so wording and punctuation
    // are fixed too.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(zarn::leaderSentence(rowsOf(c.means)), c.sentence);
    }
}

zarn::TotalDamageInputs weapons(const char* seconds) {
    // The same weapons and boxes at level 50, with only the seconds given; the sweep test
    // overwrites the level per row.
    zarn::TotalDamageInputs in;
    in.level = "50";
    in.seconds = seconds;
    in.delaySeconds = {"3.3", "1.8", "1.8"};
    in.perSecond = {"33.03030", "31.66666", "31.66666"};
    in.accountDA2h = in.accountDA1h = in.accountDW1h = true;
    return in;
}

// A level's row is what the odds of one press at that level are, exactly.
TEST(SweepLevels, EachLevelIsTheOddsOfAPressAtThatLevel) {
    // 0 seconds is swept as well as 60.
    for (const char* seconds : {"60", "0"}) {
        SCOPED_TRACE(seconds);
        const zarn::TotalDamageInputs in = weapons(seconds);
        // sweepLevels is expected to give one row for each level from 1 to 100.
        const std::vector<LevelRow> rows = zarn::sweepLevels(in);
        ASSERT_EQ(rows.size(), 100u);
        for (const LevelRow& row : rows) {
            SCOPED_TRACE(row.level);
            // A lone pressOdds call, with only the level changed, is the reference for the row.
            zarn::TotalDamageInputs at = in;
            at.level = std::to_string(row.level);
            const zarn::OddsOutcome alone = zarn::pressOdds(at);
            // Rows with and without odds must agree, and so must any message.
            ASSERT_EQ(row.outcome.odds.has_value(), alone.odds.has_value());
            EXPECT_EQ(row.outcome.message, alone.message);
            // A level where the press stops has only its message to compare.
            if (!alone.odds) continue;
            const zarn::PressOdds &a = *row.outcome.odds, &b = *alone.odds;
            // Doubles are compared exactly, so the sweep must produce the very same numbers as the
            // lone call, not close ones.
            EXPECT_EQ(a.twoHanded.mean, b.twoHanded.mean);
            EXPECT_EQ(a.oneHanded.mean, b.oneHanded.mean);
            EXPECT_EQ(a.twoHanded.p5, b.twoHanded.p5);
            EXPECT_EQ(a.oneHanded.p95, b.oneHanded.p95);
            EXPECT_EQ(a.twoHandedAbove, b.twoHandedAbove);
            EXPECT_EQ(a.oneHanded.values, b.oneHanded.values);
            EXPECT_EQ(a.oneHanded.probabilities, b.oneHanded.probabilities);
        }
    }
}

TEST(SweepLevels, StopsAtACancel) {
    const zarn::CancelToken token = zarn::CancelToken::make();
    // A token cancelled before the call stops the sweep before any row is kept.
    token.cancel();
    EXPECT_TRUE(zarn::sweepLevels(weapons("60"), &token).empty());
}

} // namespace
