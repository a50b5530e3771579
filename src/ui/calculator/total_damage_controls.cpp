/*
 * Builds the lower controls of the main window and runs the Calculate Total Damage press. A press
 * shows one results window, gathers the fields, boxes and slot labels into inputs, and hands them
 * with the roll source to the core calculation. Every returned figure is written into both results
 * windows. A full run then appends its history line before the finished-run hook is called. Edits
 * to any field or box re-emit inputsEdited, and every press ends with the pressed signal.
 */
#include "ui/calculator/total_damage_controls.h"

#include "core/history_line.h"
#include "platform/clock.h"
#include "ui/calculator/frm_damage_results.h"
#include "ui/calculator/frm_short_weapon_damage_results.h"
#include "ui/calculator/frm_weapon.h"
#include "ui/calculator/results_window.h"
#include "ui/widgets/caption_frame.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/twips.h"
#include "ui/widgets/weapon_list.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace zarn::ui {

namespace {

QLineEdit* field(QWidget* parent, const QString& name, QRect place) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(place);
    // 32767 * 32 is 1048544 characters, so the field no longer cuts long pasted text at
    // QLineEdit's default of 32767.
    edit->setMaxLength(32767 * 32); // no practical limit
    return edit;
}

// Wider than designed when our font needs it, but inside its frame.
QCheckBox* checkBox(QWidget* frame, const QString& name, const QString& caption, QRect place) {
    auto* box = new QCheckBox(caption, frame);
    box->setObjectName(name);
    // The room runs to 2 pixels short of the frame's right edge.
    const int room = frame->width() - place.left() - 2;
    // The width never drops below the design width, even when the room is smaller. With a
    // 150-pixel design, 180 of room and a 200-pixel hint, the box gets 180.
    place.setWidth(
        std::clamp(box->sizeHint().width(), place.width(), std::max(place.width(), room)));
    box->setGeometry(place);
    return box;
}

CaptionFrame* frame(QWidget* parent, const QString& name, const QString& caption, QRect place) {
    auto* box = new CaptionFrame(caption, parent);
    box->setObjectName(name);
    box->setGeometry(place);
    return box;
}

// Slot figures are read from the labels' shown text, so a press uses exactly what the window
// displays.
std::string textOf(const QLabel* label) {
    return label->text().toStdString();
}

} // namespace

// The controls hang on the window's client area and this object on the window, so both go when the
// window does. Rolls come from the program's source until setRollSource replaces it.
TotalDamageControls::TotalDamageControls(FrmWeapon& window, QWidget* focusBefore)
    : QObject(&window), window_(window), rolls_(&platform::programRolls()) {
    QWidget* c = window.client();
    QLabel* level = captionLabel(c, QStringLiteral("Label1"), QStringLiteral("Character's Level:"),
                                 240, 3120, 1455, 255);
    // The caption may widen to fit its text but stops 3 pixels before txtLevel, which starts at
    // 1920 twips.
    widenToText(level, px(1455), px(1920) - 3); // up to its field
    txtLevel_ = field(c, QStringLiteral("txtLevel"), twipsRect(1920, 3120, 735, 285));
    QLabel* seconds =
        captionLabel(c, QStringLiteral("Label2"),
                     QStringLiteral("Number of seconds to calculate for:"), 240, 3480, 1455, 375);
    // Two lines high: the caption wraps in its design width.
    seconds->setWordWrap(true);
    // The height becomes the larger of the design height and what the wrapped text needs at the
    // design width, so a font that wraps onto more lines is not clipped.
    seconds->resize(seconds->width(),
                    std::max(seconds->height(), seconds->heightForWidth(seconds->width())));
    txtSeconds_ = field(c, QStringLiteral("txtSeconds"), twipsRect(1920, 3600, 735, 285));

    CaptionFrame* twoHanded = frame(c, QStringLiteral("Frame1"), QStringLiteral("2 Handed"),
                                    twipsRect(3120, 3000, 2775, 615));
    chkDA2h_ =
        checkBox(twoHanded, QStringLiteral("chkDA2h"), QStringLiteral("Account for Double Attack"),
                 twipsRect(240, 240, 2295, 255));
    CaptionFrame* oneHanded = frame(c, QStringLiteral("Frame3"), QStringLiteral("1 Handed"),
                                    twipsRect(6120, 3000, 2775, 975));
    chkDA1h_ =
        checkBox(oneHanded, QStringLiteral("chkDA1h"), QStringLiteral("Account for Double Attack"),
                 twipsRect(240, 240, 2295, 255));
    chkDW1h_ = checkBox(oneHanded, QStringLiteral("chkDW1h"),
                        QStringLiteral("Account for Duel Wield"), twipsRect(240, 600, 2295, 255));

    command4_ = new QPushButton(QStringLiteral("Calculate Total Damage"), c);
    command4_->setObjectName(QStringLiteral("Command4"));
    command4_->setGeometry(twipsRect(3480, 3720, 2055, 375));
    // The lambda drops the clicked flag, so the handler runs without arguments.
    connect(command4_, &QPushButton::clicked, this, [this] { calculateTotalDamage(); });
    // Typing, a setText from the program, or any box change emits inputsEdited, so restoring saved
    // inputs fires it too.
    for (QLineEdit* edit : {txtLevel_, txtSeconds_})
        connect(edit, &QLineEdit::textChanged, this, &TotalDamageControls::inputsEdited);
    for (QCheckBox* box : {chkDA2h_, chkDA1h_, chkDW1h_})
        connect(box, &QCheckBox::stateChanged, this, &TotalDamageControls::inputsEdited);

    // Chains the tab order from focusBefore through the fields, boxes and button. With no
    // focusBefore, the chain simply starts at txtLevel.
    QWidget* previous = focusBefore;
    for (QWidget* next : std::initializer_list<QWidget*>{txtLevel_, txtSeconds_, chkDA2h_, chkDA1h_,
                                                         chkDW1h_, command4_}) {
        if (previous) QWidget::setTabOrder(previous, next);
        previous = next;
    }
}

// Every value is raw, unparsed text; checking and converting are left to the core calculation.
TotalDamageInputs TotalDamageControls::inputs() const {
    TotalDamageInputs in;
    in.level = txtLevel_->text().toStdString();
    in.seconds = txtSeconds_->text().toStdString();
    for (int i = 0; i < kSlotCount; ++i) {
        in.delaySeconds[i] = textOf(window_.slot(i).delaySeconds);
        in.perSecond[i] = textOf(window_.slot(i).perSecond);
    }
    // Only a full check counts; a partially checked box reads as off.
    in.accountDA2h = chkDA2h_->checkState() == Qt::Checked;
    in.accountDA1h = chkDA1h_->checkState() == Qt::Checked;
    in.accountDW1h = chkDW1h_->checkState() == Qt::Checked;
    return in;
}

// Every figure goes into both windows; the one not shown is created hidden.
void TotalDamageControls::writeFigures(const std::vector<LabelWrite>& writes) {
    // Both windows are looked up on each call, and each figure goes to the full window first, then
    // to the short one.
    Shell& shell = window_.shell();
    DamageResultsWindow* windows[] = {shell.get<FrmDamageResults>(),
                                      shell.get<frmShortWeaponDamageResults>()};
    for (const LabelWrite& w : writes)
        for (DamageResultsWindow* results : windows)
            results->writeFigure(w.label, QString::fromStdString(w.text));
}

void TotalDamageControls::calculateTotalDamage() {
    Shell& shell = window_.shell();
    // Shown before the checks, so a refused press still brings up the last figures.
    shell.show(window_.historyMode() ? WindowId::FrmDamageResults
                                     : WindowId::frmShortWeaponDamageResults);

    // Writes, run and message are each handled on their own and in that order, so a press can both
    // write figures and report a message.
    const TotalDamageOutcome out = zarn::calculateTotalDamage(inputs(), *rolls_);
    if (!out.writes.empty()) writeFigures(out.writes);
    if (out.run) {
        // The history line goes in before runFinished_, so the hook sees the list already holding
        // this press.
        shell.get<FrmDamageResults>()->appendHistoryLine(
            QString::fromStdString(historyLine(*out.run)));
        if (runFinished_) {
            // FinishedRun only refers to out.run, which is local, so the hook must not keep it
            // past the call. Names are each slot list's text now, which after a restore need not
            // be the weapon behind the figures.
            FinishedRun finished{*out.run, {}, txtLevel_->text(), txtSeconds_->text()};
            for (int i = 0; i < kSlotCount; ++i)
                finished.weaponNames[i] = window_.slot(i).list->text();
            runFinished_(finished);
        }
    }
    // The message comes after any figures are written, titled "OOPS!".
    if (out.message)
        shell.showMessage(QString::fromStdString(*out.message), QStringLiteral("OOPS!"));
    // The pointer refers into a local, so receivers may only use it during the emit.
    emit pressed(out.run ? &*out.run : nullptr);
}

} // namespace zarn::ui
