#pragma once
// The mana calculator: a caster's mana from class, wisdom or intelligence,
// level and equipment, at several levels.

#include "ui/shell/shell_window.h"

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zarn::ui {

// The mana calculator.
class Form1 : public ShellWindow {
    Q_OBJECT
public:
    static constexpr WindowId kId = WindowId::Form1;
    explicit Form1(Shell& shell);

private:
    void buildMenus();
    void buildControls();
    void recalculateMana();

    QComboBox* cboClass_ = nullptr;
    QLineEdit* wisint_ = nullptr;
    QLineEdit* equip_ = nullptr;
    QLineEdit* level_ = nullptr;
    QLineEdit* manaequip_ = nullptr;
    QPushButton* Command1_ = nullptr;
    QLabel* lblShowBaseMana_ = nullptr;
    QLabel* lblShowAddMana_ = nullptr;
    // Columns from left to right: current level - 2, - 1, current, + 1, + 2.
    std::array<QLabel*, 5> levels_{};
    std::array<QLabel*, 5> manas_{};
};

} // namespace zarn::ui
