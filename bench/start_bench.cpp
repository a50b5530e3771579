// Program start to the main window with its three weapon lists filled, on
// the offscreen platform, beside the start of a bare Qt window in the same
// run: once inside one process (the shell and its windows, the reader cache
// cleared each time) and as whole processes, which also report their peak
// memory. The whole-process start runs on the shipped sample database (what
// most players have), on 20,000 weapons shaped like a player's list and on
// 20,000 weapons with long memos; beside them one mdb-export of each list's
// table and the reader child's run of the three weapon queries alone; and the
// opening of Weapon Odds, first and later. The repetitions are interleaved,
// so that a busy machine slows all alike.

#include "child_process.h"
#include "summary.h"
#include "weapon_rows.h"

#include "data/reader_client.h"
#include "data/weapon_query.h"
#include "ui/calculator/frm_weapon.h"
#include "ui/shell/message.h"
#include "ui/shell/program.h"
#include "ui/widgets/weapon_cursor.h"
#include "ui/widgets/weapon_list.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

// 6,667 two-handed weapons, 13,333 one-handed ones.
constexpr int kListSizes[] = {6667, 13333, 13333};

class SilentPresenter : public zarn::ui::MessagePresenter {
public:
    void present(const QString& text, const QString&) override { last = text; }
    QString last;
};

void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void waitUntilExposed(QWidget* window) {
    while (!window->windowHandle() || !window->windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents(); // the first paint
}

void BM_ProgramStartInProcess(benchmark::State& state) {
    SilentPresenter presenter;
    for (auto _ : state) {
        zarn::data::ReaderClient reader({ZARN_DBREAD_PATH});
        zarn::ui::startReadingWeaponDatabase(reader);
        auto shell = zarn::ui::startProgram(reader, presenter, [] {});
        auto* main = shell->find<zarn::ui::FrmWeapon>();
        waitUntilExposed(main);
        state.PauseTiming();
        for (int i = 0; i < 3; ++i)
            if (main->slot(i).list->count() != kListSizes[i]) {
                state.SkipWithError(
                    ("a weapon list is not filled: " + presenter.last.toStdString()).c_str());
                return;
            }
        shell.reset();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ProgramStartInProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareWindowStartInProcess(benchmark::State& state) {
    for (auto _ : state) {
        auto* window = new QWidget;
        window->resize(598, 324);
        window->show();
        waitUntilExposed(window);
        state.PauseTiming();
        delete window;
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BareWindowStartInProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

// The folders of the three databases, each holding its Weapons.mdb.
struct Folders {
    std::string sample, playerShaped, longMemos;
};
Folders& folders() {
    static Folders f;
    return f;
}

long field(const std::string& line, const std::string& name) {
    const auto at = line.find(name + "=");
    return at == std::string::npos ? -1 : std::stol(line.substr(at + name.size() + 1));
}

std::string databaseIn(const std::string& folder) {
    return folder + "/Weapons.mdb";
}

// A start probe or the bare window, timed until it reports its window painted.
void startBenchmark(benchmark::State& state, const char* program, const std::string& folder,
                    const char* lists) {
    zarn::bench::ChildRun run;
    for (auto _ : state) {
        run = zarn::bench::runChild({program}, folder);
        if (!run.ok || run.firstLine.rfind(std::string("lists=") + lists + " ", 0) != 0) {
            state.SkipWithError(("the start failed: " + run.firstLine).c_str());
            return;
        }
        state.SetIterationTime(run.firstLineSeconds);
    }
    state.counters["peak_MiB"] = static_cast<double>(field(run.firstLine, "peak_kb")) / 1024.0;
    state.counters["reader_peak_MiB"] =
        static_cast<double>(field(run.firstLine, "child_peak_kb")) / 1024.0;
}

// A whole run of a program that reads the database, its output read through a pipe.
void readBenchmark(benchmark::State& state, std::vector<std::string> args) {
    zarn::bench::ChildRun run;
    for (auto _ : state) {
        run = zarn::bench::runChild(args);
        if (!run.ok) {
            state.SkipWithError((args[0] + " failed").c_str());
            return;
        }
        state.SetIterationTime(run.seconds);
    }
    state.counters["output_bytes"] = static_cast<double>(run.bytes);
}

void BM_BareWindowStart(benchmark::State& state) {
    startBenchmark(state, ZARN_BARE_WINDOW, folders().sample, "-");
}
void BM_ProgramStartSample(benchmark::State& state) {
    startBenchmark(state, ZARN_START_PROBE, folders().sample, "56,112,112");
}
void BM_ProgramStartPlayerShaped(benchmark::State& state) {
    startBenchmark(state, ZARN_START_PROBE, folders().playerShaped, "6667,13333,13333");
}
void BM_ProgramStartLongMemos(benchmark::State& state) {
    startBenchmark(state, ZARN_START_PROBE, folders().longMemos, "6667,13333,13333");
}
void BM_MdbExportPlayerShaped(benchmark::State& state) {
    readBenchmark(state, {ZARN_MDB_EXPORT, databaseIn(folders().playerShaped), "Weapons"});
}
void BM_MdbExportLongMemos(benchmark::State& state) {
    readBenchmark(state, {ZARN_MDB_EXPORT, databaseIn(folders().longMemos), "Weapons"});
}
// The reader child alone, as the program starts it for the three weapon queries.
void BM_ReaderPlayerShaped(benchmark::State& state) {
    std::vector<std::string> args = {ZARN_DBREAD_PATH, "--", databaseIn(folders().playerShaped)};
    for (const std::string& query : zarn::ui::weaponQueryNames())
        args.push_back(query);
    readBenchmark(state, args);
}

// From the menu item to Weapon Odds painted, in a started program on the
// sample: the first opening (which loads the window's module and the chart
// library) and a later one after closing it.
void oddsOpeningBenchmark(benchmark::State& state, const char* which) {
    for (auto _ : state) {
        const zarn::bench::ChildRun run =
            zarn::bench::runChild({ZARN_START_PROBE, "--odds"}, folders().sample);
        const long us = field(run.firstLine, which);
        if (!run.ok || us < 0) {
            state.SkipWithError(("Weapon Odds did not open: " + run.firstLine).c_str());
            return;
        }
        state.SetIterationTime(static_cast<double>(us) / 1e6);
    }
}
void BM_OddsWindowFirstOpening(benchmark::State& state) {
    oddsOpeningBenchmark(state, "odds_first_us");
}
void BM_OddsWindowLaterOpening(benchmark::State& state) {
    oddsOpeningBenchmark(state, "odds_later_us");
}

#define ZARN_PROCESS_BENCHMARK(name) BENCHMARK(name)->Unit(benchmark::kMillisecond)->UseManualTime()
ZARN_PROCESS_BENCHMARK(BM_BareWindowStart);
ZARN_PROCESS_BENCHMARK(BM_ProgramStartSample);
ZARN_PROCESS_BENCHMARK(BM_ProgramStartPlayerShaped);
ZARN_PROCESS_BENCHMARK(BM_ProgramStartLongMemos);
ZARN_PROCESS_BENCHMARK(BM_MdbExportPlayerShaped);
ZARN_PROCESS_BENCHMARK(BM_MdbExportLongMemos);
ZARN_PROCESS_BENCHMARK(BM_ReaderPlayerShaped);
ZARN_PROCESS_BENCHMARK(BM_OddsWindowFirstOpening);
ZARN_PROCESS_BENCHMARK(BM_OddsWindowLaterOpening);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform's notes on every window shown would drown the table.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (!text.startsWith(QLatin1String("This plugin does not support")))
            std::fprintf(stderr, "%s%s\n", type == QtWarningMsg ? "warning: " : "",
                         qPrintable(text));
    });
    QApplication app(argc, argv);
    zarn::ui::setupApplication(app);

    // The long-memo list in the working folder (the in-process start reads
    // it from there), the other two in folders of their own.
    QTemporaryDir folder;
    if (!folder.isValid() || !QDir::setCurrent(folder.path())) return 1;
    Folders& f = folders();
    f.longMemos = folder.path().toStdString();
    f.playerShaped = f.longMemos + "/player";
    f.sample = f.longMemos + "/sample";
    if (!QDir().mkpath(QString::fromStdString(f.playerShaped)) ||
        !QDir().mkpath(QString::fromStdString(f.sample)) ||
        !QFile::copy(QStringLiteral(ZARN_SAMPLE_DB),
                     QString::fromStdString(databaseIn(f.sample)))) {
        std::fprintf(stderr, "cannot make the database folders in %s\n", f.longMemos.c_str());
        return 1;
    }
    for (const auto& [database, path] :
         {std::pair(zarn::bench::twentyThousandWeapons(), databaseIn(f.longMemos)),
          std::pair(zarn::bench::playerShapedWeapons(), databaseIn(f.playerShaped))})
        if (auto error = zarn::jet::writeFile(database, path)) {
            std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), error->message.c_str());
            return 1;
        }

    // Interleaved repetitions, so that a busy machine slows all alike.
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave.data());
    int count = static_cast<int>(args.size());
    return zarn::bench::runBenchmarks(count, args.data());
}
