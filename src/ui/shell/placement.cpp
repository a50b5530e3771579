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

} // namespace zarn::ui
