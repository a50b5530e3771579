#pragma once
// The main window's two files: Lastweps.txt is read back on every
// activation of the window and rewritten after every successful press;
// DamageResults.txt follows the "export" menu item. Both live in the
// working folder.

#include <QObject>

#include <string>

class QAction;

namespace zarn::ui {

class FrmWeapon;
struct FinishedRun;

class WeaponFiles : public QObject {
    Q_OBJECT
public:
    WeaponFiles(FrmWeapon& window, QAction* exportItem);

    // Options > Export Weapon Damage History to File.
    void toggleExport();

private:
    void restoreInputs();
    void saveRun(const FinishedRun& finished);
    void tell(const std::string& message);

    FrmWeapon& window_;
    QAction* export_;
};

} // namespace zarn::ui
