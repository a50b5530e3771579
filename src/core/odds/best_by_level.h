#pragma once
// The best two-hander and the best right/left pair of a weapon file at every
// whole level from 1 to 100, each from the ranking of the best weapons at
// that level, and the stretches of levels over which each stays best: the
// weapons a character moves to as it levels up.

#include "core/odds/latest_request.h"
#include "core/odds/weapon_ranking.h"

#include <optional>
#include <string>
#include <vector>

namespace zarn {

struct LevelBest {
    int level = 0;
    // Nothing when no weapon (or pair) of the list gets through at this level.
    std::optional<RankedWeapon> twoHanded;
    std::optional<RankedPair> pair;
};

struct BestByLevel {
    std::vector<LevelBest> levels; // 1 to 100 in order; fewer when cancelled
    bool cancelled = false;
    // Set when the seconds fail the press's checks or steps; no levels then.
    std::optional<std::string> message;
};

// `settings.level` and `settings.top` are not read: every level is ranked.
BestByLevel bestByLevel(const RankingSettings& settings,
                        const std::vector<RankableWeapon>& twoHanded,
                        const std::vector<RankableWeapon>& oneHanded,
                        const CancelToken* cancel = nullptr);

// Levels `from` to `to` over which the same weapon (or pair) stays best, with
// its mean at both ends and the highest chance over them that a press stops;
// `best` is nothing over levels where none gets through.
template <class Best> struct Stretch {
    int from = 0, to = 0;
    std::optional<Best> best;
    double firstMean = 0, lastMean = 0;
    double mostStopChance = 0;
};

std::vector<Stretch<RankedWeapon>> twoHandedStretches(const std::vector<LevelBest>& levels);
std::vector<Stretch<RankedPair>> pairStretches(const std::vector<LevelBest>& levels);

// "1-37" or, for one level, "38".
std::string levelsText(int from, int to);

// "levels 1-37: Duskmere Greataxe, 38-100: Quillstone Maul"; a pair is
// named "right + left", a stretch where none gets through "none gets
// through"; empty without stretches.
std::string upgradePathText(const std::vector<Stretch<RankedWeapon>>& stretches);
std::string upgradePathText(const std::vector<Stretch<RankedPair>>& stretches);

} // namespace zarn
