// The best weapons of a 20,000-weapon list shaped like a player's (the rows
// the start benchmark writes to its Weapons.mdb), as the ranking gets them:
// the names and the Damage and Delay texts, already in memory.

#include "core/odds/best_by_level.h"
#include "core/odds/weapon_ranking.h"

#include "summary.h"
#include "weapon_rows.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <chrono>
#include <thread>

namespace {

std::string cellText(const zarn::jet::Value& v) {
    if (const auto* text = std::get_if<std::string>(&v)) return *text;
    if (const auto* whole = std::get_if<std::int64_t>(&v)) {
        char digits[24];
        char* end = std::to_chars(digits, digits + sizeof digits, *whole).ptr;
        return std::string(digits, end);
    }
    return {};
}

struct Lists {
    std::vector<zarn::RankableWeapon> twoHanded, oneHanded;
};

// The same lists with every fourth weapon's damage negative.
Lists withQuarterNegative(Lists lists) {
    for (auto* list : {&lists.twoHanded, &lists.oneHanded})
        for (std::size_t i = 0; i < list->size(); i += 4)
            (*list)[i].damage = "-" + (*list)[i].damage;
    return lists;
}

// Columns of the weapon table: name, Damage, Delay, "1h / 2h", ...
const Lists& playerShapedLists() {
    static const Lists lists = [] {
        Lists out;
        const zarn::jet::Database db = zarn::bench::playerShapedWeapons();
        for (const auto& row : db.tables.front().rows) {
            zarn::RankableWeapon w{cellText(row[0]), cellText(row[1]), cellText(row[2])};
            (cellText(row[3]) == "2h" ? out.twoHanded : out.oneHanded).push_back(std::move(w));
        }
        return out;
    }();
    return lists;
}

const Lists& quarterNegativeLists() {
    static const Lists lists = withQuarterNegative(playerShapedLists());
    return lists;
}

void rankAt(benchmark::State& state, const char* seconds,
            const Lists& lists = playerShapedLists()) {
    const zarn::RankingSettings settings{"50", seconds, true, true, true};
    for (auto _ : state) {
        zarn::Ranking r = zarn::rankWeapons(settings, lists.twoHanded, lists.oneHanded);
        if (r.twoHanded.size() != 50 || r.pairs.size() != 50) {
            state.SkipWithError("the ranking did not fill both lists");
            break;
        }
        benchmark::DoNotOptimize(r);
    }
    state.counters["weapons"] =
        static_cast<double>(lists.twoHanded.size() + lists.oneHanded.size());
}

// Level 50, one minute, every box ticked.
void BM_RankPlayerShapedWeapons(benchmark::State& state) {
    rankAt(state, "60");
}
BENCHMARK(BM_RankPlayerShapedWeapons)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

// The same over ten minutes: ten times the rolls.
void BM_RankPlayerShapedWeaponsTenMinutes(benchmark::State& state) {
    rankAt(state, "600");
}
BENCHMARK(BM_RankPlayerShapedWeaponsTenMinutes)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

// A quarter of the damages negative, one minute and ten minutes.
void BM_RankQuarterNegative(benchmark::State& state) {
    rankAt(state, "60", quarterNegativeLists());
}
BENCHMARK(BM_RankQuarterNegative)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

void BM_RankQuarterNegativeTenMinutes(benchmark::State& state) {
    rankAt(state, "600", quarterNegativeLists());
}
BENCHMARK(BM_RankQuarterNegativeTenMinutes)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

// The By level tab's upgrade path: the best two-hander and pair at every
// level from 1 to 100, one minute, every box.
void bestByLevelOf(benchmark::State& state, const Lists& lists) {
    const zarn::RankingSettings settings{"", "60", true, true, true};
    for (auto _ : state) {
        zarn::BestByLevel best = zarn::bestByLevel(settings, lists.twoHanded, lists.oneHanded);
        if (best.levels.size() != 100 || !best.levels.back().twoHanded ||
            !best.levels.back().pair) {
            state.SkipWithError("the upgrade path did not reach level 100");
            break;
        }
        benchmark::DoNotOptimize(best);
    }
}

void BM_BestByLevelPlayerShaped(benchmark::State& state) {
    bestByLevelOf(state, playerShapedLists());
}
BENCHMARK(BM_BestByLevelPlayerShaped)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_BestByLevelQuarterNegative(benchmark::State& state) {
    bestByLevelOf(state, quarterNegativeLists());
}
BENCHMARK(BM_BestByLevelQuarterNegative)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// How long a ranking runs on once cancelled: a ranking over 3000 seconds
// (where presses stop and many lefts are tried one by one) is cancelled
// after `state.range(0)` ms; the time counted is from the cancel to its end.
void BM_CancelToEnd(benchmark::State& state) {
    const Lists& lists = quarterNegativeLists();
    const zarn::RankingSettings settings{"50", "3000", true, true, true};
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const zarn::CancelToken token = zarn::CancelToken::make();
        bool cancelled = false;
        std::thread ranking([&] {
            cancelled =
                zarn::rankWeapons(settings, lists.twoHanded, lists.oneHanded, &token).cancelled;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(state.range(0)));
        const auto asked = Clock::now();
        token.cancel();
        ranking.join();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - asked).count());
        if (!cancelled) {
            state.SkipWithError("the ranking ended before its cancel");
            break;
        }
    }
}
BENCHMARK(BM_CancelToEnd)
    ->Arg(20)
    ->Arg(200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    return zarn::bench::runBenchmarks(argc, argv);
}
