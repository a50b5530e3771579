#pragma once
// The odds of a press at every whole level from 1 to 100, for the weapons,
// seconds and boxes a press reads (by level 100 both hit percentages reach
// 101, so nothing changes beyond): each level's row is the odds of a press
// with only the level changed, from the same code as the odds of one press.
// And, from those rows, the levels at which the leader by mean changes.

#include "core/odds/latest_request.h"
#include "core/odds/press_odds.h"

#include <string>
#include <vector>

namespace zarn {

inline constexpr int kLowestSweptLevel = 1;
inline constexpr int kHighestSweptLevel = 100;

struct LevelRow {
    int level = 0;
    // The odds at this level, or why a press refuses there (every press
    // stops, or the inputs do not pass).
    OddsOutcome outcome;
};

// Rows for levels 1 to 100 in order; fewer when the token is cancelled
// (checked before each level).
std::vector<LevelRow> sweepLevels(const TotalDamageInputs& inputs,
                                  const CancelToken* cancel = nullptr);

// Means closer than this are equal.
inline constexpr double kEqualMeans = 1e-9;

// One sentence naming each level at which the leader by mean changes:
// "From level 38 the 1 Handed mean is above the 2 Handed mean.", several
// changes in order ("... ; from level 60 the means are equal."), or "At
// every level from 1 to 100 the 2 Handed mean stays above." (or the 1
// Handed one), or "At every level the two means are equal." A level where
// every press stops takes no part; no level with odds at all gives an empty
// sentence.
std::string leaderSentence(const std::vector<LevelRow>& rows);

} // namespace zarn
