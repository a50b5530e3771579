// Program start to the main window with its three weapon lists filled from
// a 20,000-weapon Weapons.mdb, on the offscreen platform, beside the start
// of a bare Qt window in the same run: once inside one process (the shell
// and its windows, the reader cache cleared each time) and once as whole
// processes, which also report their peak memory; the whole-process start
// also with the shipped sample database, what most players have.

#include "summary.h"
#include "weapon_rows.h"

#include "data/reader_client.h"
#include "ui/FrmWeapon.h"
#include "ui/WeaponList.h"
#include "ui/message.h"
#include "ui/program.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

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

// A folder holding a copy of the shipped sample database (168 weapons).
const std::string& sampleFolder() {
    static QTemporaryDir dir;
    static const std::string path = [] {
        const QString to = dir.path() + QStringLiteral("/Weapons.mdb");
        return dir.isValid() && QFile::copy(QStringLiteral(ZARN_SAMPLE_DB), to)
                   ? dir.path().toStdString()
                   : std::string();
    }();
    return path;
}

// Runs the probe in the folder holding the database (by default the
// 20,000-weapon one); its one output line.
std::string runProbe(const char* mode, std::string folder = {}) {
    int out[2];
    if (::pipe(out) != 0) return {};
    if (folder.empty()) folder = QDir::currentPath().toStdString();
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        // Qt's notes about the offscreen platform would drown the table.
        const int quiet = ::open("/dev/null", O_WRONLY);
        if (quiet >= 0) ::dup2(quiet, STDERR_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        if (::chdir(folder.c_str()) != 0) ::_exit(126);
        ::execl(ZARN_START_PROBE, ZARN_START_PROBE, mode, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    std::string text;
    char buf[256];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;)
        text.append(buf, n);
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return text;
}

long field(const std::string& line, const std::string& name) {
    const auto at = line.find(name + "=");
    return at == std::string::npos ? -1 : std::stol(line.substr(at + name.size() + 1));
}

void probeBenchmark(benchmark::State& state, const char* mode, const char* lists,
                    const std::string& folder = {}) {
    std::string line;
    for (auto _ : state) {
        line = runProbe(mode, folder);
        if (line.find(std::string("lists=") + lists + " ") == std::string::npos) {
            state.SkipWithError(("the probe failed: " + line).c_str());
            return;
        }
    }
    state.counters["peak_MiB"] = static_cast<double>(field(line, "peak_kb")) / 1024.0;
    state.counters["reader_peak_MiB"] = static_cast<double>(field(line, "child_peak_kb")) / 1024.0;
}

void BM_ProgramStartProcess(benchmark::State& state) {
    probeBenchmark(state, "program", "6667,13333,13333");
}
BENCHMARK(BM_ProgramStartProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ProgramStartProcessSample(benchmark::State& state) {
    if (sampleFolder().empty()) {
        state.SkipWithError("no copy of the sample database");
        return;
    }
    probeBenchmark(state, "program", "56,112,112", sampleFolder());
}
BENCHMARK(BM_ProgramStartProcessSample)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareWindowStartProcess(benchmark::State& state) {
    probeBenchmark(state, "bare", "-");
}
BENCHMARK(BM_BareWindowStartProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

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

    QTemporaryDir folder;
    if (!folder.isValid() || !QDir::setCurrent(folder.path())) return 1;
    if (auto error = zarn::jet::writeFile(zarn::bench::twentyThousandWeapons(), "Weapons.mdb")) {
        std::fprintf(stderr, "cannot write Weapons.mdb: %s\n", error->message.c_str());
        return 1;
    }

    return zarn::bench::runBenchmarks(argc, argv);
}
