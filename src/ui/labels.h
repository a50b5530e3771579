#pragma once
// Caption labels placed in twips. The layouts were drawn for a narrow 8-point
// font; where our font draws a caption wider than its box, the box grows into
// the free room beside it instead of cutting the text.

#include <QString>

class QLabel;
class QWidget;

namespace zarn::ui {

// A top-left aligned label with a caption at a place in twips.
QLabel* placeLabel(QWidget* parent, const QString& name, const QString& caption, int left, int top,
                   int width, int height);

// The width the label's caption needs in its font.
int captionWidth(const QLabel* label);

// Widens the label to its text, keeping its left edge; its right edge stays
// at or left of rightLimit (pixels). Never narrower than designWidth.
void widenToText(QLabel* label, int designWidth, int rightLimit);

// For a right-aligned caption that ends at a fixed right edge: grows the
// label leftwards to its text, its left edge no further left than leftLimit.
void growLeftToText(QLabel* label, int designLeft, int designWidth, int leftLimit);

} // namespace zarn::ui
