#pragma once
// The program's style: the one the platform picks, drawing everything as it
// would, except that the menu bar's overflow button gets its icon when it is
// first drawn. Qt's menu bars set that icon as they are built, and reading it
// makes Qt look through every image format plugin: a cost on every start for
// a button that only shows when a window is too narrow for its menus.

#include <QProxyStyle>

namespace zarn::ui {

class ProgramStyle : public QProxyStyle {
    Q_OBJECT
public:
    // The style of that name (the platform's choice), under this one.
    explicit ProgramStyle(const QString& baseName);

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

} // namespace zarn::ui
