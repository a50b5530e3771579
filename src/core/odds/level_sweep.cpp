/*
 * Works out the press odds at each swept level and sums up in one sentence which hand's mean leads
 * as the level rises. sweepLevels gives rows in level order, and leaderSentence reads them in that
 * order to find where the leader changes.
 */
#include "core/odds/level_sweep.h"

#include <cmath>
#include <optional>

namespace zarn {

std::vector<LevelRow> sweepLevels(const TotalDamageInputs& inputs, const CancelToken* cancel) {
    std::vector<LevelRow> rows;
    rows.reserve(kHighestSweptLevel - kLowestSweptLevel + 1);
    TotalDamageInputs at = inputs;
    for (int level = kLowestSweptLevel; level <= kHighestSweptLevel; ++level) {
        // Checked before each level, so a cancelled sweep returns the rows done so far.
        if (cancel && cancel->cancelled()) break;
        at.level = std::to_string(level);
        rows.push_back({level, pressOdds(at)});
    }
    return rows;
}

namespace {

enum class Leader { TwoHanded, OneHanded, Equal };

Leader leaderOf(const PressOdds& odds) {
    const double difference = odds.twoHanded.mean - odds.oneHanded.mean;
    // Means closer than kEqualMeans count as equal rather than as a lead.
    if (std::fabs(difference) < kEqualMeans) return Leader::Equal;
    return difference > 0 ? Leader::TwoHanded : Leader::OneHanded;
}

std::string fromLevel(int level, Leader leader) {
    const std::string from = "from level " + std::to_string(level);
    switch (leader) {
    case Leader::TwoHanded:
        return from + " the 2 Handed mean is above the 1 Handed mean";
    case Leader::OneHanded:
        return from + " the 1 Handed mean is above the 2 Handed mean";
    case Leader::Equal:
        break;
    }
    return from + " the means are equal";
}

} // namespace

std::string leaderSentence(const std::vector<LevelRow>& rows) {
    std::optional<Leader> first, current;
    std::vector<std::string> changes;
    for (const LevelRow& row : rows) {
        if (!row.outcome.odds) continue; // every press stops here
        const Leader leader = leaderOf(*row.outcome.odds);
        // The first level with odds sets the starting leader; later levels add a phrase only when
        // the leader differs from the current one.
        if (!first) {
            first = current = leader;
            continue;
        }
        if (leader != *current) {
            changes.push_back(fromLevel(row.level, leader));
            current = leader;
        }
    }
    // Empty when no level has odds.
    if (!first) return {};
    if (changes.empty()) {
        switch (*first) {
        case Leader::TwoHanded:
            return "At every level from 1 to 100 the 2 Handed mean stays above.";
        case Leader::OneHanded:
            return "At every level from 1 to 100 the 1 Handed mean stays above.";
        case Leader::Equal:
            return "At every level the two means are equal.";
        }
    }
    std::string sentence;
    for (std::size_t i = 0; i < changes.size(); ++i)
        sentence += (i ? "; " : "") + changes[i];
    // Each phrase begins "from level", so capitalising it starts the sentence; e.g. a 2 Handed
    // lead turning at level 41 gives "From level 41 the 1 Handed mean is above the 2 Handed mean."
    sentence[0] = 'F';
    return sentence + ".";
}

} // namespace zarn
