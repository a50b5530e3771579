#include "ui/shell/program.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Always offscreen; a run may set that platform's screens (offscreen:configfile=...).
    if (!qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("offscreen")))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    zarn::ui::setupApplication(app);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
