#pragma once
// The best weapons at a level: every two-handed weapon ranked by its expected
// 2 Handed average, and right/left pairs of one-handed weapons ranked by their
// expected 1 Handed average, each as a press would compute it after the
// weapon (or pair) is picked in the slot lists: the slot figures come from the
// selection path on the weapon's Damage and Delay texts, and the chances from
// the same code as the odds of a press, so a ranked mean is the mean the odds
// show after picking that weapon.
//
// A pair may hold the same weapon in both hands, as the slot lists allow.
// The two lists do not meet: a weapon's rank does not depend on what the
// other slots hold. Equal means keep a fixed order: two-handed weapons and
// right hands in list order, and for one right hand the left with the higher
// damage per second first, then list order.
//
// Not every pair is tried. The left hand enters the 1 Handed average only
// through its damage per second, and every average grows with it, so for one
// right hand the lefts are taken best first and only as far as the list
// needs; right hands with the same swing count and damage per second (and
// lefts with the same damage per second) share one distribution. The pairs
// whose press would stop are one run of the highest and one of the lowest
// lefts per right hand: the first found by halving, the second (which needs
// a negative figure) by walking up from the lowest.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zarn {

// One row of "2Handed All" or "1Handed All": the database's field texts.
struct RankableWeapon {
    std::string name;
    std::string damage;
    std::string delay;
    bool operator==(const RankableWeapon&) const = default;
};

struct RankedWeapon {
    std::string name;
    std::string damage, delay;
    double mean = 0;              // expected 2 Handed average
    std::int16_t p5 = 0, p95 = 0; // 5 % and 95 % points of its distribution
};

struct RankedPair {
    RankableWeapon right, left;
    double mean = 0; // expected 1 Handed average
    std::int16_t p5 = 0, p95 = 0;
};

struct RankingSettings {
    std::string level, seconds; // the texts of txtLevel and txtSeconds
    bool accountDA2h = false, accountDA1h = false, accountDW1h = false;
    std::size_t top = 50; // how many of each list to keep
    bool operator==(const RankingSettings&) const = default;
};

struct Ranking {
    std::vector<RankedWeapon> twoHanded; // best first
    std::vector<RankedPair> pairs;       // best first
    // Left out: damage or delay missing, 0 or not a number.
    int unusableTwoHanded = 0, unusableOneHanded = 0;
    // Left out because a press with them would stop: the average can leave
    // the 16-bit range. Two-handed weapons, and right/left pairs.
    int stoppedTwoHanded = 0;
    std::int64_t stoppedPairs = 0;
    // Set when the level or seconds fail the press's checks or steps; the
    // lists are then empty.
    std::optional<std::string> message;
};

Ranking rankWeapons(const RankingSettings& settings, const std::vector<RankableWeapon>& twoHanded,
                    const std::vector<RankableWeapon>& oneHanded);

// "3 weapons without a usable damage or delay are not ranked", "1 weapon
// without a usable damage or delay is not ranked"; empty for 0.
std::string unrankedText(int count);

// "2 weapons would take the average out of range and are not ranked" (for
// pairs: "2 pairs would ..."); empty for 0.
std::string stoppedText(std::int64_t count, bool pairs);

} // namespace zarn
