// The baseline of the start benchmarks: a bare Qt Widgets program that shows
// one plain window of the main window's size with one line of text in it (so
// that it loads fonts, as any window with text must), on the platform the
// environment names, and ends as soon as the window is on screen and
// painted. It prints what the start probe prints, in the same form.

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(598, 324);
    QLabel line(QStringLiteral("Weapon Damage Calculator"), &window);
    line.move(8, 8);
    window.show();
    QTimer::singleShot(0, &window, [&window] {
        while (!window.windowHandle() || !window.windowHandle()->isExposed())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents(); // the first paint
        long peakKb = -1;
        std::ifstream status("/proc/self/status");
        for (std::string text; std::getline(status, text);)
            if (text.rfind("VmHWM:", 0) == 0) peakKb = std::stol(text.substr(6));
        std::printf("lists=- peak_kb=%ld child_peak_kb=0\n", peakKb);
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    return app.exec();
}
