// One press of "Calculate Total Damage" at the most swings the 16-bit rules
// allow: 32766 swings, so 32767 rolls on each loop, every roll reseeded from
// the clock. Pressing the button must never feel slow.

#include "core/history_line.h"
#include "core/total_damage.h"
#include "platform/clock.h"

#include "summary.h"

#include <benchmark/benchmark.h>

namespace {

zarn::TotalDamageInputs largestPress() {
    zarn::TotalDamageInputs in;
    in.level = "50";
    in.seconds = "32766";
    in.delaySeconds = {"1", "1", "1"};
    in.perSecond = {"0.3", "0.3", "0.3"}; // keeps the averages inside 16 bits
    in.accountDA2h = in.accountDA1h = in.accountDW1h = true;
    return in;
}

void BM_PressAtMostSwings(benchmark::State& state) {
    const zarn::TotalDamageInputs in = largestPress();
    zarn::RollSource& rolls = zarn::platform::programRolls();
    for (auto _ : state) {
        zarn::TotalDamageOutcome out = zarn::calculateTotalDamage(in, rolls);
        if (!out.run || out.run->swings2h != 32766 || out.run->swings1h != 32766) {
            state.SkipWithError("the press did not run both loops in full");
            break;
        }
        std::string line = zarn::historyLine(*out.run);
        benchmark::DoNotOptimize(line);
    }
    state.SetItemsProcessed(state.iterations() * 2 * 32767); // rolls
}
BENCHMARK(BM_PressAtMostSwings)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

// The same press with a clock that costs nothing: what the press costs
// beyond its 65534 clock readings.
void BM_PressWithoutClockCost(benchmark::State& state) {
    const zarn::TotalDamageInputs in = largestPress();
    std::uint64_t tick = 0;
    zarn::ClockSeededRolls rolls{[&tick] { return ++tick; }};
    for (auto _ : state) {
        zarn::TotalDamageOutcome out = zarn::calculateTotalDamage(in, rolls);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_PressWithoutClockCost)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

// One roll alone: a clock reading, the mix and one value.
void BM_OneRoll(benchmark::State& state) {
    zarn::RollSource& rolls = zarn::platform::programRolls();
    for (auto _ : state)
        benchmark::DoNotOptimize(rolls.rollPercent());
}
BENCHMARK(BM_OneRoll);

} // namespace

int main(int argc, char** argv) {
    return zarn::bench::runBenchmarks(argc, argv);
}
