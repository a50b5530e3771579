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

} // namespace zarn::ui
