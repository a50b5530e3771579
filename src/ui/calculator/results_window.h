#pragma once
// What the two results windows share: the labels of the last result, under
// the same names in both, written by "Calculate Total Damage".

#include "core/total_damage.h"
#include "ui/shell/shell_window.h"

#include <array>

class QLabel;

namespace zarn::ui {

class DamageResultsWindow : public ShellWindow {
    Q_OBJECT
public:
    void writeFigure(ResultLabel label, const QString& text);
    QString figure(ResultLabel label) const;

protected:
    // The result labels stand as in the full window, moved by (-dx, -dy)
    // twips; the average captions may grow leftwards as far as leftLimit (pixels).
    DamageResultsWindow(Shell& shell, const WindowDesign& design, int dx, int dy, int leftLimit);

private:
    void placeCaptions(int dx, int dy);
    void fitCaption(ResultLabel label);

    int dx_;
    int dy_;
    int leftLimit_;
    std::array<QLabel*, 9> figures_{};
};

} // namespace zarn::ui
