#pragma once
// Small builders for the controls the windows share, placed in twips.

#include <QString>

class QLabel;
class QLineEdit;
class QWidget;

namespace zarn::ui {

// A caption without border, text at the top left.
QLabel* captionLabel(QWidget* parent, const QString& name, const QString& text, int left, int top,
                     int width, int height);
// A result label with a single-line border.
QLabel* resultLabel(QWidget* parent, const QString& name, int left, int top, int width, int height);
// A text field that accepts any text.
QLineEdit* textField(QWidget* parent, const QString& name, int left, int top, int width,
                     int height);

// The layouts were drawn for a narrow 8-point face; where a caption that the
// program composes (the seconds go into the averages' captions) is wider than
// its box, the box grows into the free room beside it instead of cutting it.

// Sets a label's text; when the text is wider than the label, which keeps
// its size and single line, the whole text becomes the label's tooltip
// (as plain text); otherwise it has none.
void setTextTippedWhenCut(QLabel* label, const QString& text);
// The same for the text the label holds now, after a change of its size.
void tipWhenCut(QLabel* label);

// A tooltip that shows the text as it is: a tooltip would read markup in
// the text as its own. Line breaks in the text break the tooltip's lines.
QString plainTip(const QString& text);

// The width the label's caption needs in its font: the width its letters
// ink, which may be a pixel less than their advance.
int captionWidth(const QLabel* label);

// Widens the label to its text, keeping its left edge; its right edge stays
// at or left of rightLimit (pixels). Never narrower than designWidth.
void widenToText(QLabel* label, int designWidth, int rightLimit);

// For a right-aligned caption that ends at a fixed right edge: grows the
// label leftwards to its text, its left edge no further left than leftLimit.
void growLeftToText(QLabel* label, int designLeft, int designWidth, int leftLimit);

} // namespace zarn::ui
