#include "ui/shell/app_icon.h"

#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <iterator>

namespace zarn::ui {

namespace {

// Drawn on a 256 x 256 grid: a night-blue tile, a sword from the lower left
// to the upper right, and a mana orb in the free corner above it.
void paintIcon(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, 256);
    sky.setColorAt(0, QColor(0x3a, 0x3f, 0x9a));
    sky.setColorAt(1, QColor(0x14, 0x16, 0x3c));
    p.setPen(QPen(QColor(0x0b, 0x0c, 0x24), 6));
    p.setBrush(sky);
    p.drawRoundedRect(QRectF(8, 8, 240, 240), 44, 44);

    // The orb.
    QRadialGradient glow(QPointF(72, 70), 58, QPointF(60, 56));
    glow.setColorAt(0, QColor(0xe6, 0xfb, 0xff));
    glow.setColorAt(0.35, QColor(0x5f, 0xc8, 0xff));
    glow.setColorAt(1, QColor(0x12, 0x4b, 0xc8));
    p.setPen(QPen(QColor(0x9c, 0xe4, 0xff), 4));
    p.setBrush(glow);
    p.drawEllipse(QPointF(78, 78), 46, 46);

    // The sword, drawn upright around the origin and turned onto the diagonal.
    p.save();
    p.translate(140, 140);
    p.rotate(45);
    const QColor outline(0x10, 0x10, 0x20);

    QPainterPath blade;
    blade.moveTo(0, -120);
    blade.lineTo(15, -96);
    blade.lineTo(15, 36);
    blade.lineTo(-15, 36);
    blade.lineTo(-15, -96);
    blade.closeSubpath();
    QLinearGradient steel(-15, 0, 15, 0);
    steel.setColorAt(0, QColor(0xf4, 0xf6, 0xfa));
    steel.setColorAt(0.5, QColor(0xc4, 0xcb, 0xd8));
    steel.setColorAt(0.51, QColor(0x8d, 0x96, 0xa8));
    steel.setColorAt(1, QColor(0xb0, 0xb8, 0xc6));
    p.setPen(QPen(outline, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(steel);
    p.drawPath(blade);

    const QColor gold(0xf2, 0xb8, 0x2e);
    p.setBrush(QColor(0x6b, 0x3d, 0x1e)); // grip
    p.drawRoundedRect(QRectF(-9, 44, 18, 44), 5, 5);
    p.setBrush(gold); // guard and pommel
    p.drawRoundedRect(QRectF(-46, 32, 92, 16), 7, 7);
    p.drawEllipse(QPointF(0, 98), 13, 13);
    p.restore();
}

} // namespace

QImage appIconImage(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.scale(size / 256.0, size / 256.0);
    paintIcon(p);
    return image;
}

namespace {

// Paints each size when the window system first asks for it: a start on a
// platform that shows no window icons paints none.
class PaintedIconEngine : public QIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return sized(size).pixmap(size, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return sized(size).actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (int size : kSizes)
            sizes.append(QSize(size, size));
        return sizes;
    }
    QString key() const override { return QStringLiteral("zarn-painted"); }
    QIconEngine* clone() const override { return new PaintedIconEngine(*this); }

private:
    static constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256};

    // The icon holding the painted size that an icon of every size would
    // pick for the size asked for: the smallest of at least its area, else
    // the largest. The others are never picked for it and need no painting.
    const QIcon& sized(const QSize& wanted) {
        const qint64 area = qint64(wanted.width()) * wanted.height();
        int best = kSizes[std::size(kSizes) - 1];
        for (int size : kSizes)
            if (qint64(size) * size >= area) {
                best = size;
                break;
            }
        if (!painted_.contains(best)) {
            icon_.addPixmap(QPixmap::fromImage(appIconImage(best)));
            painted_.append(best);
        }
        return icon_;
    }
    QIcon icon_;
    QList<int> painted_;
};

} // namespace

QIcon appIcon() {
    return QIcon(new PaintedIconEngine);
}

} // namespace zarn::ui
