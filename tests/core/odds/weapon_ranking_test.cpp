#include "core/odds/weapon_ranking.h"

#include "core/numbers.h"
#include "core/odds/press_odds.h"
#include "core/slot_figures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace zarn;

namespace {

SlotLabels labelsOf(const RankableWeapon& w) {
    return recalculateSlotFigures(w.damage, w.delay, SlotLabels{});
}

// A press's inputs with the given slots; a slot left out holds a weapon of
// no damage with one swing a second, which no average can take out of range.
TotalDamageInputs pressWith(const RankingSettings& s, const RankableWeapon* twoHanded,
                            const RankableWeapon* right, const RankableWeapon* left) {
    TotalDamageInputs in;
    in.level = s.level;
    in.seconds = s.seconds;
    in.accountDA2h = s.accountDA2h;
    in.accountDA1h = s.accountDA1h;
    in.accountDW1h = s.accountDW1h;
    const RankableWeapon* slots[] = {twoHanded, right, left};
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (!slots[slot]) {
            in.delaySeconds[slot] = "1";
            in.perSecond[slot] = "0";
            continue;
        }
        const SlotLabels labels = labelsOf(*slots[slot]);
        in.delaySeconds[slot] = labels.delaySeconds;
        in.perSecond[slot] = labels.perSecond;
    }
    return in;
}

bool usable(const RankableWeapon& w) {
    auto damage = toNumber(w.damage);
    auto delay = toNumber(w.delay);
    return damage && delay && *damage != 0 && *delay != 0;
}

struct Expected {
    std::vector<RankedWeapon> twoHanded;
    std::vector<RankedPair> pairs;
    int stoppedTwoHanded = 0;
    std::int64_t stoppedPairs = 0;
};

// Every weapon and every pair through the odds of a press, sorted by mean;
// equal means in list order, for pairs the right first, then the left with
// the higher damage per second, then the left's place.
Expected tryEverything(const RankingSettings& s, const std::vector<RankableWeapon>& twoHanded,
                       const std::vector<RankableWeapon>& oneHanded) {
    Expected e;
    for (const RankableWeapon& w : twoHanded) {
        if (!usable(w)) continue;
        const OddsOutcome out = pressOdds(pressWith(s, &w, nullptr, nullptr));
        if (!out.odds) {
            ++e.stoppedTwoHanded;
            continue;
        }
        const AverageDistribution& d = out.odds->twoHanded;
        e.twoHanded.push_back({w.name, w.damage, w.delay, d.mean, d.p5, d.p95});
    }
    std::stable_sort(e.twoHanded.begin(), e.twoHanded.end(),
                     [](const auto& a, const auto& b) { return a.mean > b.mean; });
    struct Tried {
        RankedPair pair;
        std::size_t right, left;
        double leftPerSecond;
    };
    std::vector<Tried> tried;
    for (std::size_t r = 0; r < oneHanded.size(); ++r) {
        for (std::size_t l = 0; l < oneHanded.size(); ++l) {
            if (!usable(oneHanded[r]) || !usable(oneHanded[l])) continue;
            const OddsOutcome out = pressOdds(pressWith(s, nullptr, &oneHanded[r], &oneHanded[l]));
            if (!out.odds) {
                ++e.stoppedPairs;
                continue;
            }
            const AverageDistribution& d = out.odds->oneHanded;
            tried.push_back({{oneHanded[r], oneHanded[l], d.mean, d.p5, d.p95},
                             r,
                             l,
                             parseLeading(labelsOf(oneHanded[l]).perSecond)});
        }
    }
    std::sort(tried.begin(), tried.end(), [](const Tried& a, const Tried& b) {
        if (a.pair.mean != b.pair.mean) return a.pair.mean > b.pair.mean;
        if (a.right != b.right) return a.right < b.right;
        if (a.leftPerSecond != b.leftPerSecond) return a.leftPerSecond > b.leftPerSecond;
        return a.left < b.left;
    });
    for (const Tried& t : tried)
        e.pairs.push_back(t.pair);
    return e;
}

// Damages and delays from short lists, so that many weapons tie; now and then
// one that cannot be ranked.
std::vector<RankableWeapon> randomWeapons(std::mt19937& random, int count, bool negative) {
    const std::vector<const char*> damages = {"5", "10", "12", "20", "1.5", "33", "7", "19"};
    const std::vector<const char*> delays = {"20", "25", "30", "36", "45", "21"};
    const std::vector<const char*> broken = {"", "abc", "0", "12abc"};
    std::vector<RankableWeapon> out;
    for (int i = 0; i < count; ++i) {
        RankableWeapon w;
        w.name = "Weapon " + std::to_string(i);
        w.damage = damages[random() % damages.size()];
        w.delay = delays[random() % delays.size()];
        if (negative && random() % 5 == 0) w.damage = "-" + w.damage;
        if (random() % 9 == 0)
            (random() % 2 ? w.damage : w.delay) = broken[random() % broken.size()];
        out.push_back(std::move(w));
    }
    return out;
}

TEST(WeaponRanking, PrunedPairsAreTheBestOfAllPairs) {
    const struct {
        const char* name;
        RankingSettings settings;
        bool negative;
        bool twice = false; // every one-handed weapon listed twice
    } cases[] = {
        {"level 50, a minute, all boxes", {"50", "60", true, true, true, 1000}, false},
        {"dual wield only", {"50", "60", false, false, true, 1000}, false},
        {"double attack only: the left takes no part",
         {"50", "60", true, true, false, 1000},
         false},
        {"no boxes", {"30", "45", false, false, false, 1000}, false},
        {"top five", {"50", "60", true, true, true, 5}, false},
        {"level 0: no chances", {"0", "60", true, true, true, 1000}, false},
        {"level 100: every roll succeeds", {"100", "30", true, true, true, 1000}, false},
        {"long enough to leave the range", {"50", "900", true, true, true, 1000}, false},
        {"every weapon twice", {"50", "900", true, true, true, 1000}, false, true},
        {"every weapon twice, no dual wield", {"50", "60", true, true, false, 1000}, false, true},
        {"negative damages", {"40", "300", true, true, true, 1000}, true},
        {"negative seconds", {"40", "-200", true, true, true, 1000}, true},
    };
    std::mt19937 random(25);
    for (const auto& c : cases) {
        const std::vector<RankableWeapon> twoHanded = randomWeapons(random, 30, c.negative);
        std::vector<RankableWeapon> oneHanded = randomWeapons(random, 24, c.negative);
        if (c.twice) oneHanded.insert(oneHanded.end(), oneHanded.begin(), oneHanded.end());
        const Expected e = tryEverything(c.settings, twoHanded, oneHanded);
        const Ranking got = rankWeapons(c.settings, twoHanded, oneHanded);
        EXPECT_FALSE(got.message) << c.name;
        EXPECT_EQ(got.stoppedTwoHanded, e.stoppedTwoHanded) << c.name;
        EXPECT_EQ(got.stoppedPairs, e.stoppedPairs) << c.name;
        const std::size_t top = c.settings.top;
        ASSERT_EQ(got.twoHanded.size(), std::min(top, e.twoHanded.size())) << c.name;
        for (std::size_t i = 0; i < got.twoHanded.size(); ++i) {
            EXPECT_EQ(got.twoHanded[i].name, e.twoHanded[i].name) << c.name << " #" << i;
            EXPECT_EQ(got.twoHanded[i].mean, e.twoHanded[i].mean) << c.name << " #" << i;
            EXPECT_EQ(got.twoHanded[i].p5, e.twoHanded[i].p5) << c.name << " #" << i;
            EXPECT_EQ(got.twoHanded[i].p95, e.twoHanded[i].p95) << c.name << " #" << i;
        }
        ASSERT_EQ(got.pairs.size(), std::min(top, e.pairs.size())) << c.name;
        for (std::size_t i = 0; i < got.pairs.size(); ++i) {
            const RankedPair& g = got.pairs[i];
            const RankedPair& x = e.pairs[i];
            EXPECT_EQ(g.right.name + " / " + g.left.name, x.right.name + " / " + x.left.name)
                << c.name << " #" << i;
            EXPECT_EQ(g.mean, x.mean) << c.name << " #" << i;
            EXPECT_EQ(g.p5, x.p5) << c.name << " #" << i;
            EXPECT_EQ(g.p95, x.p95) << c.name << " #" << i;
        }
    }
}

TEST(WeaponRanking, WeaponsWithoutAUsableDamageOrDelayAreCounted) {
    const std::vector<RankableWeapon> weapons = {
        {"Good", "10", "30"},     {"No damage", "", "30"},  {"Zero damage", "0", "30"},
        {"Words", "abc", "30"},   {"No delay", "10", ""},   {"Zero delay", "10", "0"},
        {"Trailing", "10", "3x"}, {"Blanks", " 12 ", "36"}, {"Too big", "1E308", "30"},
    };
    const Ranking r = rankWeapons({"50", "60", true, true, true}, weapons, weapons);
    EXPECT_EQ(r.unusableTwoHanded, 7);
    EXPECT_EQ(r.unusableOneHanded, 7);
    ASSERT_EQ(r.twoHanded.size(), 2u);
    EXPECT_EQ(r.twoHanded[0].name, "Good"); // 7 per second against 6.94
    EXPECT_EQ(r.twoHanded[1].name, "Blanks");
    EXPECT_EQ(r.pairs.size(), 4u);
}

TEST(WeaponRanking, LevelOrSecondsThePressRefusesGiveItsMessage) {
    const std::vector<RankableWeapon> weapons = {{"Good", "10", "30"}};
    const struct {
        const char* level;
        const char* seconds;
    } cases[] = {{"", "60"}, {"50", ""}, {"abc", "60"}, {"6553", "60"}, {"-6555", "60"}};
    for (const auto& c : cases) {
        RankingSettings s{c.level, c.seconds, true, true, true};
        const Ranking r = rankWeapons(s, weapons, weapons);
        const OddsOutcome odds = pressOdds(pressWith(s, &weapons[0], &weapons[0], &weapons[0]));
        ASSERT_TRUE(r.message) << c.level << ' ' << c.seconds;
        EXPECT_EQ(r.message, odds.message) << c.level << ' ' << c.seconds;
        EXPECT_TRUE(r.twoHanded.empty());
        EXPECT_TRUE(r.pairs.empty());
    }
}

TEST(WeaponRanking, CountTexts) {
    EXPECT_EQ(unrankedText(3), "3 weapons without a usable damage or delay are not ranked");
    EXPECT_EQ(unrankedText(1), "1 weapon without a usable damage or delay is not ranked");
    EXPECT_EQ(unrankedText(0), "");
    EXPECT_EQ(stoppedText(2, false),
              "2 weapons would take the average out of range and are not ranked");
    EXPECT_EQ(stoppedText(1, true), "1 pair would take the average out of range and is not ranked");
    EXPECT_EQ(stoppedText(120000, true),
              "120000 pairs would take the average out of range and are not ranked");
    EXPECT_EQ(stoppedText(0, true), "");
}

} // namespace
