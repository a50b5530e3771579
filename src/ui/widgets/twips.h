#pragma once
// Layouts are designed in twips: 15 twips make one pixel at 96 dpi. Qt's
// device-pixel ratio scales the result on high-DPI screens.

#include <QRect>
#include <QSize>

namespace zarn::ui {

int px(int twips);
QRect twipsRect(int left, int top, int width, int height);
QSize twipsSize(int width, int height);

} // namespace zarn::ui
