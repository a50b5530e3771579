#include "ui/shell/placement.h"

#include <algorithm>

namespace zarn::ui {

namespace {

// One axis: the start of a span of `length` kept inside [areaStart, areaStart + areaLength).
int keptInside(int start, int length, int areaStart, int areaLength) {
    if (length >= areaLength) return areaStart;
    return std::clamp(start, areaStart, areaStart + areaLength - length);
}

} // namespace

QPoint placeWithin(const QRect& available, const QRect& frame) {
    if (available.isEmpty()) return frame.topLeft(); // nothing known of the screen
    return {keptInside(frame.x(), frame.width(), available.x(), available.width()),
            keptInside(frame.y(), frame.height(), available.y(), available.height())};
}

namespace {

qint64 overlap(const QRect& a, const QRect& b) {
    const QRect both = a.intersected(b);
    return both.isEmpty() ? 0 : qint64(both.width()) * both.height();
}

} // namespace

QRect placeBeside(const QRect& available, const QRect& anchor, QSize size) {
    if (!available.isEmpty()) size = size.boundedTo(available.size());
    const int w = size.width(), h = size.height();
    // Right of it, left of it, below it, above it, each along its near edge;
    // then the corners of the area, for a screen with no room beside it.
    const QPoint wanted[] = {
        {anchor.right() + 1, anchor.top()},
        {anchor.left() - w, anchor.top()},
        {anchor.left(), anchor.bottom() + 1},
        {anchor.left(), anchor.top() - h},
        available.topLeft(),
        {available.right() + 1 - w, available.top()},
        {available.left(), available.bottom() + 1 - h},
        {available.right() + 1 - w, available.bottom() + 1 - h},
    };
    QRect best;
    qint64 bestCover = -1;
    for (const QPoint& at : wanted) {
        const QRect frame(at, size);
        const QRect placed(placeWithin(available, frame), size);
        const qint64 cover = overlap(placed, anchor);
        if (bestCover < 0 || cover < bestCover) {
            best = placed;
            bestCover = cover;
        }
        if (cover == 0) break; // the first that covers none of it
    }
    return best;
}

} // namespace zarn::ui
