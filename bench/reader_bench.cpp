// Opening the weapon database as the program does, on a generated list of
// 20,000 weapons: the four cursors (the three slots and the information
// window) to rows in hand, the information window's query alone, and beside
// them one mdb-export (mdbtools) of the same table in the same run. Each
// iteration starts with an empty reader cache, as a fresh program does.
//
// The open of all four cursors should take no longer than the one export;
// the ratios are printed after the table.

#include "core/weapon_schema.h"
#include "data/reader_client.h"
#include "data/weapon_query.h"
#include "summary.h"
#include "weapon_rows.h"

#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using zarn::data::WeaponQuery;

const std::string& weaponFile() {
    static const std::string file = [] {
        const auto path = std::filesystem::temp_directory_path() /
                          ("zarn_reader_bench_" + std::to_string(::getpid()) + ".mdb");
        if (auto error = zarn::jet::writeFile(zarn::bench::twentyThousandWeapons(), path)) {
            std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), error->message.c_str());
            std::exit(1);
        }
        return path.string();
    }();
    return file;
}

// Rows in hand: every row's name and damage read once, as the lists are filled.
std::size_t touchRows(const WeaponQuery& q) {
    std::size_t bytes = 0;
    for (const auto& [bookmark, record] : q.rowsInOrder())
        bytes += record.fieldText(zarn::weapons::kName).size() +
                 record.fieldText(zarn::weapons::kDamage).size();
    return bytes;
}

// As the windows open them: each query reads the others along.
bool openAndTouch(zarn::data::ReaderClient& reader, const char* query, std::size_t& rows) {
    static const std::vector<std::string> all = {zarn::weapons::kTwoHandedQuery,
                                                 zarn::weapons::kOneHandedQuery,
                                                 zarn::weapons::kAllWeaponsQuery};
    auto opened = WeaponQuery::openQuery(reader, weaponFile(), query, all);
    if (!opened.query) return false;
    benchmark::DoNotOptimize(touchRows(*opened.query));
    rows += opened.query->rowCount();
    return true;
}

void OpenFourCursors(benchmark::State& state) {
    std::size_t rows = 0;
    for (auto _ : state) {
        zarn::data::ReaderClient reader({ZARN_DBREAD_PATH});
        rows = 0;
        for (const char* q : {zarn::weapons::kTwoHandedQuery, zarn::weapons::kOneHandedQuery,
                              zarn::weapons::kOneHandedQuery, zarn::weapons::kAllWeaponsQuery})
            if (!openAndTouch(reader, q, rows)) {
                state.SkipWithError(q);
                return;
            }
    }
    state.counters["rows"] = static_cast<double>(rows);
}

void OpenInformationWindowQuery(benchmark::State& state) {
    std::size_t rows = 0;
    for (auto _ : state) {
        zarn::data::ReaderClient reader({ZARN_DBREAD_PATH});
        rows = 0;
        if (!openAndTouch(reader, zarn::weapons::kAllWeaponsQuery, rows)) {
            state.SkipWithError(zarn::weapons::kAllWeaponsQuery);
            return;
        }
    }
    state.counters["rows"] = static_cast<double>(rows);
}

// mdb-export's CSV read through a pipe, as a program reading it would.
void MdbExportWeaponsTable(benchmark::State& state) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        int fds[2];
        if (::pipe(fds) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::string exe = ZARN_MDB_EXPORT, file = weaponFile(), table = "Weapons";
        char* argv[] = {exe.data(), file.data(), table.data(), nullptr};
        pid_t pid = -1;
        const int rc = ::posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        bytes = 0;
        char buf[65536];
        ssize_t n;
        while (rc == 0 && ((n = ::read(fds[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR)))
            bytes += n > 0 ? static_cast<std::size_t>(n) : 0;
        ::close(fds[0]);
        int status = 0;
        if (rc != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            state.SkipWithError("mdb-export failed");
            return;
        }
    }
    state.counters["csv_bytes"] = static_cast<double>(bytes);
}

BENCHMARK(OpenFourCursors)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9);
BENCHMARK(OpenInformationWindowQuery)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9);
BENCHMARK(MdbExportWeaponsTable)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9);

// Prints the usual table, then each median beside the export's median.
class RatioReporter : public zarn::bench::SummaryReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        SummaryReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" &&
                !run.error_occurred)
                medians_[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    void Finalize() override {
        SummaryReporter::Finalize();
        const auto exported = medians_.find("MdbExportWeaponsTable");
        if (exported == medians_.end() || exported->second <= 0) return;
        std::printf("\nmedian real time against one mdb-export of the table (%.1f ms):\n",
                    exported->second);
        for (const auto& [name, ms] : medians_)
            if (name != exported->first)
                std::printf("  %-28s %8.1f ms  %5.2fx\n", name.c_str(), ms, ms / exported->second);
    }

private:
    std::map<std::string, double> medians_;
};

} // namespace

int main(int argc, char** argv) {
    // Interleaved repetitions, so that a busy machine slows all three alike.
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    weaponFile();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::filesystem::remove(weaponFile());
    return 0;
}
