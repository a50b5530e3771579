#pragma once
// A frame drawn the classic way: an etched border whose top line runs
// through the middle of the caption, the caption standing on that line at
// the frame's top left. Children are placed from the frame's outer top-left
// corner; a control at 240 twips from the top sits below the border and the
// caption. It stays a QGroupBox, so the caption is its title().

#include <QGroupBox>

namespace zarn::ui {

class CaptionFrame : public QGroupBox {
    Q_OBJECT
public:
    CaptionFrame(const QString& caption, QWidget* parent);

    // The row of the top border line, in the frame's own pixels.
    int borderTop() const;
    // Where the caption is drawn: on the top border, from 8 px (120 twips) in.
    QRect captionRect() const;
    // The inside of the border, where the children stand.
    QRect contentArea() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace zarn::ui
