#pragma once
// The console table of Google Benchmark, and besides it, when the variable
// ZARN_BENCH_SUMMARY names a file, one line per benchmark appended to that
// file: its name, its median real time in its unit and its median counters.
// `make bench` gathers these lines from every benchmark program into one
// side-by-side table.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace zarn::bench {

class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        const char* path = std::getenv("ZARN_BENCH_SUMMARY");
        if (!path || !*path) return;
        FILE* out = std::fopen(path, "a");
        if (!out) return;
        for (const Run& run : runs) {
            const std::string name = run.run_name.function_name;
            if (run.error_occurred) {
                std::fprintf(out, "%s\terror\t%s\n", name.c_str(), run.error_message.c_str());
            } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                std::fprintf(out, "%s\t%.6g\t%s", name.c_str(), run.GetAdjustedRealTime(),
                             benchmark::GetTimeUnitString(run.time_unit));
                for (const auto& [counter, value] : run.counters)
                    std::fprintf(out, "\t%s=%.6g", counter.c_str(), value.value);
                std::fputc('\n', out);
            }
        }
        std::fclose(out);
    }
};

// What BENCHMARK_MAIN does, with the summary reporter.
inline int runBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace zarn::bench
