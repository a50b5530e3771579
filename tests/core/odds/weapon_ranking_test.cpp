/*
 * Checks the weapon ranking against a brute-force reference that runs every two-handed weapon and
 * every right/left pair through pressOdds, then sorts the results the way the ranking is expected
 * to. Seeded random weapon lists, drawn from short value tables with occasional negative or broken
 * entries, feed many settings cases, and every ranked field is compared exactly. Further tests
 * cover the counts of unusable and stopped weapons, passing on the press's message for a refused
 * level or seconds, the count texts, cancellation, and ranking several levels in one call. The
 * helpers pressWith, usable and tryEverything rebuild by hand what rankWeapons must do, so a
 * change to how it fills slots or breaks ties must be matched here.
 */
#include "core/odds/weapon_ranking.h"

#include "core/numbers.h"
#include "core/odds/press_odds.h"
#include "core/slot_figures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace zarn;

namespace {

// Labels are recalculated from the weapon's own damage and delay texts, starting from empty labels
// so no earlier labels feed in; pressWith and the pair tie-break read delaySeconds and perSecond
// from them.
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
    // The array order puts the two-hander at slot 0, the right hand at 1 and the left at 2, and
    // the loop copies each into the input arrays at that index.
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

// A damage of 0 is ranked as the press computes it; a delay of 0 gives no
// damage per second.
bool usable(const RankableWeapon& w) {
    // toNumber yields an empty optional for text it cannot read. Damage only has to parse, so "0"
    // passes, while a delay must also be nonzero.
    auto damage = toNumber(w.damage);
    auto delay = toNumber(w.delay);
    return damage && delay && *delay != 0;
}

// The fields mirror those of Ranking that the tests compare. The stopped counts are weapons that
// are usable but whose press gives no odds, so they also appear in the usable counts.
struct Expected {
    std::vector<RankedWeapon> twoHanded;
    std::vector<RankedPair> pairs;
    int stoppedTwoHanded = 0, stoppedRightHands = 0;
    int usableTwoHanded = 0, usableOneHanded = 0;
};

// Every weapon and every pair through the odds of a press: the weapons by
// mean, equal means in list order; for each right hand its best left (equal
// means: the higher damage per second, then the first listed), the right
// hands by that mean, equal means in list order.
Expected tryEverything(const RankingSettings& s, const std::vector<RankableWeapon>& twoHanded,
                       const std::vector<RankableWeapon>& oneHanded) {
    Expected e;
    for (const RankableWeapon& w : twoHanded) {
        if (!usable(w)) continue;
        ++e.usableTwoHanded;
        // Each two-hander is pressed alone; the empty right and left slots get one swing a second
        // at no damage.
        const OddsOutcome out = pressOdds(pressWith(s, &w, nullptr, nullptr));
        // A press without odds has stopped, so the weapon is counted but not ranked.
        if (!out.odds) {
            ++e.stoppedTwoHanded;
            continue;
        }
        const AverageDistribution& d = out.odds->twoHanded;
        // The first stop's chance is reported, or 0 when the press lists no stops.
        const double stop = out.odds->stops.empty() ? 0.0 : out.odds->stops[0].chance;
        e.twoHanded.push_back({w.name, w.damage, w.delay, d.mean, d.p5, d.p95, stop});
    }
    // The sort is descending by mean, and stable_sort keeps list order among equal means, which
    // rankWeapons has to reproduce exactly.
    std::stable_sort(e.twoHanded.begin(), e.twoHanded.end(),
                     [](const auto& a, const auto& b) { return a.mean > b.mean; });
    // The left's damage per second travels with the pair so that a later left with an equal mean
    // can be compared with it.
    struct Best {
        RankedPair pair;
        double leftPerSecond = 0;
    };
    std::vector<RankedPair> pairs;
    for (std::size_t r = 0; r < oneHanded.size(); ++r) {
        if (!usable(oneHanded[r])) continue;
        ++e.usableOneHanded;
        std::optional<Best> best;
        // Every usable weapon is tried as the left, including the right hand itself, so a weapon
        // may be paired with itself.
        for (std::size_t l = 0; l < oneHanded.size(); ++l) {
            if (!usable(oneHanded[l])) continue;
            const OddsOutcome out = pressOdds(pressWith(s, nullptr, &oneHanded[r], &oneHanded[l]));
            if (!out.odds) continue;
            const AverageDistribution& d = out.odds->oneHanded;
            const double stop = out.odds->stops.empty() ? 0.0 : out.odds->stops[0].chance;
            const double perSecond = parseLeading(labelsOf(oneHanded[l]).perSecond);
            // A left replaces the best only on a strictly higher mean, or on an equal mean with
            // strictly higher damage per second. Example: lefts A (mean 10, 5/s), B (10, 7/s) and
            // C (10, 7/s) in that order give B, because C does not beat B.
            if (!best || d.mean > best->pair.mean ||
                (d.mean == best->pair.mean && perSecond > best->leftPerSecond))
                best = Best{{oneHanded[r], oneHanded[l], d.mean, d.p5, d.p95, stop}, perSecond};
        }
        // A usable right hand with no left that gets through is counted as stopped rather than
        // ranked.
        if (best)
            pairs.push_back(best->pair);
        else
            ++e.stoppedRightHands;
    }
    // Pairs are ordered by their mean only; the tie-break on per second applies just within one
    // right hand.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto& a, const auto& b) { return a.mean > b.mean; });
    e.pairs = std::move(pairs);
    return e;
}

// Damages and delays from short lists, so that many weapons tie; now and then
// one that cannot be ranked.
std::vector<RankableWeapon> randomWeapons(std::mt19937& random, int count, bool negative) {
    // Values are few, so many weapons share a damage and delay, and equal means make the order
    // rules matter. "0" as a damage is still usable.
    const std::vector<const char*> damages = {"5", "10", "12", "20", "1.5", "33", "7", "19", "0"};
    const std::vector<const char*> delays = {"20", "25", "30", "36", "45", "21"};
    // As a delay, "0" makes the weapon unusable; as a damage, it does not. Empty, wordy and
    // trailing-text entries fail to parse either way.
    const std::vector<const char*> broken = {"", "abc", "0", "12abc"};
    std::vector<RankableWeapon> out;
    for (int i = 0; i < count; ++i) {
        RankableWeapon w;
        w.name = "Weapon " + std::to_string(i);
        w.damage = damages[random() % damages.size()];
        w.delay = delays[random() % delays.size()];
        // When negatives are on, about one weapon in five has its damage negated.
        if (negative && random() % 5 == 0) w.damage = "-" + w.damage;
        // About one weapon in nine has either its damage or its delay, picked at random, swapped
        // for a broken value.
        if (random() % 9 == 0)
            (random() % 2 ? w.damage : w.delay) = broken[random() % broken.size()];
        out.push_back(std::move(w));
    }
    return out;
}

TEST(WeaponRanking, TheBestPairOfEachRightHandIsTheBestOfAllItsPairs) {
    const struct {
        const char* name;
        RankingSettings settings;
        bool negative;
        // Listing every one-handed weapon twice makes exact twin pairs, so only list order can
        // separate them.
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
        // Presses that can stop: ranked by those that get through.
        {"some presses stop", {"50", "1500", true, true, true, 1000}, false},
        {"most presses stop", {"50", "3000", true, true, true, 1000}, false},
        {"presses stop both ways", {"50", "1500", true, true, true, 1000}, true},
        {"dual wield only, presses stop", {"50", "2000", false, false, true, 1000}, true},
        {"double attack only, presses stop", {"50", "2500", true, true, false, 1000}, true},
    };
    // A fixed seed draws the same lists on every run. Both lists for each case come from one
    // generator in sequence, so reordering or adding cases changes the weapons that later cases
    // see.
    std::mt19937 random(25);
    for (const auto& c : cases) {
        const std::vector<RankableWeapon> twoHanded = randomWeapons(random, 30, c.negative);
        std::vector<RankableWeapon> oneHanded = randomWeapons(random, 24, c.negative);
        if (c.twice) oneHanded.insert(oneHanded.end(), oneHanded.begin(), oneHanded.end());
        const Expected e = tryEverything(c.settings, twoHanded, oneHanded);
        // Doubles are compared with EXPECT_EQ, not a tolerance, so rankWeapons must reach each
        // mean, p5, p95 and stop chance by the same arithmetic as pressOdds.
        const Ranking got = rankWeapons(c.settings, twoHanded, oneHanded);
        EXPECT_FALSE(got.message) << c.name;
        EXPECT_FALSE(got.cancelled) << c.name;
        EXPECT_EQ(got.stoppedTwoHanded, e.stoppedTwoHanded) << c.name;
        EXPECT_EQ(got.stoppedRightHands, e.stoppedRightHands) << c.name;
        EXPECT_EQ(got.usableTwoHanded, e.usableTwoHanded) << c.name;
        EXPECT_EQ(got.usableOneHanded, e.usableOneHanded) << c.name;
        // top caps both lists: with top 5 and 20 ranked pairs, 5 are returned and compared with
        // the reference's first 5.
        const std::size_t top = c.settings.top;
        ASSERT_EQ(got.twoHanded.size(), std::min(top, e.twoHanded.size())) << c.name;
        for (std::size_t i = 0; i < got.twoHanded.size(); ++i) {
            EXPECT_EQ(got.twoHanded[i].name, e.twoHanded[i].name) << c.name << " #" << i;
            EXPECT_EQ(got.twoHanded[i].mean, e.twoHanded[i].mean) << c.name << " #" << i;
            EXPECT_EQ(got.twoHanded[i].p5, e.twoHanded[i].p5) << c.name << " #" << i;
            EXPECT_EQ(got.twoHanded[i].p95, e.twoHanded[i].p95) << c.name << " #" << i;
            EXPECT_EQ(got.twoHanded[i].stopChance, e.twoHanded[i].stopChance)
                << c.name << " #" << i;
        }
        ASSERT_EQ(got.pairs.size(), std::min(top, e.pairs.size())) << c.name;
        for (std::size_t i = 0; i < got.pairs.size(); ++i) {
            const RankedPair& g = got.pairs[i];
            const RankedPair& x = e.pairs[i];
            // Pairs are compared by their joined names, so in the twice cases the copy is
            // indistinguishable from its original by name.
            EXPECT_EQ(g.right.name + " / " + g.left.name, x.right.name + " / " + x.left.name)
                << c.name << " #" << i;
            EXPECT_EQ(g.mean, x.mean) << c.name << " #" << i;
            EXPECT_EQ(g.p5, x.p5) << c.name << " #" << i;
            EXPECT_EQ(g.p95, x.p95) << c.name << " #" << i;
            EXPECT_EQ(g.stopChance, x.stopChance) << c.name << " #" << i;
        }
    }
}

TEST(WeaponRanking, WeaponsWithoutAUsableDamageOrDelayAreCounted) {
    // Six of these fail usable: no damage, words, no delay, zero delay, trailing text and too big.
    // Zero damage and the damage padded with blanks are still ranked, which leaves three.
    const std::vector<RankableWeapon> weapons = {
        {"Good", "10", "30"},     {"No damage", "", "30"},  {"Zero damage", "0", "30"},
        {"Words", "abc", "30"},   {"No delay", "10", ""},   {"Zero delay", "10", "0"},
        {"Trailing", "10", "3x"}, {"Blanks", " 12 ", "36"}, {"Too big", "1E308", "30"},
    };
    const Ranking r = rankWeapons({"50", "60", true, true, true}, weapons, weapons);
    EXPECT_EQ(r.unusableTwoHanded, 6);
    EXPECT_EQ(r.unusableOneHanded, 6);
    ASSERT_EQ(r.twoHanded.size(), 3u);
    EXPECT_EQ(r.twoHanded[0].name, "Good"); // 7 per second against 6.94
    EXPECT_EQ(r.twoHanded[1].name, "Blanks");
    // A damage of 0 is a maximum damage of 1, as a press has it.
    EXPECT_EQ(r.twoHanded[2].name, "Zero damage");
    // The zero-damage weapon's mean is checked against a direct press, so the ranking must not
    // treat it differently.
    const OddsOutcome zero =
        pressOdds(pressWith({"50", "60", true, true, true}, &weapons[2], nullptr, nullptr));
    ASSERT_TRUE(zero.odds);
    EXPECT_EQ(r.twoHanded[2].mean, zero.odds->twoHanded.mean);
    // One pair per right hand, each with the best left.
    ASSERT_EQ(r.pairs.size(), 3u);
    // Each of the three ranked right hands gets the same left, the top two-hander in this list.
    for (const RankedPair& p : r.pairs)
        EXPECT_EQ(p.left.name, "Good") << p.right.name;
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
        // The press is run with one weapon in every slot so that its refusal message can be
        // compared with the ranking's.
        const OddsOutcome odds = pressOdds(pressWith(s, &weapons[0], &weapons[0], &weapons[0]));
        ASSERT_TRUE(r.message) << c.level << ' ' << c.seconds;
        EXPECT_EQ(r.message, odds.message) << c.level << ' ' << c.seconds;
        EXPECT_TRUE(r.twoHanded.empty());
        EXPECT_TRUE(r.pairs.empty());
    }
}

TEST(WeaponRanking, ARankingTellsWeaponsApartOnlyWithALevelAndSecondsOtherThanZero) {
    // The second flag, passed as true, ignores the level: level "0", "" and "abc" fail the first
    // check but pass the second, while seconds of "0" or "abc" fail both.
    const struct {
        const char *level, *seconds;
        bool apart, apartAtEveryLevel;
    } cases[] = {
        {"50", "60", true, true},    {"0", "60", false, true},    {"50", "0", false, false},
        {"", "60", false, true},     {"50", "abc", false, false}, {"-3", "-60", true, true},
        {"abc", "0.5", false, true},
    };
    for (const auto& c : cases) {
        const RankingSettings s{c.level, c.seconds};
        EXPECT_EQ(rankingTellsWeaponsApart(s), c.apart) << c.level << ' ' << c.seconds;
        EXPECT_EQ(rankingTellsWeaponsApart(s, true), c.apartAtEveryLevel)
            << c.level << ' ' << c.seconds;
    }
}

TEST(WeaponRanking, CountTexts) {
    // The count picks singular or plural wording, and a count of 0 gives an empty text.
    EXPECT_EQ(unrankedText(3), "3 weapons without a usable damage or delay are not ranked");
    EXPECT_EQ(unrankedText(1), "1 weapon without a usable damage or delay is not ranked");
    EXPECT_EQ(unrankedText(0), "");
    const struct {
        int stopped, of;
        bool rightHands;
        const char* text;
    } cases[] = {
        {51, 56, false,
         "51 of 56 two-handers overflow every press over 3000 seconds: their averages leave "
         "-32,768 to 32,767"},
        {1, 56, false,
         "1 of 56 two-handers overflows every press over 3000 seconds: its averages leave "
         "-32,768 to 32,767"},
        {1, 1, false,
         "1 of 1 two-hander overflows every press over 3000 seconds: its averages leave -32,768 "
         "to 32,767"},
        {12, 40, true,
         "12 of 40 right hands overflow every press over 3000 seconds, whatever the left hand: "
         "their averages leave -32,768 to 32,767"},
        {0, 40, true, ""},
    };
    // Singular wording follows the stopped count alone, so "1 of 1" still says overflows. The
    // rightHands flag adds the clause about the left hand, and a stopped count of 0 gives an empty
    // text.
    for (const auto& c : cases)
        EXPECT_EQ(everyPressStopsText(c.stopped, c.of, c.rightHands, "3000"), c.text);
}

// Weapons every press with which stops are counted. At 3 seconds a swing,
// 11, 41, 91 and 181 damage per 3 seconds pass 32767 on their own over
// 8936, 2398, 1081 and 544 seconds.
TEST(WeaponRanking, WeaponsWhoseEveryPressStopsAreCounted) {
    const std::vector<RankableWeapon> weapons = {{"Light", "5", "30"},
                                                 {"Heavy", "45", "30"},
                                                 {"Huge", "90", "30"},
                                                 {"Middling", "20", "30"}};
    const struct {
        const char* seconds;
        int stoppedTwoHanded, stoppedRightHands;
    } cases[] = {{"60", 0, 0}, {"1500", 2, 2}, {"3000", 3, 3}, {"10000", 4, 4}};
    for (const auto& c : cases) {
        const RankingSettings s{"50", c.seconds, true, true, true};
        const Ranking r = rankWeapons(s, weapons, weapons);
        const Expected e = tryEverything(s, weapons, weapons);
        // The expected counts are checked against the reference as well as against rankWeapons, so
        // the reference's own notion of a stopped press is fixed by these numbers.
        EXPECT_EQ(e.stoppedTwoHanded, c.stoppedTwoHanded) << c.seconds;
        EXPECT_EQ(e.stoppedRightHands, c.stoppedRightHands) << c.seconds;
        EXPECT_EQ(r.stoppedTwoHanded, c.stoppedTwoHanded) << c.seconds;
        EXPECT_EQ(r.stoppedRightHands, c.stoppedRightHands) << c.seconds;
        EXPECT_EQ(r.usableTwoHanded, 4) << c.seconds;
        // All four weapons are usable, so each one that is not stopped must appear as a two-hander
        // and as a right hand with some pair.
        EXPECT_EQ(r.twoHanded.size(), 4u - c.stoppedTwoHanded) << c.seconds;
        EXPECT_EQ(r.pairs.size(), 4u - c.stoppedRightHands) << c.seconds;
    }
}

TEST(WeaponRanking, ACancelledRankingEndsWithoutItsLists) {
    std::mt19937 random(35);
    const std::vector<RankableWeapon> weapons = randomWeapons(random, 40, true);
    const RankingSettings s{"50", "600", true, true, true};
    const struct {
        const char* name;
        bool cancel;
    } cases[] = {{"cancelled", true}, {"not cancelled", false}};
    for (const auto& c : cases) {
        // The token is cancelled before the call, so the ranking must notice it on its own and
        // return no lists. The uncancelled run shows that these weapons would otherwise fill both
        // lists.
        const CancelToken token = CancelToken::make();
        if (c.cancel) token.cancel();
        const Ranking r = rankWeapons(s, weapons, weapons, &token);
        EXPECT_EQ(r.cancelled, c.cancel) << c.name;
        EXPECT_EQ(r.twoHanded.empty(), c.cancel) << c.name;
        EXPECT_EQ(r.pairs.empty(), c.cancel) << c.name;
    }
}

// The weapons read once serve every level as they would each level alone:
// nothing of one level's chances leaks into the next.
TEST(WeaponRanking, RankingsAtSeveralLevelsEqualEachRankedAlone) {
    std::mt19937 random(45);
    const std::vector<RankableWeapon> twoHanded = randomWeapons(random, 30, true);
    const std::vector<RankableWeapon> oneHanded = randomWeapons(random, 24, true);
    // The levels repeat "30" and include an unreadable and a refused level, so one call must
    // return a fresh message or ranking for each entry.
    const std::vector<std::string> levels = {"1", "30", "abc", "30", "0", "65", "100", "6553"};
    for (const char* seconds : {"60", "1500", "", "-200"}) {
        // The level is left empty here because each ranking takes its level from the list. Top 5
        // limits both compared lists.
        const RankingSettings s{"", seconds, true, true, true, 5};
        // One ranking per level is expected, in the order of the levels list.
        const std::vector<Ranking> got = rankWeaponsAtLevels(s, levels, twoHanded, oneHanded);
        ASSERT_EQ(got.size(), levels.size()) << seconds;
        for (std::size_t i = 0; i < levels.size(); ++i) {
            RankingSettings alone = s;
            alone.level = levels[i];
            const Ranking e = rankWeapons(alone, twoHanded, oneHanded);
            const Ranking& g = got[i];
            const std::string at = std::string(seconds) + " s, level " + levels[i];
            EXPECT_EQ(g.message, e.message) << at;
            EXPECT_EQ(g.usableTwoHanded, e.usableTwoHanded) << at;
            EXPECT_EQ(g.usableOneHanded, e.usableOneHanded) << at;
            EXPECT_EQ(g.unusableTwoHanded, e.unusableTwoHanded) << at;
            EXPECT_EQ(g.unusableOneHanded, e.unusableOneHanded) << at;
            EXPECT_EQ(g.stoppedTwoHanded, e.stoppedTwoHanded) << at;
            EXPECT_EQ(g.stoppedRightHands, e.stoppedRightHands) << at;
            ASSERT_EQ(g.twoHanded.size(), e.twoHanded.size()) << at;
            for (std::size_t k = 0; k < g.twoHanded.size(); ++k) {
                EXPECT_EQ(g.twoHanded[k].name, e.twoHanded[k].name) << at << " #" << k;
                EXPECT_EQ(g.twoHanded[k].mean, e.twoHanded[k].mean) << at << " #" << k;
                EXPECT_EQ(g.twoHanded[k].stopChance, e.twoHanded[k].stopChance) << at;
            }
            ASSERT_EQ(g.pairs.size(), e.pairs.size()) << at;
            for (std::size_t k = 0; k < g.pairs.size(); ++k) {
                EXPECT_EQ(g.pairs[k].right, e.pairs[k].right) << at << " #" << k;
                EXPECT_EQ(g.pairs[k].left, e.pairs[k].left) << at << " #" << k;
                EXPECT_EQ(g.pairs[k].mean, e.pairs[k].mean) << at << " #" << k;
                EXPECT_EQ(g.pairs[k].p5, e.pairs[k].p5) << at << " #" << k;
                EXPECT_EQ(g.pairs[k].p95, e.pairs[k].p95) << at << " #" << k;
            }
        }
    }
}

} // namespace
