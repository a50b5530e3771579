#include "ui/shell/message.h"

#include <QApplication>
#include <QMessageBox>

namespace zarn::ui {

void MessageBoxPresenter::present(const QString& text, const QString& title) {
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QMessageBox box(QMessageBox::NoIcon, title, shown, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace zarn::ui
