// Writing a 20,000-weapon database, beside the time mdb-export (mdbtools)
// takes to read the same table back from the file written.
#include "weapon_csv.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

const std::filesystem::path& benchFile() {
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / "zarn_jet_bench_weapons.mdb";
    return file;
}

zarn::jet::Database twentyThousandWeapons() {
    std::vector<std::vector<zarn::jet::Value>> rows;
    for (int i = 0; i < 20000; ++i) {
        const bool twoHanded = i % 3 == 0;
        rows.push_back({"Benchmark Blade " + std::to_string(i), std::int64_t{5 + i % 60},
                        std::int64_t{18 + i % 40}, std::string(twoHanded ? "2h" : "1h"),
                        std::string(twoHanded ? "2H Slashing" : "1H Piercing"),
                        std::string(i % 4 ? "No" : "Yes"), std::string("Yes"),
                        std::string("Warrior Ranger Rogue"), std::string("Human Dwarf Gnome"),
                        i % 2 ? zarn::jet::Value(zarn::jet::null)
                              : zarn::jet::Value(std::string("Frostbite: chills the target for "
                                                             "40 cold damage over six seconds")),
                        std::string("STR +" + std::to_string(i % 9) + ", HP +20")});
    }
    return zarn::weapondb::weaponDatabase(std::move(rows));
}

void WriteTwentyThousandWeapons(benchmark::State& state) {
    const zarn::jet::Database db = twentyThousandWeapons();
    for (auto _ : state) {
        if (auto error = zarn::jet::writeFile(db, benchFile())) {
            state.SkipWithError(error->message.c_str());
            return;
        }
    }
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(benchFile()));
    state.counters["rows"] = 20000;
}
BENCHMARK(WriteTwentyThousandWeapons)->Unit(benchmark::kMillisecond)->UseRealTime();

void MdbExportSameTable(benchmark::State& state) {
    if (!std::filesystem::exists(benchFile())) {
        if (auto error = zarn::jet::writeFile(twentyThousandWeapons(), benchFile())) {
            state.SkipWithError(error->message.c_str());
            return;
        }
    }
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

BENCHMARK_MAIN();
