#include "ui/widgets/controls.h"

#include "ui/widgets/twips.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace zarn::ui {

QLabel* captionLabel(QWidget* parent, const QString& name, const QString& text, int left, int top,
                     int width, int height) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(twipsRect(left, top, width, height));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* resultLabel(QWidget* parent, const QString& name, int left, int top, int width,
                    int height) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(twipsRect(left, top, width, height));
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setLineWidth(1);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLineEdit* textField(QWidget* parent, const QString& name, int left, int top, int width,
                     int height) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setGeometry(twipsRect(left, top, width, height));
    field->setMaxLength(32767 * 32); // no practical limit
    return field;
}

void setTextTippedWhenCut(QLabel* label, const QString& text) {
    label->setText(text);
    tipWhenCut(label);
}

// Cut or not by the same ink width a caption is grown to: by advance, a
// caption grown to its ink would be judged cut though every letter shows.
void tipWhenCut(QLabel* label) {
    const bool cut = captionWidth(label) > label->contentsRect().width();
    label->setToolTip(cut ? plainTip(label->text()) : QString());
}

QString plainTip(const QString& text) {
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

int captionWidth(const QLabel* label) {
    const QString text = label->text();
    if (text.isEmpty()) return 2 * label->margin();
    // What the letters cover: the advance less the room the last letter
    // leaves after its ink (a colon's), plus what the first reaches left.
    const QFontMetricsF metrics(label->font());
    const qreal ink = metrics.horizontalAdvance(text) -
                      std::max<qreal>(0, metrics.rightBearing(text.back())) -
                      std::min<qreal>(0, metrics.leftBearing(text.front()));
    return static_cast<int>(std::ceil(ink)) + 2 * label->margin();
}

void widenToText(QLabel* label, int designWidth, int rightLimit) {
    const int room = std::max(designWidth, rightLimit - label->x());
    label->resize(std::clamp(captionWidth(label), designWidth, room), label->height());
}

void growLeftToText(QLabel* label, int designLeft, int designWidth, int leftLimit) {
    const int right = designLeft + designWidth;
    const int width =
        std::clamp(captionWidth(label), designWidth, right - std::min(leftLimit, designLeft));
    label->setGeometry(right - width, label->y(), width, label->height());
}

} // namespace zarn::ui
