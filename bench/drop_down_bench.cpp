// Opening a weapon list's drop-down, which first measures the widest entry
// so that no name is cut: the first opening of a list of many weapons (the
// measure) beside a later one (measured already), and a plain combo box of
// the same names as the baseline. Ratios against the baseline are what to
// read; the machine's speed cancels out.

#include "ui/shell/program.h"
#include "ui/widgets/weapon_list.h"

#include <QApplication>
#include <QComboBox>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<std::string> names(int count) {
    std::vector<std::string> out;
    const char* const parts[] = {"Brindlemoor", "Yarrowdale", "Ironreach", "Hollowbrook"};
    const char* const kinds[] = {" Greatsword", " Morning Star", " Cudgel", " Quarterstaff"};
    for (int i = 0; i < count; ++i)
        out.push_back(std::string(parts[i % 4]) + kinds[(i / 4) % 4] + " of the " +
                      std::to_string(i) + (i % 7 ? " Tide" : " Lantern Keeper of Quiet Embers"));
    return out;
}

void BM_PlainComboFirstOpening(benchmark::State& state) {
    const std::vector<std::string> all = names(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        QComboBox list;
        for (const std::string& name : all)
            list.addItem(QString::fromStdString(name));
        list.resize(170, 21);
        list.show();
        state.ResumeTiming();
        list.showPopup();
        list.hidePopup();
    }
}

void BM_WeaponListFirstOpening(benchmark::State& state) {
    const std::vector<std::string> all = names(static_cast<int>(state.range(0)));
    const std::vector<std::string_view> views(all.begin(), all.end());
    for (auto _ : state) {
        state.PauseTiming();
        zarn::ui::WeaponList list;
        list.setNames(views);
        list.resize(170, 21);
        list.show();
        state.ResumeTiming();
        list.showPopup();
        list.hidePopup();
    }
}

void BM_WeaponListLaterOpening(benchmark::State& state) {
    const std::vector<std::string> all = names(static_cast<int>(state.range(0)));
    const std::vector<std::string_view> views(all.begin(), all.end());
    zarn::ui::WeaponList list;
    list.setNames(views);
    list.resize(170, 21);
    list.show();
    list.showPopup();
    list.hidePopup();
    for (auto _ : state) {
        list.showPopup();
        list.hidePopup();
    }
}

BENCHMARK(BM_PlainComboFirstOpening)->Arg(200)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WeaponListFirstOpening)->Arg(200)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WeaponListLaterOpening)->Arg(200)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        if (!text.startsWith(QLatin1String("This plugin does not support")))
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    QApplication app(argc, argv);
    zarn::ui::setupApplication(app);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
