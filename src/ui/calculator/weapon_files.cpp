#include "ui/calculator/weapon_files.h"

#include "files/calculator_files.h"
#include "files/saved_run.h"
#include "ui/calculator/frm_weapon.h"
#include "ui/calculator/total_damage_controls.h"
#include "ui/widgets/weapon_list.h"

#include <QAction>
#include <QLineEdit>

namespace zarn::ui {

WeaponFiles::WeaponFiles(FrmWeapon& window, QAction* exportItem)
    : QObject(&window), window_(window), export_(exportItem) {
    connect(&window.shell(), &Shell::activated, this, [this](WindowId id) {
        if (id == FrmWeapon::kId) restoreInputs();
    });
    window.totalDamage().setRunFinished([this](const FinishedRun& f) { saveRun(f); });
}

// Only what the lists show changes: their cursors and the slots' figures
// stay, so a restart brings back names whose figures still have to be made.
void WeaponFiles::restoreInputs() {
    const files::RestoredInputs in =
        files::restoredInputs(files::readLastWeapons(files::kLastWeaponsFile));
    for (int i = 0; i < kSlotCount; ++i)
        window_.slot(i).list->setText(QString::fromStdString(in.names[i]));
    window_.totalDamage().levelField()->setText(QString::fromStdString(in.level));
    window_.totalDamage().secondsField()->setText(QString::fromStdString(in.seconds));
}

void WeaponFiles::saveRun(const FinishedRun& f) {
    files::RunInputs inputs;
    for (int i = 0; i < kSlotCount; ++i)
        inputs.names[i] = f.weaponNames[i].toStdString();
    inputs.level = f.levelText.toStdString();
    inputs.seconds = f.secondsText.toStdString();
    for (const std::string& message :
         files::saveFinishedRun({}, inputs, f.run, export_->isChecked()))
        tell(message);
}

// A file that cannot be started leaves the export off: a mark on an export
// that records nothing would only promise what is not there.
void WeaponFiles::toggleExport() {
    if (export_->isChecked()) {
        export_->setChecked(false); // the file is left as it is
        return;
    }
    export_->setChecked(true);
    if (auto message = files::startExport({})) {
        export_->setChecked(false);
        tell(*message);
    }
}

void WeaponFiles::tell(const std::string& message) {
    window_.shell().showMessage(QString::fromStdString(message), QStringLiteral("OOPS!"));
}

} // namespace zarn::ui
