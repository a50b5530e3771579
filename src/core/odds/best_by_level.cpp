/*
 * Finds the best two-hander and best pair at each swept level, then groups those winners into
 * stretches and text. bestByLevel ranks every level in one call, keeping only the top weapon. Its
 * LevelBest list feeds twoHandedStretches or pairStretches, and upgradePathText turns the
 * resulting stretches into one line.
 */
#include "core/odds/best_by_level.h"

#include "core/odds/level_sweep.h"

#include <algorithm>

namespace zarn {

BestByLevel bestByLevel(const RankingSettings& settings,
                        const std::vector<RankableWeapon>& twoHanded,
                        const std::vector<RankableWeapon>& oneHanded, const CancelToken* cancel) {
    std::vector<std::string> levels;
    for (int level = kLowestSweptLevel; level <= kHighestSweptLevel; ++level)
        levels.push_back(std::to_string(level));
    // Only the front of each ranking is read, so asking for one weapon is enough; the caller's
    // settings stay untouched.
    RankingSettings best = settings;
    best.top = 1;
    std::vector<Ranking> rankings = rankWeaponsAtLevels(best, levels, twoHanded, oneHanded, cancel);
    BestByLevel out;
    for (std::size_t i = 0; i < rankings.size(); ++i) {
        Ranking& ranking = rankings[i];
        // A cancelled ranking ends the list there, keeping the levels already done.
        if (ranking.cancelled) {
            out.cancelled = true;
            break;
        }
        // A message drops the levels filled before it, so a result holds either levels or a
        // message.
        if (ranking.message) {
            out.levels.clear();
            out.message = std::move(ranking.message);
            break;
        }
        // Ranking i belongs to level kLowestSweptLevel + i, since the level strings were pushed in
        // that order.
        LevelBest level{kLowestSweptLevel + static_cast<int>(i), std::nullopt, std::nullopt};
        if (!ranking.twoHanded.empty()) level.twoHanded = std::move(ranking.twoHanded.front());
        if (!ranking.pairs.empty()) level.pair = std::move(ranking.pairs.front());
        out.levels.push_back(std::move(level));
    }
    return out;
}

namespace {

bool sameWeapon(const RankedWeapon& a, const RankedWeapon& b) {
    return a.name == b.name && a.damage == b.damage && a.delay == b.delay;
}

bool sameWeapon(const RankedPair& a, const RankedPair& b) {
    return a.right == b.right && a.left == b.left;
}

template <class Best, class Member>
std::vector<Stretch<Best>> stretchesOf(const std::vector<LevelBest>& levels, Member member) {
    std::vector<Stretch<Best>> out;
    for (const LevelBest& level : levels) {
        const std::optional<Best>& best = level.*member;
        const double mean = best ? best->mean : 0;
        const double stops = best ? best->stopChance : 0;
        // A level joins the last stretch only if it directly follows it, both have or both lack a
        // best, and the best is the same weapon; e.g. bests A, A, B at levels 1 to 3 give
        // stretches 1-2 A and 3-3 B.
        if (!out.empty() && out.back().to + 1 == level.level &&
            out.back().best.has_value() == best.has_value() &&
            (!best || sameWeapon(*out.back().best, *best))) {
            out.back().to = level.level;
            out.back().lastMean = mean;
            out.back().mostStopChance = std::max(out.back().mostStopChance, stops);
            continue;
        }
        // A new stretch starts with the same mean at both ends; a level without a best counts its
        // mean and stop chance as 0.
        out.push_back({level.level, level.level, best, mean, mean, stops});
    }
    return out;
}

std::string nameOf(const RankedWeapon& w) {
    return w.name;
}

std::string nameOf(const RankedPair& p) {
    return p.right.name + " + " + p.left.name;
}

template <class Best> std::string pathText(const std::vector<Stretch<Best>>& stretches) {
    std::string text;
    for (const Stretch<Best>& s : stretches) {
        // Only the first stretch gets "levels " before it; the rest are joined by a comma.
        text += text.empty() ? "levels " : ", ";
        text += levelsText(s.from, s.to) + ": ";
        text += s.best ? nameOf(*s.best) : std::string("none gets through");
    }
    return text;
}

} // namespace

std::vector<Stretch<RankedWeapon>> twoHandedStretches(const std::vector<LevelBest>& levels) {
    return stretchesOf<RankedWeapon>(levels, &LevelBest::twoHanded);
}

std::vector<Stretch<RankedPair>> pairStretches(const std::vector<LevelBest>& levels) {
    return stretchesOf<RankedPair>(levels, &LevelBest::pair);
}

std::string levelsText(int from, int to) {
    return from == to ? std::to_string(from) : std::to_string(from) + "-" + std::to_string(to);
}

std::string upgradePathText(const std::vector<Stretch<RankedWeapon>>& stretches) {
    return pathText(stretches);
}

std::string upgradePathText(const std::vector<Stretch<RankedPair>>& stretches) {
    return pathText(stretches);
}

} // namespace zarn
