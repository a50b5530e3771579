// The window icon paints its sizes only when asked, and hands out the same
// pixmaps as an icon holding every size painted ahead.

#include "ui/shell/app_icon.h"

#include <QPixmap>
#include <gtest/gtest.h>

using zarn::ui::appIcon;
using zarn::ui::appIconImage;

namespace {

QIcon everySizePainted() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(QPixmap::fromImage(appIconImage(size)));
    return icon;
}

TEST(AppIcon, OffersEverySize) {
    EXPECT_EQ(appIcon().availableSizes(), everySizePainted().availableSizes());
}

TEST(AppIcon, GivesThePixmapsOfAnIconPaintedAhead) {
    const QIcon ahead = everySizePainted();
    // Painted sizes, sizes between them (scaled from the next larger), beyond
    // the largest, and sizes that are not square.
    for (const QSize size : {QSize(16, 16), QSize(48, 48), QSize(256, 256), QSize(20, 20),
                             QSize(100, 100), QSize(300, 300), QSize(32, 16), QSize(10, 40)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        const QIcon icon = appIcon(); // nothing painted yet
        EXPECT_EQ(icon.actualSize(size), ahead.actualSize(size));
        const QImage got = icon.pixmap(size).toImage();
        EXPECT_EQ(got, ahead.pixmap(size).toImage());
        EXPECT_FALSE(got.isNull());
    }
    EXPECT_EQ(appIcon().pixmap(QSize(24, 24), QIcon::Disabled).toImage(),
              ahead.pixmap(QSize(24, 24), QIcon::Disabled).toImage());
}

} // namespace
