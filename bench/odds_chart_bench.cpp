// The odds window's share of following the main window, on the window's
// thread: the exact odds of a press, then the chart taking both curves
// (gathered into bands, axes fitted). The odds alone run beside it as the
// baseline. Two presses: the screenshot's (level 50, 60 seconds, every box)
// and the largest the program accepts (32,766 swings on both loops).

#include "core/odds/press_odds.h"
#include "ui/odds/odds_chart.h"

#include "summary.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

zarn::TotalDamageInputs everyBox(const char* seconds, std::array<std::string, 3> delaySeconds,
                                 std::array<std::string, 3> perSecond) {
    zarn::TotalDamageInputs in;
    in.level = "50";
    in.seconds = seconds;
    in.delaySeconds = std::move(delaySeconds);
    in.perSecond = std::move(perSecond);
    in.accountDA2h = in.accountDA1h = in.accountDW1h = true;
    return in;
}

// Duskmere Greataxe 54/33, a right hand of 31/23, a left hand of 25/32.
const zarn::TotalDamageInputs kTypical =
    everyBox("60", {"3.3", "2.3", "3.2"}, {"33.030303030303", "27.3913043478261", "15.9375"});
const zarn::TotalDamageInputs kLargest = everyBox("32766", {"1", "1", "1"}, {"0.3", "0.3", "0.3"});

zarn::ui::ChanceCurve curveOf(const zarn::AverageDistribution& average) {
    zarn::ui::ChanceCurve curve;
    for (std::size_t i = 0; i < average.values.size(); ++i)
        curve.emplace_back(average.values[i], average.probabilities[i]);
    return curve;
}

void follow(benchmark::State& state, const zarn::TotalDamageInputs& in, bool chart) {
    zarn::ui::OddsChart view;
    view.resize(480, 320);
    for (auto _ : state) {
        const zarn::OddsOutcome out = zarn::pressOdds(in);
        if (!out.odds) {
            state.SkipWithError("the odds did not go through");
            break;
        }
        if (chart) view.setCurves(curveOf(out.odds->twoHanded), curveOf(out.odds->oneHanded));
        benchmark::DoNotOptimize(out);
    }
}

void BM_OddsTypicalPress(benchmark::State& state) {
    follow(state, kTypical, false);
}
void BM_OddsAndChartTypicalPress(benchmark::State& state) {
    follow(state, kTypical, true);
}
void BM_OddsLargestPress(benchmark::State& state) {
    follow(state, kLargest, false);
}
void BM_OddsAndChartLargestPress(benchmark::State& state) {
    follow(state, kLargest, true);
}

#define ODDS_BENCHMARK(name)                                                                       \
    BENCHMARK(name)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true)
ODDS_BENCHMARK(BM_OddsTypicalPress);
ODDS_BENCHMARK(BM_OddsAndChartTypicalPress);
ODDS_BENCHMARK(BM_OddsLargestPress);
ODDS_BENCHMARK(BM_OddsAndChartLargestPress);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return zarn::bench::runBenchmarks(argc, argv);
}
