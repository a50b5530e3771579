#include "data/reader_client.h"
#include "ui/program.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    zarn::ui::setupApplication(app);
    // The program finds the reader beside itself; the tests are elsewhere.
    zarn::data::programReader().setExecutable(ZARN_DBREAD_PATH);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
