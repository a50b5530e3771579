/*
 * Paints a QGroupBox as an etched rectangle whose top line is drawn at half the font height. The
 * title is drawn over a background-filled gap that starts 8 px in. borderTop, captionRect and
 * contentArea share these numbers, so the border, the caption and the children agree on where the
 * border lies.
 */
#include "ui/widgets/caption_frame.h"

#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace zarn::ui {

namespace {
constexpr int kCaptionLeft = 8; // 120 twips
constexpr int kCaptionPad = 2;  // room between the broken line and the text
constexpr int kBorder = 2;      // an etched line: a dark and a light pixel
} // namespace

CaptionFrame::CaptionFrame(const QString& caption, QWidget* parent) : QGroupBox(caption, parent) {}

int CaptionFrame::borderTop() const {
    // Half the line height puts the top line through the caption's middle, so a 16 px font gives
    // row 8.
    return fontMetrics().height() / 2;
}

QRect CaptionFrame::captionRect() const {
    if (title().isEmpty()) return {};
    const QFontMetrics fm = fontMetrics();
    const int width = fm.horizontalAdvance(title()) + 2 * kCaptionPad;
    // The width is clipped so the caption ends before the right border: a 200 px frame allows at
    // most 200 - 8 - 2 = 190 px.
    return {kCaptionLeft, 0, std::min(width, this->width() - kCaptionLeft - kBorder), fm.height()};
}

QRect CaptionFrame::contentArea() const {
    const int top = borderTop() + kBorder;
    return {kBorder, top, width() - 2 * kBorder, height() - top - kBorder};
}

void CaptionFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPalette& pal = palette();
    const int top = borderTop();
    const int right = width() - 1;
    const int bottom = height() - 1;
    // Etched: a dark rectangle with a light one one pixel right and down.
    p.setPen(pal.color(QPalette::Dark));
    p.drawRect(0, top, right - 1, bottom - 1 - top);
    p.setPen(pal.color(QPalette::Light));
    p.drawLine(1, top + 1, right - 2, top + 1);
    p.drawLine(1, top + 1, 1, bottom - 2);
    p.drawLine(0, bottom, right, bottom);
    p.drawLine(right, top, right, bottom);

    const QRect caption = captionRect();
    if (caption.isEmpty()) return;
    // Filling the caption's rectangle first erases the border line that would otherwise run
    // through the text.
    p.fillRect(caption, pal.brush(backgroundRole()));
    style()->drawItemText(&p, caption.adjusted(kCaptionPad, 0, -kCaptionPad, 0),
                          Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, pal, isEnabled(),
                          title(), foregroundRole());
}

} // namespace zarn::ui
