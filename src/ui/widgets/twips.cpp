/*
 * Converts twips to pixels at 15 per pixel, rounding to the nearest: 22 twips gives (22 + 7) / 15
 * = 1.
 */
#include "ui/widgets/twips.h"

namespace zarn::ui {

int px(int twips) {
    return (twips + 7) / 15;
}

QRect twipsRect(int left, int top, int width, int height) {
    return QRect(px(left), px(top), px(width), px(height));
}

QSize twipsSize(int width, int height) {
    return QSize(px(width), px(height));
}

} // namespace zarn::ui
