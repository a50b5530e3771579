#pragma once
// The program's icon, painted in code so that the window icon, the About
// box's picture and the desktop entry's image are one and the same.

#include <QIcon>
#include <QImage>

namespace zarn::ui {

// A square image of the icon, size x size pixels, transparent around it.
QImage appIconImage(int size);
// The icon in the usual sizes.
QIcon appIcon();

} // namespace zarn::ui
