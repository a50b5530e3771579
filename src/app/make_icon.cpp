// Build step: writes the program's icon as PNG files for the desktop entry,
// hicolor/<N>x<N>/apps/zarn.png below the folder given.

#include "ui/shell/app_icon.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zarn_make_icon OUTPUT_DIR\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen"); // runs on build machines without a display
    QGuiApplication app(argc, argv);
    const QString root = QString::fromLocal8Bit(argv[1]);
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const QString dir = QStringLiteral("%1/hicolor/%2x%2/apps").arg(root).arg(size);
        if (!QDir().mkpath(dir) ||
            !zarn::ui::appIconImage(size).save(dir + QStringLiteral("/zarn.png"))) {
            std::fprintf(stderr, "zarn_make_icon: cannot write %s\n", qPrintable(dir));
            return 1;
        }
    }
    return 0;
}
