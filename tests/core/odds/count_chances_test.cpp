/*
 * Checks binomialChances and OneHandedCounts against chances built the slow way. rollByRoll adds
 * one success-or-failure roll at a time. passByPass carries the joint counts of the two tests a 1
 * Handed pass makes. Every kept chance must match, and each tail cut off must stay under the tail
 * chance. The reported dropped mass must equal what lies outside the kept range, so kept plus
 * dropped comes to 1.
 */
#include "core/odds/count_chances.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

using namespace zarn;

namespace {

// The chances of every count of successes in n rolls, by adding one roll
// at a time: the plain definition, independent of the recurrence from the
// peak.
std::vector<double> rollByRoll(int n, double p) {
    // c[k] is the chance of k successes so far; before any roll, 0 successes is certain.
    std::vector<double> c{1.0};
    for (int roll = 0; roll < n; ++roll) {
        // A roll adds at most one success, so each pass widens the vector by one.
        std::vector<double> next(c.size() + 1, 0.0);
        for (std::size_t k = 0; k < c.size(); ++k) {
            // A failure keeps the count and a success moves it up one; for n = 1 and p = 0.3 this
            // gives {0.7, 0.3}.
            next[k] += c[k] * (1 - p);
            next[k + 1] += c[k] * p;
        }
        c = std::move(next);
    }
    return c;
}

// p = 0 and p = 1 put all the mass on one count, and n = -3 has no rolls at all.
TEST(CountChances, BinomialMatchesRollByRollAndCutsOnlyTailsBelowTheTailChance) {
    const struct {
        int n;
        double p;
    } cases[] = {{0, 0.5},   {1, 0.5},    {60, 0.5}, {60, 0.01}, {60, 0.99},
                 {200, 0.3}, {1000, 0.6}, {50, 0},   {50, 1},    {-3, 0.5}};
    for (const auto& c : cases) {
        const double tail = 1e-15;
        // A negative count has no rolls to add, so it is taken as 0 rolls, exact {1.0};
        // binomialChances(-3, ...) must give the same.
        const std::vector<double> exact = rollByRoll(std::max(c.n, 0), c.p);
        const CountChances got = binomialChances(c.n, c.p, tail);
        ASSERT_FALSE(got.chances.empty());
        ASSERT_GE(got.first, 0);
        // Whatever is kept must lie within 0..n of the exact counts.
        ASSERT_LT(got.last(), static_cast<int>(exact.size()));
        double below = 0, above = 0, kept = 0;
        for (int k = 0; k < got.first; ++k)
            below += exact[k];
        for (std::size_t k = got.last() + 1; k < exact.size(); ++k)
            above += exact[k];
        for (std::size_t i = 0; i < got.chances.size(); ++i) {
            // The absolute 1e-14 covers chances near zero, and the relative 1e-12 covers the large
            // ones.
            EXPECT_NEAR(got.chances[i], exact[got.first + i], 1e-14 + 1e-12 * exact[got.first + i])
                << c.n << ' ' << c.p << " count " << got.first + i;
            kept += got.chances[i];
        }
        EXPECT_LT(below, tail) << c.n << ' ' << c.p;
        EXPECT_LT(above, tail) << c.n << ' ' << c.p;
        // dropped must be exactly the mass outside first..last, not a bound on it.
        EXPECT_NEAR(got.dropped, below + above, 1e-20) << c.n << ' ' << c.p;
        EXPECT_NEAR(kept + got.dropped, 1.0, 1e-13) << c.n << ' ' << c.p;
        // The cut goes as far as it may: one more count would reach the tail chance.
        if (got.first > 0) EXPECT_GE(below + exact[got.first], tail) << c.n << ' ' << c.p;
    }
}

// The chances of both counts of the 1 Handed loop, pass by pass: a roll
// below the lower chance counts both, one between counts the higher test.
std::map<std::pair<int, int>, double> passByPass(int n, double dw, double da) {
    std::map<std::pair<int, int>, double> c{{{0, 0}, 1.0}};
    // A roll under the lower chance passes both tests, and one between the two passes only the
    // higher. For dw 0.6 and da 0.5 that is 0.5 both, 0.1 dual wield only and 0.4 neither.
    const double both = std::min(dw, da), onlyHigher = std::max(dw, da) - both;
    for (int pass = 0; pass < n; ++pass) {
        std::map<std::pair<int, int>, double> next;
        for (const auto& [counts, chance] : c) {
            // Keys are always (dual wield count, double attack count), whichever chance is higher.
            auto [numDW, numDA1] = counts;
            next[{numDW + 1, numDA1 + 1}] += chance * both;
            // With equal chances onlyHigher is 0, so which branch runs changes nothing.
            if (dw > da)
                next[{numDW + 1, numDA1}] += chance * onlyHigher;
            else
                next[{numDW, numDA1 + 1}] += chance * onlyHigher;
            next[{numDW, numDA1}] += chance * (1 - both - onlyHigher);
        }
        c = std::move(next);
    }
    return c;
}

TEST(CountChances, OneHandedPairsMatchPassByPass) {
    const struct {
        int rolls;
        double dw, da;
    } cases[] = {{60, 0.6, 0.5}, {60, 0.5, 0.6}, {40, 0.98, 0.82}, {30, 0, 0},
                 {30, 1, 1},     {50, 1, 0.5},   {45, 0.3, 0.3},   {0, 0.6, 0.5}};
    for (const auto& c : cases) {
        const double tail = 1e-15;
        const auto exact = passByPass(c.rolls, c.dw, c.da);
        const OneHandedCounts counts(c.rolls, c.dw, c.da, tail);
        // The count of the test with the higher chance is expected to be the outer one, and dual
        // wield is outer on a tie.
        EXPECT_EQ(counts.dualWieldOuter(), c.dw >= c.da);
        double kept = 0, exactKept = 0;
        const double dropped =
            counts.forEachOuter([&](int outer, double outerChance, const CountView& other) {
                for (std::size_t j = 0; j < other.size; ++j) {
                    const int inner = other.first + static_cast<int>(j);
                    // The key is put back in (dual wield, double attack) order for the lookup.
                    const auto key =
                        counts.dualWieldOuter() ? std::pair{outer, inner} : std::pair{inner, outer};
                    const auto at = exact.find(key);
                    const double expected = at == exact.end() ? 0.0 : at->second;
                    const double chance = outerChance * other.chances[j];
                    EXPECT_NEAR(chance, expected, 1e-14 + 1e-11 * expected)
                        << c.rolls << ' ' << c.dw << ' ' << c.da << " at " << key.first << ','
                        << key.second;
                    kept += chance;
                    exactKept += expected;
                }
            });
        EXPECT_NEAR(kept + dropped, 1.0, 1e-12) << c.rolls << ' ' << c.dw << ' ' << c.da;
        EXPECT_NEAR(dropped, 1.0 - exactKept, 1e-13) << c.rolls << ' ' << c.dw << ' ' << c.da;
        // The dropped mass may add up cuts from more than one tail, so the bound is four tail
        // chances rather than one.
        EXPECT_LT(dropped, 4 * tail) << c.rolls << ' ' << c.dw << ' ' << c.da;
    }
}

} // namespace
