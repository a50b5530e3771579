#pragma once
// Where a window first stands: at its design position wherever that lies on
// the screen, else moved just enough to lie within the screen's available
// area (the screen less its panels and docks).

#include <QPoint>
#include <QRect>
#include <QSize>

namespace zarn::ui {

// The top-left corner for a window frame (title bar and borders included)
// that would stand at `frame`: unchanged where the frame lies within
// `available`; else moved towards the area, on each axis no further than
// needed. A frame larger than the area keeps its top or left edge on the
// area's, so that its title bar and menus stay in reach.
QPoint placeWithin(const QRect& available, const QRect& frame);

// The frame of a window that opens beside another (`anchor`, its frame), of
// `size` or of the available area's where that is smaller: right of the
// anchor, left of it, below or above it, the first of these that lies within
// the area without covering the anchor; else wherever within the area it
// covers the least of it.
QRect placeBeside(const QRect& available, const QRect& anchor, QSize size);

} // namespace zarn::ui
