// The best weapons of a 20,000-weapon list shaped like a player's (the rows
// the start benchmark writes to its Weapons.mdb), as the ranking gets them:
// the names and the Damage and Delay texts, already in memory.

#include "core/odds/weapon_ranking.h"

#include "summary.h"
#include "weapon_rows.h"

#include <benchmark/benchmark.h>

#include <charconv>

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

void rankAt(benchmark::State& state, const char* seconds) {
    const Lists& lists = playerShapedLists();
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

} // namespace

int main(int argc, char** argv) {
    return zarn::bench::runBenchmarks(argc, argv);
}
