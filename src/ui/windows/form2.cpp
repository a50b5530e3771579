/*
 * Shows the damage calculator's notes: a single word-wrapped label of fixed text and an OK button
 * that asks the shell to close this window. keyPressEvent turns Escape, Return and Enter into a
 * click on OK, so all three close the window the same way the button does.
 */
#include "ui/windows/form2.h"

#include "ui/widgets/twips.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace zarn::ui {

namespace {

const char* const kNotes =
    "These calculations show maximum damage over time for the given weapons and character "
    "level, NOT actual or average damage. These calculations also do not account for STR "
    "bonuses. The calculations for duel weild and double attack use probability equations, so "
    "the results will change each time you press the calculate button. You can use this to "
    "\"average\" the maximum damage you can do.";

} // namespace

Form2::Form2(Shell& shell)
    : ShellWindow(shell, {kId, QStringLiteral("Weapon Damage Calculator Notes"),
                          FrameStyle::FixedSingle, 7680, 1575, 3150, 4200}) {
    auto* text = new QLabel(QString::fromUtf8(kNotes), client());
    text->setObjectName(QStringLiteral("lbl1"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text->setGeometry(twipsRect(120, 120, 7455, 855));

    command1_ = new QPushButton(QStringLiteral("OK"), client());
    command1_->setObjectName(QStringLiteral("Command1"));
    command1_->setGeometry(twipsRect(2880, 1080, 1695, 375));
    command1_->setDefault(true);
    command1_->setAutoDefault(true); // Enter while it has the focus presses it
    // The window closes through the shell by its id, not by closing itself.
    connect(command1_, &QPushButton::clicked, this, [this] { this->shell().close(kId); });
    command1_->setFocus();
}

void Form2::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // click() emits clicked, so the key takes the same close path as pressing the button.
        command1_->click();
        return;
    default:
        // Any other key goes to ShellWindow unchanged.
        ShellWindow::keyPressEvent(event);
    }
}

} // namespace zarn::ui
