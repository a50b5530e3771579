// Writing a 20,000-weapon database, beside the time mdb-export (mdbtools)
// takes to read the same table back from the file written.
#include "weapon_rows.h"

#include "summary.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Built once, on the first call, and shared by both benchmarks, so the export reads whatever file
// the write benchmark last left in the temporary folder.
const std::filesystem::path& benchFile() {
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / "zarn_jet_bench_weapons.mdb";
    return file;
}

void WriteTwentyThousandWeapons(benchmark::State& state) {
    // The database is built before the timed loop, so each iteration times only the write, which
    // replaces the same file.
    const zarn::jet::Database db = zarn::bench::twentyThousandWeapons();
    for (auto _ : state) {
        if (auto error = zarn::jet::writeFile(db, benchFile())) {
            state.SkipWithError(error->message.c_str());
            return;
        }
    }
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(benchFile()));
    state.counters["rows"] = 20000;
}
// Real time, because the work is disk writes here and a child process below, whose CPU time this
// process does not count.
BENCHMARK(WriteTwentyThousandWeapons)->Unit(benchmark::kMillisecond)->UseRealTime();

void MdbExportSameTable(benchmark::State& state) {
    // When the export runs alone (say, under a benchmark filter), the file is written first,
    // outside the timing.
    if (!std::filesystem::exists(benchFile())) {
        if (auto error = zarn::jet::writeFile(zarn::bench::twentyThousandWeapons(), benchFile())) {
            state.SkipWithError(error->message.c_str());
            return;
        }
    }
    // The output goes to /dev/null, so the time covers the shell's start and mdb-export's read of
    // the table.
    const std::string command =
        std::string(ZARN_MDB_EXPORT) + " '" + benchFile().string() + "' Weapons > /dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("mdb-export failed");
            return;
        }
    }
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(benchFile()));
}
BENCHMARK(MdbExportSameTable)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return zarn::bench::runBenchmarks(argc, argv);
}
