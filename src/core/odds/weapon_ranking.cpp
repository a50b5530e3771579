#include "core/odds/weapon_ranking.h"

#include "core/numbers.h"
#include "core/odds/average_chances.h"
#include "core/odds/press_odds.h"
#include "core/press_steps.h"
#include "core/slot_figures.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <queue>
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
// figures; nothing when its damage or delay is missing, 0 or not a number.
std::optional<Picked> pick(const RankableWeapon& weapon, std::size_t index) {
    if (!numericInput(weapon.damage) || !numericInput(weapon.delay)) return std::nullopt;
    if (toNumber(weapon.damage) == 0.0 || toNumber(weapon.delay) == 0.0) return std::nullopt;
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

void rankTwoHanded(const Figures& f, const std::vector<RankableWeapon>& list, Ranking& out) {
    const std::vector<Picked> picked = pickAll(list, out.unusableTwoHanded);
    const Alike alike = groupAlike(picked, f.seconds, true);
    out.stoppedTwoHanded += static_cast<int>(alike.stopped);
    struct Entry {
        std::size_t index;
        double mean;
        std::int16_t p5, p95;
    };
    std::vector<Entry> entries;
    LoopsBySwings<CountChances> loops;
    for (const auto& [like, weapons] : alike.groups) {
        const CountChances& loop = loops.of(like.first, [&](int rolls) {
            return twoHandedLoopChances(rolls, f.daChance, f.settings.accountDA2h);
        });
        auto d = twoHandedDistribution(loop, like.second, f.seconds, f.settings.accountDA2h);
        if (!d) {
            out.stoppedTwoHanded += static_cast<int>(weapons.size());
            continue;
        }
        for (std::size_t index : weapons)
            entries.push_back({index, d->mean, d->p5, d->p95});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.mean != b.mean ? a.mean > b.mean : a.index < b.index;
    });
    for (std::size_t i = 0; i < entries.size() && i < f.settings.top; ++i) {
        const RankableWeapon& w = list[entries[i].index];
        out.twoHanded.push_back(
            {w.name, w.damage, w.delay, entries[i].mean, entries[i].p5, entries[i].p95});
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
    std::size_t lo = 0, hi = 0;      // the lefts' levels whose pairs get through, [lo, hi]
};

// A run of lefts' levels of one group with one distribution of the average.
struct Candidate {
    std::size_t group;
    std::size_t from, to; // levels [from, to]
    double mean;
    std::int16_t p5, p95;
};

struct WorseFirst {
    bool operator()(const Candidate& a, const Candidate& b) const { return a.mean < b.mean; }
};

class Pairs {
public:
    Pairs(const Figures& f, const std::vector<RankableWeapon>& list, Ranking& out)
        : f_(f), list_(list), out_(out) {}

    void rank() {
        const std::vector<Picked> picked = pickAll(list_, out_.unusableOneHanded);
        makeLevels(picked);
        makeGroups(picked);
        std::priority_queue<Candidate, std::vector<Candidate>, WorseFirst> best;
        if (!levels_.empty())
            for (std::size_t g = 0; g < groups_.size(); ++g)
                if (auto first = findLevels(g)) best.push(*first);
        while (!best.empty() && out_.pairs.size() < f_.settings.top) {
            // Every candidate of the same mean before any is shown, so that
            // equal means keep their fixed order.
            std::vector<Candidate> tied{best.top()};
            best.pop();
            while (!best.empty() && best.top().mean == tied.front().mean) {
                tied.push_back(best.top());
                best.pop();
            }
            for (std::size_t i = 0; i < tied.size(); ++i) {
                const RightGroup& g = groups_[tied[i].group];
                if (tied[i].to < g.hi) {
                    Candidate next = candidate(tied[i].group, tied[i].to + 1);
                    if (next.mean == tied.front().mean)
                        tied.push_back(next);
                    else
                        best.push(next);
                }
            }
            show(tied);
        }
    }

private:
    void makeLevels(const std::vector<Picked>& picked) {
        std::map<double, std::vector<std::size_t>, std::greater<>> byPerSecond;
        for (const Picked& w : picked)
            byPerSecond[w.perSecond].push_back(w.index);
        for (auto& [perSecond, lefts] : byPerSecond)
            levels_.push_back({perSecond, std::move(lefts)});
        leftCount_ = picked.size();
    }

    void makeGroups(const std::vector<Picked>& picked) {
        Alike alike = groupAlike(picked, f_.seconds, false);
        out_.stoppedPairs += static_cast<std::int64_t>(alike.stopped * leftCount_);
        for (auto& [like, rights] : alike.groups)
            groups_.push_back({like, std::move(rights)});
    }

    std::optional<AverageDistribution> distribution(const RightGroup& g, std::size_t level) {
        const OneHandedLoopChances& loop = loops_.of(g.like.first, [&](int rolls) {
            return oneHandedLoopChances(rolls, f_.dwChance, f_.daChance, f_.settings.accountDW1h,
                                        f_.settings.accountDA1h);
        });
        return oneHandedDistribution(loop, g.like.second, levels_[level].perSecond, f_.seconds);
    }

    // The levels whose pairs get through, and the candidate of the first of
    // them. Every average of a pair grows with the left's damage per second,
    // so they are one run of levels: those above it take an average over the
    // range, those below under it. Under the range needs a negative figure
    // somewhere; without one, the run reaches the lowest level or is empty.
    std::optional<Candidate> findLevels(std::size_t group) {
        RightGroup& g = groups_[group];
        std::map<std::size_t, std::optional<AverageDistribution>> tried;
        auto through = [&](std::size_t level) {
            auto at = tried.find(level);
            if (at == tried.end()) at = tried.emplace(level, distribution(g, level)).first;
            return at->second.has_value();
        };
        const std::size_t last = levels_.size() - 1;
        const bool nothingNegative =
            g.like.second >= 0 && f_.seconds >= 0 && levels_.back().perSecond >= 0;
        std::size_t end = levels_.size(); // one past the last level that gets through
        if (nothingNegative) {
            if (!through(0) && !through(last)) end = 0;
        } else {
            while (end > 0 && !through(end - 1))
                --end;
        }
        std::size_t lo = 0;
        if (end > 0 && !through(0)) {
            lo = 1;
            std::size_t upper = end - 1; // gets through
            while (lo < upper) {
                const std::size_t mid = lo + (upper - lo) / 2;
                if (through(mid))
                    upper = mid;
                else
                    lo = mid + 1;
            }
        }
        std::size_t lefts = 0;
        for (std::size_t l = lo; l < end; ++l)
            lefts += levels_[l].lefts.size();
        out_.stoppedPairs += static_cast<std::int64_t>(g.rights.size() * (leftCount_ - lefts));
        if (end == 0) return std::nullopt;
        g.lo = lo;
        g.hi = end - 1;
        through(lo);
        return candidateOf(group, lo, *tried[lo]);
    }

    // The levels from `level` on that share its distribution: without dual
    // wield the left takes no part, so all of them.
    Candidate candidate(std::size_t group, std::size_t level) {
        return candidateOf(group, level, *distribution(groups_[group], level));
    }

    Candidate candidateOf(std::size_t group, std::size_t level, const AverageDistribution& d) {
        const std::size_t to = f_.settings.accountDW1h ? level : groups_[group].hi;
        return {group, level, to, d.mean, d.p5, d.p95};
    }

    // The pairs of candidates of one mean, rights in list order, then the
    // lefts by level and list order, as many as the top still takes.
    void show(const std::vector<Candidate>& tied) {
        std::vector<std::pair<std::size_t, const Candidate*>> rights;
        for (const Candidate& c : tied)
            for (std::size_t r : groups_[c.group].rights)
                rights.push_back({r, &c});
        std::stable_sort(rights.begin(), rights.end(), [](const auto& a, const auto& b) {
            return a.first != b.first ? a.first < b.first : a.second->from < b.second->from;
        });
        for (const auto& [right, c] : rights) {
            for (std::size_t level = c->from; level <= c->to; ++level) {
                for (std::size_t left : levels_[level].lefts) {
                    if (out_.pairs.size() >= f_.settings.top) return;
                    out_.pairs.push_back({list_[right], list_[left], c->mean, c->p5, c->p95});
                }
            }
        }
    }

    const Figures& f_;
    const std::vector<RankableWeapon>& list_;
    Ranking& out_;
    std::vector<LeftLevel> levels_;
    std::size_t leftCount_ = 0;
    std::vector<RightGroup> groups_;
    LoopsBySwings<OneHandedLoopChances> loops_;
};

std::string countText(std::int64_t count, const char* one, const char* many) {
    char digits[24];
    char* end = std::to_chars(digits, digits + sizeof digits, count).ptr;
    return std::string(digits, end) + (count == 1 ? one : many);
}

} // namespace

Ranking rankWeapons(const RankingSettings& settings, const std::vector<RankableWeapon>& twoHanded,
                    const std::vector<RankableWeapon>& oneHanded) {
    Ranking out;
    if (!numericInput(settings.level) || !numericInput(settings.seconds)) {
        out.message = kTotalDamageCheckMessage;
        return out;
    }
    auto hitStep = hitPercentages(settings.level);
    if (auto* stop = std::get_if<PressStop>(&hitStep)) {
        out.message = std::move(stop->message);
        return out;
    }
    const auto& hit = std::get<HitPercentages>(hitStep);
    Figures f;
    f.settings = settings;
    f.seconds = parseLeading(settings.seconds);
    f.dwChance = rollChance(hit.dwPercent);
    f.daChance = rollChance(hit.daPercent);
    rankTwoHanded(f, twoHanded, out);
    Pairs(f, oneHanded, out).rank();
    return out;
}

std::string unrankedText(int count) {
    if (count <= 0) return {};
    return countText(count, " weapon without a usable damage or delay is not ranked",
                     " weapons without a usable damage or delay are not ranked");
}

std::string stoppedText(std::int64_t count, bool pairs) {
    if (count <= 0) return {};
    if (pairs)
        return countText(count, " pair would take the average out of range and is not ranked",
                         " pairs would take the average out of range and are not ranked");
    return countText(count, " weapon would take the average out of range and is not ranked",
                     " weapons would take the average out of range and are not ranked");
}

} // namespace zarn
