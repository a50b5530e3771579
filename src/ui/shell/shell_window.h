#pragma once
// Base of the program's windows: caption, frame, client area of a fixed design
// size below an optional menu bar, and the link back to the shell.

#include "ui/shell/shell.h"

#include <QWidget>

#include <functional>

class QMargins;
class QMenu;
class QMenuBar;
class QAction;

namespace zarn::ui {

enum class FrameStyle {
    FixedSingle, // thin frame, title bar with its close button, not resizable
    Sizable,     // resizable, minimize and maximize buttons
    FixedDialog, // dialog frame, close button only, no taskbar entry
};

struct WindowDesign {
    WindowId id;
    QString caption;
    FrameStyle frame;
    int clientWidth;  // twips
    int clientHeight; // twips
    int left;         // design position, twips
    int top;
};

class ShellWindow : public QWidget {
    Q_OBJECT
public:
    ShellWindow(Shell& shell, const WindowDesign& design);

    WindowId id() const { return id_; }
    Shell& shell() const { return shell_; }
    // The inside of the window below the menu bar; controls are placed on it.
    QWidget* client() const { return client_; }

protected:
    QMenuBar* menuBar();
    QMenu* addMenu(const QString& name, const QString& caption);
    QAction* addItem(QMenu* menu, const QString& name, const QString& caption,
                     std::function<void()> handler);
    // A check-mark item: choosing it never changes the mark by itself; the
    // handler sets or clears it.
    QAction* addCheckItem(QMenu* menu, const QString& name, const QString& caption,
                          std::function<void()> handler);

    // Where the window's frame (`outer`, title bar and borders included, at
    // its design place) first stands on a screen of that available area:
    // there, moved just enough to lie within the area.
    virtual QRect placedFrame(const QRect& outer, const QRect& available) const;

    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Places the window, whose frame has these margins around it, where
    // placedFrame says.
    void keepOnScreen(const QMargins& frame);

    friend class Shell;
    Shell& shell_;
    WindowId id_;
    QWidget* client_;
    QMenuBar* menuBar_ = nullptr;
    bool closingByShell_ = false;
    bool placed_ = false; // kept on the screen when first shown
};

} // namespace zarn::ui
