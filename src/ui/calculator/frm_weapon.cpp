/*
 * Builds the Weapon Damage Calculator window from three alike slots (two-handed, right hand, left
 * hand), each a framed weapon list, damage and delay fields, a manual-input button and three
 * result labels. The constructor makes the menus, then the slots, chains the tab order, adds the
 * total-damage controls and the export helper, and only then opens one weapon cursor per slot,
 * which fills the list and feeds the two fields. Picking a weapon or pressing a slot's button
 * recomputes that slot's labels through the core functions and emits inputsChanged. figuresFrom_
 * records where each slot's figures came from, a weapon's name or manual input.
 */
#include "ui/calculator/frm_weapon.h"

#include "core/slot_figures.h"
#include "core/weapon_schema.h"
#include "ui/calculator/total_damage_controls.h"
#include "ui/calculator/weapon_files.h"
#include "ui/widgets/caption_frame.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/twips.h"
#include "ui/widgets/weapon_cursor.h"
#include "ui/widgets/weapon_list.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace zarn::ui {

namespace {

// These tables are indexed by slot: 0 two-handed, 1 right hand, 2 left hand; both one-handed slots
// list the same query.
const char* const kSlotCaptions[] = {"2 Handed", "1 Handed (Right Hand)", "1 Handed (Left Hand)"};
const char* const kButtonNames[] = {"Command2", "Command6", "Command8"};
const char* const kSlotQueries[] = {weapons::kTwoHandedQuery, weapons::kOneHandedQuery,
                                    weapons::kOneHandedQuery};
// The frame lefts step by 3000 twips: one frame width of 2775 plus a gap of 225.
constexpr int kFrameLefts[] = {120, 3120, 6120};

// Names an indexed control; for example arrayName("Frame2", 1) gives Frame2(1).
QString arrayName(const char* name, int index) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

// The result labels take a 1-based suffix instead: slot 0 gives lblMaxDamage1.
QString slotLabelName(const char* name, int index) {
    return QLatin1String(name) + QString::number(index + 1);
}

// The labels' current texts, which the core calculations take alongside the fields' texts.
SlotLabels labelsOf(const WeaponSlot& slot) {
    return {slot.maxDamage->text().toStdString(), slot.delaySeconds->text().toStdString(),
            slot.perSecond->text().toStdString()};
}

// A figure is written whole: one too long for its label can be read in its tooltip.
void showLabels(const WeaponSlot& slot, const SlotLabels& labels) {
    setTextTippedWhenCut(slot.maxDamage, QString::fromStdString(labels.maxDamage));
    setTextTippedWhenCut(slot.delaySeconds, QString::fromStdString(labels.delaySeconds));
    setTextTippedWhenCut(slot.perSecond, QString::fromStdString(labels.perSecond));
}

} // namespace

FrmWeapon::FrmWeapon(Shell& shell)
    : ShellWindow(shell, {kId, QStringLiteral("Weapon Damage Calculator"), FrameStyle::FixedSingle,
                          8970, 4200, 1095, 2265}) {
    buildMenus();
    for (int i = 0; i < kSlotCount; ++i)
        buildSlot(i);

    // Focus moves slot by slot: list, damage, delay, button.
    QWidget* previous = nullptr;
    // Chains twelve widgets, slot 0's four, then slot 1's, then slot 2's, leaving previous at the
    // third slot's button.
    for (const WeaponSlot& slot : slots_) {
        for (QWidget* next :
             {static_cast<QWidget*>(slot.list), static_cast<QWidget*>(slot.damage),
              static_cast<QWidget*>(slot.delay), static_cast<QWidget*>(slot.button)}) {
            if (previous) setTabOrder(previous, next);
            previous = next;
        }
    }
    // TotalDamageControls receives that last widget of the chain; its inputsEdited signal is
    // passed on as this window's inputsChanged.
    totalDamage_ = new TotalDamageControls(*this, previous);
    connect(totalDamage_, &TotalDamageControls::inputsEdited, this, &FrmWeapon::inputsChanged);
    // export_ is set by buildMenus, which is why the menus must be built before this helper is
    // made.
    files_ = new WeaponFiles(*this, export_);
    // The cursors come last: their rows are read while the window is built.
    for (int i = 0; i < kSlotCount; ++i)
        openSlot(i);
}

void FrmWeapon::buildMenus() {
    QMenu* file = addMenu(QStringLiteral("File"), QStringLiteral("File"));
    // The Close item is captioned Exit and ends the program through exitProgram.
    addItem(file, QStringLiteral("Close"), QStringLiteral("Exit"),
            [this] { shell().exitProgram(); });

    QMenu* windows = addMenu(QStringLiteral("Windows"), QStringLiteral("Windows"));
    addItem(windows, QStringLiteral("ManaCalculator"), QStringLiteral("Mana Calculator"),
            [this] { shell().show(WindowId::Form1); });
    addItem(windows, QStringLiteral("WeaponDamageCalculator"),
            QStringLiteral("Weapon Damage Calculator"), [this] { shell().show(kId); });
    addItem(windows, QStringLiteral("wepstats"), QStringLiteral("Weapon Stats"),
            [this] { shell().show(WindowId::frmWepInfo1); });
    QAction* odds = addItem(windows, QStringLiteral("mnuWeaponOdds"), QStringLiteral("Weapon Odds"),
                            [this] { shell().show(WindowId::FrmWeaponOdds); });
    // From every window of the program, with a key no window uses for anything else.
    odds->setShortcut(kWeaponOddsShortcut);
    odds->setShortcutContext(Qt::ApplicationShortcut);

    QMenu* options = addMenu(QStringLiteral("options"), QStringLiteral("Options"));
    // history_ and export_ are kept: historyMode and the two toggles read and set their check
    // marks.
    history_ =
        addCheckItem(options, QStringLiteral("history"),
                     QStringLiteral("Show Weapon Damage History"), [this] { toggleHistoryMode(); });
    export_ = addCheckItem(options, QStringLiteral("export"),
                           QStringLiteral("Export Weapon Damage History to File"),
                           [this] { toggleHistoryExport(); });

    QMenu* about = addMenu(QStringLiteral("About"), QStringLiteral("About"));
    addItem(about, QStringLiteral("AboutZARN"), QStringLiteral("About ZARN"),
            [this] { shell().showModal(WindowId::frmAbout); });
    addItem(about, QStringLiteral("notes"), QStringLiteral("Notes"),
            [this] { shell().showModal(WindowId::Form2); });
}

// The slot's controls are children of its frame, so their twips positions count from the frame's
// corner; the list's clicked signal and the button both carry i to their handlers.
void FrmWeapon::buildSlot(int i) {
    WeaponSlot& slot = slots_[i];
    slot.frame = new CaptionFrame(QLatin1String(kSlotCaptions[i]), client());
    slot.frame->setObjectName(arrayName("Frame2", i));
    slot.frame->setGeometry(twipsRect(kFrameLefts[i], 120, 2775, 2775));
    QWidget* f = slot.frame;

    slot.list = new WeaponList(f);
    // List names count from 1: slot 0's list is DBCombo1, slot 2's DBCombo3.
    slot.list->setObjectName(QStringLiteral("DBCombo%1").arg(i + 1));
    slot.list->setGeometry(twipsRect(120, 240, 2535, 315));
    connect(slot.list, &WeaponList::clicked, this, [this, i] { selectWeapon(i); });

    slot.button = new QPushButton(QStringLiteral("Calculate Manual Input"), f);
    slot.button->setObjectName(QLatin1String(kButtonNames[i]));
    slot.button->setGeometry(twipsRect(240, 600, 2295, 255));
    connect(slot.button, &QPushButton::clicked, this, [this, i] { calculateManualInput(i); });

    captionLabel(f, arrayName("Label4", i), QStringLiteral("Weapon's Damage"), 120, 960, 1575, 255);
    slot.damage = textField(f, arrayName("wepdamage", i), 1800, 960, 735, 285);

    captionLabel(f, arrayName("Label5", i), QStringLiteral("Weapon's Delay"), 120, 1320, 1575, 255);
    slot.delay = textField(f, arrayName("wepdelay", i), 1800, 1320, 735, 285);

    captionLabel(f, arrayName("Label6", i), QStringLiteral("Maximum Damage"), 120, 1680, 1815, 375);
    slot.maxDamage = resultLabel(f, slotLabelName("lblMaxDamage", i), 1800, 1680, 735, 255);
    captionLabel(f, arrayName("Label7", i), QStringLiteral("Delay in Seconds"), 120, 2040, 1575,
                 375);
    slot.delaySeconds = resultLabel(f, slotLabelName("lblDelaySecond", i), 1800, 2040, 735, 255);
    captionLabel(f, arrayName("Label8", i), QStringLiteral("Max Damage/Second"), 120, 2400, 1575,
                 255);
    slot.perSecond = resultLabel(f, slotLabelName("lblDelayPerSecond", i), 1800, 2400, 735, 255);
}

void FrmWeapon::openSlot(int i) {
    WeaponSlot& slot = slots_[i];
    // Each slot has a cursor of its own, also where two slots open one query.
    slot.cursor = new WeaponCursor(QStringLiteral("Data%1").arg(i + 1), this);
    // Slots 1 and 2 pass the same query here.
    slot.cursor->open(shell().reader(), kWeaponDatabase, kSlotQueries[i]);
    slot.cursor->bindList(slot.list);
    QLineEdit* damage = slot.damage;
    QLineEdit* delay = slot.delay;
    // The bound setters capture the two field widgets themselves, so a cursor move writes the
    // weapon's damage and delay straight into this slot's fields.
    slot.cursor->bindField([damage](const QString& t) { damage->setText(t); }, weapons::kDamage);
    slot.cursor->bindField([delay](const QString& t) { delay->setText(t); }, weapons::kDelay);
}

// Runs on each click of the slot's list and from pickRow; figuresFrom_ keeps the weapon's name as
// the source of the slot's figures.
void FrmWeapon::selectWeapon(int i) {
    // Skipped when nothing is selected: the figures are then made from the
    // fields as they stand, and come from wherever those did.
    if (slots_[i].cursor->moveToSelectedEntry())
        figuresFrom_[i] = slots_[i].cursor->fieldText(weapons::kName);
    recalculateSlotFigures(i);
}

void FrmWeapon::pickRow(int i, int row) {
    const WeaponSlot& slot = slots_[i];
    // Rows outside 0 to rowCount - 1 are ignored; in a five-row query, row 5 does nothing.
    if (row < 0 || static_cast<std::size_t>(row) >= slot.cursor->query().rowCount()) return;
    const data::FieldColumn names = slot.cursor->query().fieldColumn(weapons::kName);
    const std::string_view name = names.text(static_cast<std::size_t>(row));
    // The name comes from the query's name column at that row; selectWeapon then runs as a click
    // on the list would.
    slot.list->showRow(row, QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    selectWeapon(i);
}

void FrmWeapon::calculateManualInput(int i) {
    const WeaponSlot& slot = slots_[i];
    // The slot index goes to the core with the raw texts and the current labels; the labels it
    // returns are shown even when it also returns a message.
    ManualResult result = zarn::calculateManualInput(
        i, slot.damage->text().toStdString(), slot.delay->text().toStdString(), labelsOf(slot));
    figuresFrom_[i] = QStringLiteral("manual input");
    showLabels(slot, result.labels);
    emit inputsChanged();
    // The message box comes after the labels are updated and inputsChanged is emitted, so the
    // figures are already shown when it appears.
    if (result.message)
        shell().showMessage(QString::fromStdString(*result.message), QStringLiteral("OOPS!"));
}

void FrmWeapon::recalculateSlotFigures(int i) {
    const WeaponSlot& slot = slots_[i];
    // The core gets the fields and labels as they stand and returns the labels to show;
    // figuresFrom_ is left as it was.
    showLabels(slot,
               zarn::recalculateSlotFigures(slot.damage->text().toStdString(),
                                            slot.delay->text().toStdString(), labelsOf(slot)));
    emit inputsChanged();
}

bool FrmWeapon::historyMode() const {
    return history_->isChecked();
}

// Leaving history mode discards the full results window and its history;
// entering it discards the short one.
void FrmWeapon::toggleHistoryMode() {
    // The check mark is read and then set to the opposite here, so the window closed is the one
    // belonging to the mode being left.
    if (history_->isChecked()) {
        shell().close(WindowId::FrmDamageResults);
        history_->setChecked(false);
    } else {
        shell().close(WindowId::frmShortWeaponDamageResults);
        history_->setChecked(true);
    }
}

void FrmWeapon::toggleHistoryExport() {
    // The export state is kept by WeaponFiles, which was given the export_ item when it was made.
    files_->toggleExport();
}

} // namespace zarn::ui
