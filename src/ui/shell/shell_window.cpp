#include "ui/shell/shell_window.h"

#include "ui/shell/placement.h"
#include "ui/widgets/twips.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace zarn::ui {

namespace {

Qt::WindowFlags flagsFor(FrameStyle frame) {
    switch (frame) {
    case FrameStyle::FixedSingle:
        return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
               Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
    case FrameStyle::Sizable:
        return Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
               Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
    case FrameStyle::FixedDialog:
        return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
               Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
    }
    return Qt::Window;
}

// The border and title bar the window system puts around a window, none
// while it has not framed it yet.
QMargins frameMargins(const QWidget* window) {
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

// The frame of another window of the program on the screen: the best guess
// for a window that the window system has not framed yet. Only windows
// already drawn are asked (see showEvent).
QMargins frameOfAnotherWindow(const QWidget* window) {
    for (QWidget* other : QApplication::topLevelWidgets()) {
        if (other == window || !qobject_cast<ShellWindow*>(other) || !other->windowHandle() ||
            !other->windowHandle()->isExposed())
            continue;
        if (const QMargins frame = frameMargins(other); !frame.isNull()) return frame;
    }
    return {};
}

} // namespace

ShellWindow::ShellWindow(Shell& shell, const WindowDesign& design)
    : QWidget(nullptr, flagsFor(design.frame)), shell_(shell), id_(design.id),
      client_(new QWidget(this)) {
    setObjectName(windowName(design.id));
    setWindowTitle(design.caption);
    client_->setObjectName(QStringLiteral("client"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(client_);

    const QSize size = twipsSize(design.clientWidth, design.clientHeight);
    if (design.frame == FrameStyle::Sizable) {
        client_->resize(size);
        client_->setMinimumSize(1, 1);
        resize(size);
    } else {
        client_->setFixedSize(size);
        layout->setSizeConstraint(QLayout::SetFixedSize);
    }
    move(px(design.left), px(design.top));
}

QMenuBar* ShellWindow::menuBar() {
    if (!menuBar_) {
        menuBar_ = new QMenuBar(this);
        menuBar_->setNativeMenuBar(false);
        static_cast<QVBoxLayout*>(layout())->setMenuBar(menuBar_);
    }
    return menuBar_;
}

QMenu* ShellWindow::addMenu(const QString& name, const QString& caption) {
    QMenu* menu = menuBar()->addMenu(caption);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    return menu;
}

QAction* ShellWindow::addItem(QMenu* menu, const QString& name, const QString& caption,
                              std::function<void()> handler) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    action->setParent(this); // findChild<QAction*> on the window finds it
    connect(action, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
    return action;
}

QAction* ShellWindow::addCheckItem(QMenu* menu, const QString& name, const QString& caption,
                                   std::function<void()> handler) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    action->setParent(this);
    action->setCheckable(true);
    connect(action, &QAction::triggered, this, [action, handler = std::move(handler)] {
        // Qt has flipped the mark already; put it back before the handler decides.
        action->setChecked(!action->isChecked());
        handler();
    });
    return action;
}

void ShellWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    if (!closingByShell_) shell_.close(id_); // the title bar's close button
}

// A window opens at its design position wherever that fits its screen. Its
// frame is first guessed from the program's other windows, then known once
// the window system has framed the window and shows it: it is placed again then.
void ShellWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (placed_) return;
    placed_ = true;
    // Its own frame is not asked for yet: the window system keeps the first
    // answer, and before the window is mapped that is none.
    if (windowHandle()) windowHandle()->installEventFilter(this);
    keepOnScreen(frameOfAnotherWindow(this));
}

bool ShellWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle() && event->type() == QEvent::Expose &&
        windowHandle()->isExposed()) {
        windowHandle()->removeEventFilter(this);
        keepOnScreen(frameMargins(this));
    }
    return QWidget::eventFilter(watched, event);
}

void ShellWindow::keepOnScreen(const QMargins& frame) {
    // The inside of the window, as placed or to be placed, and the frame around it.
    const QRect inside = geometry();
    const QRect outer = inside.marginsAdded(frame);
    QScreen* screen = QGuiApplication::screenAt(outer.center());
    if (!screen) screen = this->screen();
    if (!screen) return;
    const QRect to = placedFrame(outer, screen->availableGeometry());
    // Set by its inside: that means the same before and after the window
    // system has framed the window.
    if (to != outer) setGeometry(to.marginsRemoved(frame));
}

QRect ShellWindow::placedFrame(const QRect& outer, const QRect& available) const {
    return {placeWithin(available, outer), outer.size()};
}

} // namespace zarn::ui
