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
// A weapon whose presses can stop (an average out of the 16-bit range) is
// ranked by the mean of the presses that get through, with the chance that
// a press stops; one whose every press stops is counted, not ranked.
//
// The pairs are the best pair for each right hand: its best left. The left
// enters the 1 Handed average only through its damage per second, and every
// average grows with it, so over the lefts (best damage per second first)
// the presses that can stop above the range are a first run, those that can
// stop below a last run, each found by halving, and between them the best
// left is the first. Leaving out presses moves the mean either way, so the
// lefts whose presses can stop are looked at one by one, first by a quick
// mean (pair_means.h) that passes over those that cannot be best. Right
// hands with the same swing count and damage per second (and lefts with the
// same damage per second) share one distribution.

#include "core/odds/latest_request.h"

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
    double mean = 0;              // expected 2 Handed average of the presses that get through
    std::int16_t p5 = 0, p95 = 0; // 5 % and 95 % points of its distribution
    double stopChance = 0;        // the chance that a press stops at the average
};

struct RankedPair {
    RankableWeapon right, left;
    double mean = 0; // expected 1 Handed average of the presses that get through
    std::int16_t p5 = 0, p95 = 0;
    double stopChance = 0;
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
    // Left out: damage or delay missing or not a number, or a delay of 0.
    int unusableTwoHanded = 0, unusableOneHanded = 0;
    // The weapons with a usable damage and delay, and of them those every
    // press with which stops: two-handed weapons, and right hands whatever
    // the left.
    int usableTwoHanded = 0, usableOneHanded = 0;
    int stoppedTwoHanded = 0, stoppedRightHands = 0;
    // The ranking was cancelled before its end; the lists are not whole.
    bool cancelled = false;
    // Set when the level or seconds fail the press's checks or steps; the
    // lists are then empty.
    std::optional<std::string> message;
};

// `cancel`, when given, is looked at between weapons and between the lefts
// of one right hand, so a cancelled ranking ends within moments.
Ranking rankWeapons(const RankingSettings& settings, const std::vector<RankableWeapon>& twoHanded,
                    const std::vector<RankableWeapon>& oneHanded,
                    const CancelToken* cancel = nullptr);

// Whether a ranking can tell weapons apart: at level 0 or over 0 seconds
// every weapon would rank alike, at 0, and without numbers there is nothing
// to rank. `everyLevel`: the level is not read (every level is ranked).
bool rankingTellsWeaponsApart(const RankingSettings& settings, bool everyLevel = false);

// The rankings at each of these levels (texts as the level box holds them)
// for the same seconds, boxes and lists, the weapons read once: one per
// level, in order; fewer when cancelled, the last one then marked so.
// `settings.level` is not read.
std::vector<Ranking> rankWeaponsAtLevels(const RankingSettings& settings,
                                         const std::vector<std::string>& levels,
                                         const std::vector<RankableWeapon>& twoHanded,
                                         const std::vector<RankableWeapon>& oneHanded,
                                         const CancelToken* cancel = nullptr);

// "3 weapons without a usable damage or delay are not ranked", "1 weapon
// without a usable damage or delay is not ranked"; empty for 0.
std::string unrankedText(int count);

// "51 of 56 two-handers overflow every press over 3000 seconds: their
// averages leave -32,768 to 32,767" (for right hands: "... whatever the
// left hand: ..."); empty for 0.
std::string everyPressStopsText(int stopped, int of, bool rightHands, const std::string& seconds);

} // namespace zarn
