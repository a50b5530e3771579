/*
 * Browses the all-weapons query. The window lays out a weapon list and ten caption and value label
 * pairs described by kRows, then opens a WeaponCursor on the weapon database. It binds the list to
 * the cursor, and binds each value label to its row's column through a callback that writes the
 * text with a tooltip when it is cut. A click or keyboard choice on the list runs
 * showChosenWeapon, which moves the cursor to the selected entry.
 */
#include "ui/windows/frm_wep_info1.h"

#include "core/weapon_schema.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/twips.h"
#include "ui/widgets/weapon_cursor.h"
#include "ui/widgets/weapon_list.h"

#include <QLabel>

namespace zarn::ui {

namespace {

// A control's place in twips, turned into pixels by twipsRect inside captionLabel.
struct Place {
    int left, top, width, height;
};

// One caption label and the value label beside it, which shows one column of the current weapon.
struct ValueRow {
    const char* captionName;
    const char* caption;
    Place captionPlace;
    const char* valueName;
    const char* column; // the column of the query of all weapons it shows
    Place valuePlace;
};

using namespace weapons; // the columns shown

// A list at the top, a left column (type, lore, magic), a right column
// (1H / 2H, damage, delay) and four wide rows.
constexpr ValueRow kRows[] = {
    {"Label18", "Type:", {120, 600, 615, 255}, "Label19", kType, {1200, 600, 1335, 255}},
    {"Label20", "1H / 2H:", {3000, 600, 855, 255}, "Label21", kHands, {3960, 600, 1335, 255}},
    {"Label1", "Lore:", {120, 960, 495, 255}, "Label6", kLore, {1200, 960, 1215, 255}},
    {"Label14", "Damage:", {3000, 960, 855, 255}, "Label16", kDamage, {3960, 960, 1335, 255}},
    {"Label2", "Magic:", {120, 1320, 615, 255}, "Label8", kMagic, {1200, 1320, 1215, 255}},
    {"Label15", "Delay:", {3000, 1320, 615, 255}, "Label17", kDelay, {3960, 1320, 1215, 255}},
    {"Label3", "Classes:", {120, 1680, 615, 255}, "Label9", kClasses, {1200, 1680, 4335, 255}},
    {"Label4", "Races:", {120, 2040, 615, 255}, "Label10", kRaces, {1200, 2040, 4455, 255}},
    {"Label5", "Effects:", {120, 2400, 615, 255}, "Label11", kProcs, {1200, 2400, 4335, 255}},
    {"Label7", "Bonuses:", {120, 2760, 735, 255}, "Label12", kBonuses, {1200, 2760, 4335, 255}},
};

QLabel* label(QWidget* parent, const char* name, const QString& text, const Place& p) {
    return captionLabel(parent, QLatin1String(name), text, p.left, p.top, p.width, p.height);
}

} // namespace

frmWepInfo1::frmWepInfo1(Shell& shell)
    : ShellWindow(shell, {kId, QStringLiteral("Weapon Information"), FrameStyle::Sizable, 5670,
                          3285, 2205, 1980}) {
    // Controls keep their design places whatever the window's size.
    label(client(), "Label13", QStringLiteral("Weapon:"), {960, 120, 735, 255});
    list_ = new WeaponList(client());
    list_->setObjectName(QStringLiteral("DBCombo1"));
    list_->setGeometry(twipsRect(1920, 120, 2775, 315));

    // kRows and values_ share indexes, and values_ holds exactly ten labels to match the ten rows,
    // so adding a row also means enlarging values_.
    for (std::size_t i = 0; i < std::size(kRows); ++i) {
        const ValueRow& row = kRows[i];
        label(client(), row.captionName, QLatin1String(row.caption), row.captionPlace);
        values_[i] = label(client(), row.valueName, QString(), row.valuePlace);
    }

    // The cursor is created after the value labels because the bindings below capture their
    // pointers.
    data1_ = new WeaponCursor(QStringLiteral("Data1"), this);
    data1_->open(shell.reader(), kWeaponDatabase, weapons::kAllWeaponsQuery);
    data1_->bindList(list_);
    for (std::size_t i = 0; i < std::size(kRows); ++i) {
        QLabel* value = values_[i];
        // The lambda captures the label pointer itself, so each binding keeps its own label after
        // the loop ends.
        data1_->bindField([value](const QString& t) { setTextTippedWhenCut(value, t); },
                          kRows[i].column);
    }
    // Every click on the list, including a click on its text field or its button, runs the cursor
    // step.
    connect(list_, &WeaponList::clicked, this, &frmWepInfo1::showChosenWeapon);
}

void frmWepInfo1::showChosenWeapon() {
    // Moves the cursor to the row of the list's selected entry; what the labels show follows from
    // the bindings.
    data1_->moveToSelectedEntry();
}

} // namespace zarn::ui
