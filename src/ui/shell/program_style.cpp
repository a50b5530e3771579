#include "ui/shell/program_style.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPointer>
#include <QStyleOption>

#include <memory>

namespace zarn::ui {

namespace {

// The icon the base style gives, asked for the first time it is needed.
struct DeferredIcon {
    QPointer<QStyle> style;
    QStyle::StandardPixmap which;
    Qt::LayoutDirection direction;
    QIcon icon;
    bool made = false;

    const QIcon& get() {
        if (!made && style) {
            QStyleOption option;
            option.direction = direction;
            icon = style->standardIcon(which, &option);
            made = true;
        }
        return icon;
    }
};

// Every call asks the real icon at a device pixel ratio of 1: the icon this
// engine stands in for scales the sizes itself, as it does for any engine.
class DeferredIconEngine : public QIconEngine {
public:
    explicit DeferredIconEngine(std::shared_ptr<DeferredIcon> icon) : icon_(std::move(icon)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        icon_->get().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon_->get().pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return icon_->get().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return pixmap(size, mode, state).size();
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon_->get().availableSizes(mode, state);
    }
    // The base style always has this icon: saying so reads nothing.
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("zarn-deferred"); }
    QIconEngine* clone() const override { return new DeferredIconEngine(icon_); }

private:
    std::shared_ptr<DeferredIcon> icon_;
};

} // namespace

ProgramStyle::ProgramStyle(const QString& baseName) : QProxyStyle(baseName) {}

QIcon ProgramStyle::standardIcon(StandardPixmap which, const QStyleOption* option,
                                 const QWidget* widget) const {
    if (which != SP_ToolBarHorizontalExtensionButton)
        return QProxyStyle::standardIcon(which, option, widget);
    auto icon = std::make_shared<DeferredIcon>();
    icon->style = baseStyle();
    icon->which = which;
    icon->direction = option ? option->direction : QGuiApplication::layoutDirection();
    return QIcon(new DeferredIconEngine(std::move(icon)));
}

} // namespace zarn::ui
