#pragma once
// The full results window: every figure of the last press and the history
// of presses.

#include "ui/calculator/results_window.h"

class QListWidget;

namespace zarn::ui {

// The last result above, the history of every run since the window was
// opened below; the history goes when the window closes.
class FrmDamageResults : public DamageResultsWindow {
    Q_OBJECT
public:
    static constexpr WindowId kId = WindowId::FrmDamageResults;
    explicit FrmDamageResults(Shell& shell);

    void appendHistoryLine(const QString& line);
    QStringList historyLines() const;

private:
    QListWidget* listResults_;
};

} // namespace zarn::ui
