/*
 * Checks bestByLevel, which runs the weapon ranking at each level from 1 to 100 and keeps, for
 * each level, the top two-handed weapon and the top pair. It also checks the stretch helpers,
 * which merge neighbouring levels with the same best into runs that upgradePathText writes out.
 * The sweep must agree with rankWeapons called level by level, and both refused seconds and
 * cancelling are carried through to the result.
 */
#include "core/odds/best_by_level.h"

#include <gtest/gtest.h>

#include <random>

using namespace zarn;

namespace {

// Each name is the prefix plus its index, and damage and delay come from fixed lists, so a seeded
// generator gives the same weapons on every run.
std::vector<RankableWeapon> someWeapons(std::mt19937& random, int count, const char* prefix) {
    const char* damages[] = {"5", "10", "12", "20", "1.5", "33", "-7", "19"};
    const char* delays[] = {"20", "25", "30", "36", "45", "21"};
    std::vector<RankableWeapon> out;
    for (int i = 0; i < count; ++i)
        out.push_back({prefix + std::to_string(i), damages[random() % 8], delays[random() % 6]});
    return out;
}

// Each level's best is the first of the ranking at that level alone.
TEST(BestByLevel, EachLevelIsTheBestOfItsOwnRanking) {
    std::mt19937 random(7);
    const std::vector<RankableWeapon> twoHanded = someWeapons(random, 20, "Axe ");
    const std::vector<RankableWeapon> oneHanded = someWeapons(random, 16, "Dirk ");
    // Each setting leaves the level empty; the sweep supplies it, just as the check below does for
    // its own ranking.
    for (const RankingSettings& s : {RankingSettings{"", "60", true, true, true},
                                     RankingSettings{"", "2500", true, false, true},
                                     RankingSettings{"", "45", false, false, false}}) {
        const BestByLevel best = bestByLevel(s, twoHanded, oneHanded);
        EXPECT_FALSE(best.message);
        EXPECT_FALSE(best.cancelled);
        ASSERT_EQ(best.levels.size(), 100u) << s.seconds;
        for (const LevelBest& at : best.levels) {
            // The check ranks one level on its own with the same settings and compares only the
            // first entry of each list.
            RankingSettings alone = s;
            alone.level = std::to_string(at.level);
            const Ranking e = rankWeapons(alone, twoHanded, oneHanded);
            const std::string where = s.seconds + " s, level " + alone.level;
            // A level has a best exactly when its own ranking has at least one entry.
            ASSERT_EQ(at.twoHanded.has_value(), !e.twoHanded.empty()) << where;
            ASSERT_EQ(at.pair.has_value(), !e.pairs.empty()) << where;
            if (at.twoHanded) {
                EXPECT_EQ(at.twoHanded->name, e.twoHanded[0].name) << where;
                EXPECT_EQ(at.twoHanded->mean, e.twoHanded[0].mean) << where;
            }
            if (at.pair) {
                EXPECT_EQ(at.pair->right, e.pairs[0].right) << where;
                EXPECT_EQ(at.pair->left, e.pairs[0].left) << where;
                EXPECT_EQ(at.pair->mean, e.pairs[0].mean) << where;
            }
        }
        EXPECT_EQ(best.levels.front().level, 1);
        EXPECT_EQ(best.levels.back().level, 100);
    }
}

TEST(BestByLevel, SecondsThePressRefusesGiveItsMessageAndNoLevels) {
    const std::vector<RankableWeapon> weapons = {{"Good", "10", "30"}};
    for (const char* seconds : {"", "abc"}) {
        // An empty or wordy seconds text gives the same message that rankWeapons gives, and no
        // level is computed.
        const BestByLevel best = bestByLevel({"", seconds, true, true, true}, weapons, weapons);
        ASSERT_TRUE(best.message) << seconds;
        EXPECT_EQ(*best.message, *rankWeapons({"50", seconds}, weapons, weapons).message);
        EXPECT_TRUE(best.levels.empty()) << seconds;
    }
}

TEST(BestByLevel, ACancelledSweepSaysSo) {
    const std::vector<RankableWeapon> weapons = {{"Good", "10", "30"}};
    // Cancelled before the call, so the sweep ends with no level kept.
    const CancelToken token = CancelToken::make();
    token.cancel();
    const BestByLevel best = bestByLevel({"", "60", true, true, true}, weapons, weapons, &token);
    EXPECT_TRUE(best.cancelled);
    EXPECT_TRUE(best.levels.empty());
}

// Only the name and mean matter to the stretch checks; the other numbers are zero.
RankedWeapon weapon(const char* name, double mean) {
    return {name, "10", "30", mean, 0, 0, 0};
}

RankedPair pair(const char* right, const char* left, double mean) {
    return {{right, "10", "30"}, {left, "5", "20"}, mean, 0, 0, 0};
}

// Levels from `from` on, each best weapon given for a run of levels; an
// empty name is a level where none gets through.
std::vector<LevelBest> levelsOf(int from, std::vector<std::pair<const char*, int>> runs) {
    std::vector<LevelBest> out;
    int level = from;
    for (const auto& [name, count] : runs)
        for (int i = 0; i < count; ++i, ++level) {
            LevelBest at{level, std::nullopt, std::nullopt};
            if (*name) {
                // Means grow with the level, by 10 per level alone and 5 per level in a pair, so a
                // stretch's first and last means show which levels it spans.
                at.twoHanded = weapon(name, level * 10.0);
                at.pair = pair(name, "Dirk", level * 5.0);
            }
            out.push_back(at);
        }
    return out;
}

// A stretch of one level is written as '38: Maul', and a stretch with no best as 'none gets
// through'. No levels at all give an empty text.
TEST(BestByLevel, StretchesAndTheUpgradePath) {
    const struct {
        const char* name;
        std::vector<LevelBest> levels;
        const char* twoHanded;
        const char* pairs;
    } cases[] = {
        {"one weapon throughout", levelsOf(1, {{"Maul", 100}}), "levels 1-100: Maul",
         "levels 1-100: Maul + Dirk"},
        {"an upgrade", levelsOf(1, {{"Axe", 37}, {"Maul", 63}}), "levels 1-37: Axe, 38-100: Maul",
         "levels 1-37: Axe + Dirk, 38-100: Maul + Dirk"},
        {"best for one level, then back", levelsOf(1, {{"Axe", 37}, {"Maul", 1}, {"Axe", 62}}),
         "levels 1-37: Axe, 38: Maul, 39-100: Axe",
         "levels 1-37: Axe + Dirk, 38: Maul + Dirk, 39-100: Axe + Dirk"},
        {"none gets through at some levels", levelsOf(1, {{"", 4}, {"Axe", 90}, {"", 6}}),
         "levels 1-4: none gets through, 5-94: Axe, 95-100: none gets through",
         "levels 1-4: none gets through, 5-94: Axe + Dirk, 95-100: none gets through"},
        {"cut short", levelsOf(1, {{"Axe", 3}}), "levels 1-3: Axe", "levels 1-3: Axe + Dirk"},
        {"no levels", {}, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(upgradePathText(twoHandedStretches(c.levels)), c.twoHanded) << c.name;
        EXPECT_EQ(upgradePathText(pairStretches(c.levels)), c.pairs) << c.name;
    }
}

// Axe holds levels 1-5, running from mean 10 to 50 and keeping its largest stop chance, 0.5. Level
// 6 has damage 11 and stands alone. Levels 7-10 start a new stretch that ends at mean 100 with no
// stop chance.
TEST(BestByLevel, AStretchKeepsItsMeansAndStopsAndTellsWeaponsApartByMoreThanName) {
    std::vector<LevelBest> levels = levelsOf(1, {{"Axe", 10}});
    levels[2].twoHanded->stopChance = 0.25;
    levels[3].twoHanded->stopChance = 0.5;
    // The same name with another damage is another weapon.
    levels[5].twoHanded->damage = "11";
    // The same right hand with another left is another pair.
    levels[5].pair->left.name = "Knife";
    const auto weapons = twoHandedStretches(levels);
    ASSERT_EQ(weapons.size(), 3u);
    EXPECT_EQ(weapons[0].from, 1);
    EXPECT_EQ(weapons[0].to, 5);
    EXPECT_EQ(weapons[0].firstMean, 10);
    EXPECT_EQ(weapons[0].lastMean, 50);
    EXPECT_EQ(weapons[0].mostStopChance, 0.5);
    EXPECT_EQ(weapons[2].mostStopChance, 0);
    EXPECT_EQ(weapons[1].from, 6);
    EXPECT_EQ(weapons[1].to, 6);
    EXPECT_EQ(weapons[1].best->damage, "11");
    EXPECT_EQ(weapons[2].from, 7);
    EXPECT_EQ(weapons[2].lastMean, 100);
    const auto pairs = pairStretches(levels);
    ASSERT_EQ(pairs.size(), 3u);
    // The pair changes at level 6 only in its left hand, which is enough to split the stretches.
    EXPECT_EQ(upgradePathText(pairs), "levels 1-5: Axe + Dirk, 6: Axe + Knife, 7-10: Axe + Dirk");
}

} // namespace
