/*
 * Builds the About box's controls, then fills in the title and version. showTitleAndVersion finds
 * its two labels by the object names that buildControls gave them, so it can only run after
 * buildControls. OK asks the shell to close the box. System Info passes the host's registry and
 * system information to StartSysInfo and shows a message only when the outcome is Unavailable.
 * Escape, Return and Enter that reach the window press OK.
 */
#include "ui/windows/frm_about.h"

#include "core/app_info.h"
#include "core/sysinfo.h"
#include "platform/host_sysinfo.h"
#include "ui/shell/app_icon.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/twips.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace zarn::ui {

namespace {

const char* const kDistributionNote =
    "ZARN may be copied and passed on to other players freely, as long as it stays unchanged "
    "and free of charge. It comes without any warranty.";

// Sets the label's text colour to black in its palette, whatever colour the style would otherwise
// use.
void blackText(QLabel* label) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
}

// One stroke of the etched rule: a flat strip of colour from x1 to x2 (twips).
void ruleStroke(QWidget* parent, const QString& name, int x1, int x2, int y, int thickness,
                QColor colour) {
    auto* stroke = new QWidget(parent);
    stroke->setObjectName(name);
    // Each end is converted from twips on its own, and the width is px(x2) - px(x1) + 1 so both
    // end pixels are covered. For example, if px(x1) is 6 and px(x2) is 10, the strip spans pixels
    // 6 to 10, five wide. y and thickness are already in pixels.
    stroke->setGeometry(px(x1), y, px(x2) - px(x1) + 1, thickness);
    QPalette palette = stroke->palette();
    palette.setColor(QPalette::Window, colour);
    stroke->setPalette(palette);
    // A plain QWidget paints no background unless this is set, so without it the palette colour
    // would never appear.
    stroke->setAutoFillBackground(true);
}

} // namespace

frmAbout::frmAbout(Shell& shell)
    : ShellWindow(shell, {kId, QString(), FrameStyle::FixedDialog, 5730, 2745, 3810, 3525}) {
    buildControls();
    showTitleAndVersion(); // the box is created anew each time it opens
}

void frmAbout::buildControls() {
    QWidget* c = client();

    auto* picIcon = new QLabel(c);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    picIcon->setGeometry(twipsRect(240, 240, 540, 540));
    picIcon->setAlignment(Qt::AlignCenter);
    picIcon->setPixmap(QPixmap::fromImage(appIconImage(32)));

    // The title and version labels are created empty; showTitleAndVersion fills them in by these
    // object names.
    QLabel* title = captionLabel(c, QStringLiteral("lblTitle"), QString(), 1050, 240, 3885, 240);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    blackText(title);
    captionLabel(c, QStringLiteral("lblVersion"), QString(), 1080, 1080, 3885, 225);

    // The etched rule: a grey line with a white one just below it.
    const int ruleTop = px(1440);
    // The grey stroke is one pixel thick at ruleTop. The white stroke is two thick, starts one
    // pixel lower and spans 120 to 5669 instead of 90 to 5654, so together they read as an etched
    // line.
    ruleStroke(c, QStringLiteral("Line1(0)"), 90, 5654, ruleTop, 1, QColor(128, 128, 128));
    ruleStroke(c, QStringLiteral("Line1(1)"), 120, 5669, ruleTop + 1, 2, Qt::white);

    QLabel* note = captionLabel(c, QStringLiteral("lblDisclaimer"),
                                QString::fromLatin1(kDistributionNote), 240, 1560, 3870, 825);
    note->setWordWrap(true);
    blackText(note);

    cmdOK_ = new QPushButton(QStringLiteral("OK"), c);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdOK_->setGeometry(twipsRect(4245, 1560, 1260, 345));
    // OK is the box's default button.
    cmdOK_->setDefault(true);
    connect(cmdOK_, &QPushButton::clicked, this, [this] { shell().close(kId); });

    cmdSysInfo_ = new QPushButton(QStringLiteral("&System Info..."), c); // Alt+S
    cmdSysInfo_->setObjectName(QStringLiteral("cmdSysInfo"));
    cmdSysInfo_->setGeometry(twipsRect(4260, 2040, 1245, 345));
    cmdSysInfo_->setAutoDefault(true); // Enter while it has the focus presses it
    connect(cmdSysInfo_, &QPushButton::clicked, this, [this] { openSystemInformation(); });

    setTabOrder(cmdOK_, cmdSysInfo_);
    cmdOK_->setFocus();
}

void frmAbout::showTitleAndVersion() {
    const QString title = QString::fromLatin1(kApplicationTitle);
    setWindowTitle(QStringLiteral("About ") + title);
    // The lookup depends on buildControls having already created a child with this exact object
    // name.
    findChild<QLabel*>(QStringLiteral("lblVersion"))
        ->setText(
            QString::fromStdString(versionText(kVersionMajor, kVersionMinor, kVersionRevision)));
    findChild<QLabel*>(QStringLiteral("lblTitle"))->setText(title);
}

void frmAbout::openSystemInformation() {
    // The registry and the system information are fetched fresh on each press and dereferenced for
    // StartSysInfo.
    const auto registry = platform::hostRegistry();
    const auto host = platform::hostSysInfo();
    // Any outcome other than Unavailable shows nothing here.
    if (StartSysInfo(*registry, *host) == SysInfoOutcome::Unavailable)
        shell().showMessage(QString::fromLatin1(kSysInfoUnavailable)); // the application title
}

void frmAbout::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A focused button takes Enter itself; what reaches here is OK's.
        cmdOK_->click();
        return;
    default:
        ShellWindow::keyPressEvent(event);
    }
}

} // namespace zarn::ui
