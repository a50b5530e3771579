#include "core/odds/weapon_ranking.h"

#include "core/numbers.h"
#include "core/odds/average_chances.h"
#include "core/odds/pair_means.h"
#include "core/odds/press_odds.h"
#include "core/press_steps.h"
#include "core/slot_figures.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <unordered_map>
#include <utility>

namespace zarn {

namespace {

// A weapon as a slot shows it after the weapon is picked.
struct Picked {
    std::size_t index; // in its list
    SlotLabels labels;
    double perSecond; // the per-second label read back as a press reads it
};

// The selection path on a weapon's texts, from a slot that never had
// figures; nothing when its damage or delay is missing or not a number, or
// the path gives no damage per second (a delay of 0). A damage of 0 is
// ranked with the maximum damage the path gives it.
std::optional<Picked> pick(const RankableWeapon& weapon, std::size_t index) {
    if (!numericInput(weapon.damage) || !numericInput(weapon.delay)) return std::nullopt;
    SlotLabels labels = recalculateSlotFigures(weapon.damage, weapon.delay, SlotLabels{});
    if (!numericInput(labels.maxDamage) || !numericInput(labels.delaySeconds) ||
        !numericInput(labels.perSecond))
        return std::nullopt; // a figure beyond the double range
    const double perSecond = parseLeading(labels.perSecond);
    return Picked{index, std::move(labels), perSecond};
}

std::vector<Picked> pickAll(const std::vector<RankableWeapon>& list, int& unusable) {
    std::vector<Picked> out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (auto p = pick(list[i], i))
            out.push_back(std::move(*p));
        else
            ++unusable;
    }
    return out;
}

// The swing count a press would take with this weapon in the hand, or
// nothing when the press would stop at steps 4 to 6.
std::optional<std::int16_t> swingsOf(const Picked& weapon, double seconds, bool twoHanded) {
    auto step = swingCount(seconds, weapon.labels.delaySeconds,
                           twoHanded ? kTwoHandedWeapon : kRightHandWeapon);
    const auto* swings = std::get_if<std::int16_t>(&step);
    if (!swings) return std::nullopt;
    if (twoHanded ? twoHandedLoopStop(*swings) : oneHandedLoopStop(*swings)) return std::nullopt;
    return *swings;
}

struct Figures {
    RankingSettings settings;
    double seconds = 0;
    double dwChance = 0, daChance = 0;
    const CancelToken* cancel = nullptr;

    bool cancelled() const { return cancel && cancel->cancelled(); }
};

// A weapon (or pair) in a list being ranked: best mean first, then list order.
struct Entry {
    std::size_t index; // of the weapon, or of the right hand
    double mean;
    std::int16_t p5, p95;
    double stopChance;
    std::size_t left = 0; // of the pair's left hand
};

// Weapons that give the same swing count and the same damage per second give
// the same average: one distribution serves them all.
using Likeness = std::pair<std::int16_t, double>;

struct Alike {
    std::map<Likeness, std::vector<std::size_t>> groups; // list indexes, ascending
    std::size_t stopped = 0; // weapons whose press would stop at the swing count
};

Alike groupAlike(const std::vector<Picked>& picked, double seconds, bool twoHanded) {
    Alike out;
    for (const Picked& w : picked) {
        if (auto swings = swingsOf(w, seconds, twoHanded))
            out.groups[{*swings, w.perSecond}].push_back(w.index);
        else
            ++out.stopped;
    }
    return out;
}

// The chances of a hand's loop depend on its swing count alone: made once per
// swing count, by `make` from the rolls of that count.
template <class Chances> class LoopsBySwings {
public:
    template <class Make> const Chances& of(std::int16_t swings, Make make) {
        auto loop = loops_.find(swings);
        if (loop == loops_.end()) loop = loops_.emplace(swings, make(rollsOf(swings))).first;
        return loop->second;
    }

private:
    std::map<std::int16_t, Chances> loops_;
};

// Keeps the best `top` entries, best first.
void keepBest(std::vector<Entry>& entries, std::size_t top) {
    const auto better = [](const Entry& a, const Entry& b) {
        return a.mean != b.mean ? a.mean > b.mean : a.index < b.index;
    };
    const std::size_t kept = std::min(top, entries.size());
    std::partial_sort(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(kept),
                      entries.end(), better);
    entries.resize(kept);
}

void rankTwoHanded(const Figures& f, const std::vector<RankableWeapon>& list, const Alike& alike,
                   Ranking& out) {
    out.stoppedTwoHanded += static_cast<int>(alike.stopped);
    std::vector<Entry> entries;
    LoopsBySwings<CountChances> loops;
    for (const auto& [like, weapons] : alike.groups) {
        if (f.cancelled()) {
            out.cancelled = true;
            return;
        }
        const CountChances& loop = loops.of(like.first, [&](int rolls) {
            return twoHandedLoopChances(rolls, f.daChance, f.settings.accountDA2h);
        });
        const AverageDistribution d =
            twoHandedDistribution(loop, like.second, f.seconds, f.settings.accountDA2h);
        if (d.values.empty()) {
            out.stoppedTwoHanded += static_cast<int>(weapons.size());
            continue;
        }
        for (std::size_t index : weapons)
            entries.push_back({index, d.mean, d.p5, d.p95, d.stopChance});
    }
    keepBest(entries, f.settings.top);
    for (const Entry& e : entries) {
        const RankableWeapon& w = list[e.index];
        out.twoHanded.push_back({w.name, w.damage, w.delay, e.mean, e.p5, e.p95, e.stopChance});
    }
}

} // namespace

namespace {

// Lefts with the same damage per second, best first.
struct LeftLevel {
    double perSecond;
    std::vector<std::size_t> lefts; // list indexes, ascending
};

// Rights that give the same swing count and damage per second.
struct RightGroup {
    Likeness like;
    std::vector<std::size_t> rights; // list indexes, ascending
};

// What one level of lefts gives with one group of rights.
struct LevelOdds {
    bool through = false; // some kept press gets through
    double mean = 0, stopChance = 0;
    std::int16_t p5 = 0, p95 = 0;
};

// What the seconds make of both lists, whatever the level: the weapons with
// a usable damage and delay, grouped alike, and the lefts by damage per
// second. Read once for rankings at several levels.
struct ReadLists {
    int unusableTwoHanded = 0, unusableOneHanded = 0;
    int usableTwoHanded = 0, usableOneHanded = 0;
    Alike twoHanded, rights;
    std::vector<LeftLevel> lefts; // best damage per second first
};

std::vector<LeftLevel> leftLevels(const std::vector<Picked>& picked) {
    std::map<double, std::vector<std::size_t>, std::greater<>> byPerSecond;
    for (const Picked& w : picked)
        byPerSecond[w.perSecond].push_back(w.index);
    std::vector<LeftLevel> out;
    for (auto& [perSecond, lefts] : byPerSecond)
        out.push_back({perSecond, std::move(lefts)});
    return out;
}

ReadLists readLists(double seconds, const std::vector<RankableWeapon>& twoHanded,
                    const std::vector<RankableWeapon>& oneHanded) {
    ReadLists read;
    const std::vector<Picked> picked2h = pickAll(twoHanded, read.unusableTwoHanded);
    read.usableTwoHanded = static_cast<int>(picked2h.size());
    read.twoHanded = groupAlike(picked2h, seconds, true);
    const std::vector<Picked> picked1h = pickAll(oneHanded, read.unusableOneHanded);
    read.usableOneHanded = static_cast<int>(picked1h.size());
    read.rights = groupAlike(picked1h, seconds, false);
    read.lefts = leftLevels(picked1h);
    return read;
}

class Pairs {
public:
    Pairs(const Figures& f, const std::vector<RankableWeapon>& list, const ReadLists& read,
          Ranking& out)
        : f_(f), list_(list), rights_(read.rights), levels_(read.lefts), out_(out) {}

    void rank() {
        out_.stoppedRightHands += static_cast<int>(rights_.stopped);
        std::vector<Entry> entries;
        for (const auto& [like, rights] : rights_.groups) {
            const RightGroup group{like, rights};
            std::optional<std::pair<std::size_t, LevelOdds>> best;
            if (!levels_.empty()) best = bestLevel(group);
            if (f_.cancelled()) {
                out_.cancelled = true;
                return;
            }
            if (!best) {
                out_.stoppedRightHands += static_cast<int>(rights.size());
                continue;
            }
            const auto& [level, odds] = *best;
            for (std::size_t right : rights)
                entries.push_back({right, odds.mean, odds.p5, odds.p95, odds.stopChance,
                                   levels_[level].lefts.front()});
        }
        keepBest(entries, f_.settings.top);
        for (const Entry& e : entries)
            out_.pairs.push_back(
                {list_[e.index], list_[e.left], e.mean, e.p5, e.p95, e.stopChance});
    }

private:
    const OneHandedLoopChances& loopOf(const RightGroup& g) {
        return loops_.of(g.like.first, [&](int rolls) {
            return oneHandedLoopChances(rolls, f_.dwChance, f_.daChance, f_.settings.accountDW1h,
                                        f_.settings.accountDA1h);
        });
    }

    AverageDistribution distribution(const RightGroup& g, std::size_t level) {
        return oneHandedDistribution(loopOf(g), g.like.second, levels_[level].perSecond,
                                     f_.seconds);
    }

    LevelOdds oddsOf(const RightGroup& g, std::size_t level) {
        const AverageDistribution d = distribution(g, level);
        return {!d.values.empty(), d.mean, d.stopChance, d.p5, d.p95};
    }

    // The flat pairs of the group's swing count, when its loop has them;
    // groups come in order of swing count, so one is kept at a time.
    const FlatPairs* flatOf(const RightGroup& g) {
        const OneHandedLoopChances& loop = loopOf(g);
        if (!FlatPairs::applies(loop)) return nullptr;
        if (!flat_ || flat_->first != g.like.first) flat_.emplace(g.like.first, loop.both);
        return &flat_->second;
    }

    QuickOdds quickOf(const RightGroup& g, std::size_t level) {
        if (const FlatPairs* flat = flatOf(g))
            return flat->odds(g.like.second, levels_[level].perSecond, f_.seconds);
        const AverageDistribution d = distribution(g, level);
        return {!d.values.empty(), d.stopsAbove, d.stopsBelow, d.mean};
    }

    // The best level of lefts for one group of rights (the first of equal
    // means), or nothing when every press stops or the ranking is cancelled.
    // Without dual wield the left takes no part: its first level serves.
    std::optional<std::pair<std::size_t, LevelOdds>> bestLevel(const RightGroup& g) {
        std::unordered_map<std::size_t, QuickOdds> tried;
        auto at = [&](std::size_t level) -> const QuickOdds& {
            auto found = tried.find(level);
            if (found == tried.end()) found = tried.emplace(level, quickOf(g, level)).first;
            return found->second;
        };
        // The first level in [from, to) where `holds` fails, for a test that
        // holds on a first run of levels; halving, after a look at `from`.
        auto firstFailing = [&](std::size_t from, std::size_t to, auto holds) {
            if (from < to && !holds(at(from))) return from;
            if (from < to) ++from;
            while (from < to) {
                const std::size_t mid = from + (to - from) / 2;
                if (holds(at(mid)))
                    from = mid + 1;
                else
                    to = mid;
            }
            return from;
        };
        const std::size_t n = f_.settings.accountDW1h ? levels_.size() : 1;
        // Levels before `cleanFrom` stop above, those from `belowFrom` on stop
        // below; before `triedFrom` and from `triedTo` on, every press stops.
        const std::size_t cleanFrom =
            firstFailing(0, n, [](const QuickOdds& o) { return o.above; });
        const bool noneBelow = cleanFrom == n || !at(n - 1).below;
        const std::size_t belowFrom =
            noneBelow ? n : firstFailing(cleanFrom, n, [](const QuickOdds& o) { return !o.below; });
        const std::size_t triedFrom =
            firstFailing(0, cleanFrom, [](const QuickOdds& o) { return o.allAbove(); });
        const std::size_t triedTo =
            firstFailing(belowFrom, n, [](const QuickOdds& o) { return !o.allBelow(); });
        // The quick means pass over the levels that cannot be best; the
        // distribution decides between the others.
        std::optional<std::pair<std::size_t, LevelOdds>> best;
        for (std::size_t level = triedFrom; level < triedTo; ++level) {
            if (level > cleanFrom && level < belowFrom) level = belowFrom; // clean, below the first
            if (level >= triedTo) break;
            if (f_.cancelled()) return std::nullopt;
            const QuickOdds& quick = at(level);
            if (!quick.through) continue;
            if (best) {
                const double slack =
                    kQuickSlack + 1e-9 * std::max(1.0, std::abs(best->second.mean));
                if (quick.mean < best->second.mean - slack) continue;
            }
            const LevelOdds odds = oddsOf(g, level);
            if (odds.through && (!best || odds.mean > best->second.mean)) best = {level, odds};
        }
        return best;
    }

    const Figures& f_;
    const std::vector<RankableWeapon>& list_;
    const Alike& rights_;
    const std::vector<LeftLevel>& levels_;
    Ranking& out_;
    LoopsBySwings<OneHandedLoopChances> loops_;
    std::optional<std::pair<std::int16_t, FlatPairs>> flat_;
};

std::string countText(std::int64_t count, const char* one, const char* many) {
    char digits[24];
    char* end = std::to_chars(digits, digits + sizeof digits, count).ptr;
    return std::string(digits, end) + (count == 1 ? one : many);
}

} // namespace

namespace {

// The ranking at one level of lists the seconds have read.
Ranking rankRead(const RankingSettings& settings, double seconds, const ReadLists& read,
                 const std::vector<RankableWeapon>& twoHanded,
                 const std::vector<RankableWeapon>& oneHanded, const CancelToken* cancel) {
    Ranking out;
    auto hitStep = hitPercentages(settings.level);
    if (auto* stop = std::get_if<PressStop>(&hitStep)) {
        out.message = std::move(stop->message);
        return out;
    }
    const auto& hit = std::get<HitPercentages>(hitStep);
    out.unusableTwoHanded = read.unusableTwoHanded;
    out.unusableOneHanded = read.unusableOneHanded;
    out.usableTwoHanded = read.usableTwoHanded;
    out.usableOneHanded = read.usableOneHanded;
    Figures f;
    f.settings = settings;
    f.seconds = seconds;
    f.dwChance = rollChance(hit.dwPercent);
    f.daChance = rollChance(hit.daPercent);
    f.cancel = cancel;
    rankTwoHanded(f, twoHanded, read.twoHanded, out);
    if (!out.cancelled) Pairs(f, oneHanded, read, out).rank();
    return out;
}

} // namespace

std::vector<Ranking> rankWeaponsAtLevels(const RankingSettings& settings,
                                         const std::vector<std::string>& levels,
                                         const std::vector<RankableWeapon>& twoHanded,
                                         const std::vector<RankableWeapon>& oneHanded,
                                         const CancelToken* cancel) {
    std::vector<Ranking> out;
    std::optional<ReadLists> read;
    const double seconds = parseLeading(settings.seconds);
    RankingSettings at = settings;
    for (const std::string& level : levels) {
        at.level = level;
        if (!numericInput(level) || !numericInput(settings.seconds)) {
            out.push_back({});
            out.back().message = kTotalDamageCheckMessage;
            continue;
        }
        if (!read) read = readLists(seconds, twoHanded, oneHanded);
        out.push_back(rankRead(at, seconds, *read, twoHanded, oneHanded, cancel));
        if (out.back().cancelled) break;
    }
    return out;
}

Ranking rankWeapons(const RankingSettings& settings, const std::vector<RankableWeapon>& twoHanded,
                    const std::vector<RankableWeapon>& oneHanded, const CancelToken* cancel) {
    return std::move(
        rankWeaponsAtLevels(settings, {settings.level}, twoHanded, oneHanded, cancel).front());
}

bool rankingTellsWeaponsApart(const RankingSettings& settings, bool everyLevel) {
    const auto usable = [](const std::string& text) {
        return numericInput(text) && toNumber(text) != 0.0;
    };
    return usable(settings.seconds) && (everyLevel || usable(settings.level));
}

std::string unrankedText(int count) {
    if (count <= 0) return {};
    return countText(count, " weapon without a usable damage or delay is not ranked",
                     " weapons without a usable damage or delay are not ranked");
}

std::string everyPressStopsText(int stopped, int of, bool rightHands, const std::string& seconds) {
    if (stopped <= 0) return {};
    const char* kind = rightHands ? (of == 1 ? " right hand" : " right hands")
                                  : (of == 1 ? " two-hander" : " two-handers");
    return countText(stopped, "", "") + " of " + countText(of, "", "") + kind +
           (stopped == 1 ? " overflows" : " overflow") + " every press over " + seconds +
           " seconds" + (rightHands ? ", whatever the left hand" : "") +
           (stopped == 1 ? ": its averages leave" : ": their averages leave") +
           " -32,768 to 32,767";
}

} // namespace zarn
