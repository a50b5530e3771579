// The exact odds of the largest press the program accepts: 32,766 swings on
// both loops, every box ticked, at levels where the chances are widest (1 in
// 2) and where they are narrow; and the sweep of the By level tab over levels
// 1 to 100, for a press of 60 seconds and for the largest press.

#include "core/odds/level_sweep.h"
#include "core/odds/press_odds.h"

#include "summary.h"

#include <benchmark/benchmark.h>

namespace {

zarn::TotalDamageInputs largestPress(const char* level) {
    zarn::TotalDamageInputs in;
    in.level = level;
    in.seconds = "32766";
    in.delaySeconds = {"1", "1", "1"};
    in.perSecond = {"0.3", "0.3", "0.3"}; // keeps the averages inside 16 bits
    in.accountDA2h = in.accountDA1h = in.accountDW1h = true;
    return in;
}

void oddsAt(benchmark::State& state, const char* level) {
    const zarn::TotalDamageInputs in = largestPress(level);
    for (auto _ : state) {
        zarn::OddsOutcome out = zarn::pressOdds(in);
        if (!out.odds || out.odds->swings1h != 32766) {
            state.SkipWithError("the odds did not go through");
            break;
        }
        benchmark::DoNotOptimize(out);
    }
}

// Level 50: double attack 1 in 2, dual wield 3 in 5, the widest spread.
void BM_PressOddsAtMostSwings(benchmark::State& state) {
    oddsAt(state, "50");
}
BENCHMARK(BM_PressOddsAtMostSwings)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

// Level 10: double attack 1 in 10, dual wield 12 in 100.
void BM_PressOddsAtMostSwingsLevel10(benchmark::State& state) {
    oddsAt(state, "10");
}
BENCHMARK(BM_PressOddsAtMostSwingsLevel10)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

// The By level tab's sweep: the odds of a press at each level from 1 to 100.
void sweepOf(benchmark::State& state, const zarn::TotalDamageInputs& in) {
    for (auto _ : state) {
        std::vector<zarn::LevelRow> rows = zarn::sweepLevels(in);
        if (rows.size() != 100) {
            state.SkipWithError("the sweep did not reach level 100");
            break;
        }
        benchmark::DoNotOptimize(rows);
    }
}

// A two-hander against two daggers of the sample at 60 seconds, every box.
void BM_LevelSweepSixtySeconds(benchmark::State& state) {
    zarn::TotalDamageInputs in;
    in.seconds = "60";
    in.delaySeconds = {"3.3", "1.8", "1.8"};
    in.perSecond = {"33.03030", "31.66666", "31.66666"};
    in.accountDA2h = in.accountDA1h = in.accountDW1h = true;
    sweepOf(state, in);
}
BENCHMARK(BM_LevelSweepSixtySeconds)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

// The largest press at every level.
void BM_LevelSweepAtMostSwings(benchmark::State& state) {
    sweepOf(state, largestPress("50"));
}
BENCHMARK(BM_LevelSweepAtMostSwings)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    return zarn::bench::runBenchmarks(argc, argv);
}
