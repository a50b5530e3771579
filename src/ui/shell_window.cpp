#include "ui/shell_window.h"

#include "ui/placement.h"
#include "ui/twips.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>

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

// The frame of another shown window of the program: the best guess for a
// window that the window system has not framed yet.
QMargins frameOfAnotherWindow(const QWidget* window) {
    for (QWidget* other : QApplication::topLevelWidgets()) {
        if (other == window || !other->isVisible() || !qobject_cast<ShellWindow*>(other)) continue;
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

} // namespace zarn::ui

namespace zarn::ui {

// A window opens at its design position wherever that fits its screen; the
// frame is first guessed from the program's other windows, then placed again
// once the window system has drawn it.
void ShellWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (placed_) return;
    placed_ = true;
    const QMargins frame = frameMargins(this);
    if (!frame.isNull()) placedFramed_ = true;
    keepOnScreen(frame.isNull() ? frameOfAnotherWindow(this) : frame);
}

void ShellWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (!placed_ || placedFramed_ || !isVisible()) return;
    const QMargins frame = frameMargins(this);
    if (frame.isNull()) return;
    placedFramed_ = true;
    keepOnScreen(frame);
}

void ShellWindow::keepOnScreen(const QMargins& frame) {
    // pos() is where the frame's top-left corner stands, or is to stand.
    const QRect outer(pos(), size().grownBy(frame));
    QScreen* screen = QGuiApplication::screenAt(outer.center());
    if (!screen) screen = this->screen();
    if (!screen) return;
    const QPoint to = placeWithin(screen->availableGeometry(), outer);
    if (to != outer.topLeft()) move(to);
}

} // namespace zarn::ui
