/*
 * Places caption labels at twips positions and widens them to the width their caption measures in
 * the label's own font. The label grows rightwards from a fixed left edge or leftwards from a
 * fixed right edge, up to a pixel limit and never below its designed width.
 */
#include "ui/labels.h"

#include "ui/twips.h"

#include <QLabel>

#include <algorithm>

namespace zarn::ui {

int captionWidth(const QLabel* label) {
    return label->fontMetrics().horizontalAdvance(label->text()) + 2 * label->margin() + 1;
}

QLabel* placeLabel(QWidget* parent, const QString& name, const QString& caption, int left, int top,
                   int width, int height) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setGeometry(twipsRect(left, top, width, height));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

void widenToText(QLabel* label, int designWidth, int rightLimit) {
    // If the label already starts at or past rightLimit, room falls back to designWidth, so the
    // clamp's lower bound never exceeds its upper one.
    const int room = std::max(designWidth, rightLimit - label->x());
    label->resize(std::clamp(captionWidth(label), designWidth, room), label->height());
}

void growLeftToText(QLabel* label, int designLeft, int designWidth, int leftLimit) {
    const int right = designLeft + designWidth;
    // Taking the smaller of leftLimit and designLeft keeps the upper bound at least designWidth,
    // so the designed box always fits.
    const int width =
        std::clamp(captionWidth(label), designWidth, right - std::min(leftLimit, designLeft));
    label->setGeometry(right - width, label->y(), width, label->height());
}

} // namespace zarn::ui
