/*
 * Builds the mana calculator window: its menus first, then its controls, each placed in twips
 * inside one captioned frame. The Calculate button is the only path to a calculation.
 * recalculateMana reads the class pick and the four fields as raw text, along with the labels'
 * current texts, and hands both to calculateMana. A result that carries a message is shown in a
 * message box and leaves every label unchanged; otherwise each label gets its new text. The five
 * level and mana pairs sit in matching arrays, indexed from left to right.
 */
#include "ui/windows/form1.h"

#include "core/mana.h"
#include "ui/widgets/caption_frame.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/twips.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zarn::ui {

namespace {

// Left to right; the current level's column is the middle one, which is why
// the names run 3, 4, (none), 1, 2.
const char* const kLevelNames[] = {"lblLevel3", "lblLevel4", "lblLevel", "lblLevel1", "lblLevel2"};
// Same order as kLevelNames: index i of each array names the level label and the mana label of
// column i.
const char* const kManaNames[] = {"lblManaLevel3", "lblManaLevel4", "lblManaLevel", "lblManaLevel1",
                                  "lblManaLevel2"};
// Left edges in twips, 720 apart. Each mana label starts 120 twips left of its level label and is
// 240 wider (615 against 375), so each figure is centred under its level: 240 + 375 / 2 = 427.5 =
// 120 + 615 / 2.
constexpr int kLevelLefts[] = {240, 960, 1680, 2400, 3120};
constexpr int kManaLefts[] = {120, 840, 1560, 2280, 3000};

// The core calculation takes std::string; QString::toStdString encodes as UTF-8.
std::string toStd(const QString& s) {
    return s.toStdString();
}

} // namespace

Form1::Form1(Shell& shell)
    : ShellWindow(shell, {kId, QStringLiteral("Mana Calculator"), FrameStyle::FixedSingle, 3990,
                          4395, 2415, 2370}) {
    buildMenus();
    buildControls();
}

void Form1::buildMenus() {
    QMenu* file = addMenu(QStringLiteral("File"), QStringLiteral("File"));
    // Close calls the shell's endProgram rather than closing this window alone.
    addItem(file, QStringLiteral("Close"), QStringLiteral("Close"),
            [this] { shell().endProgram(); });

    QMenu* windows = addMenu(QStringLiteral("Windows"), QStringLiteral("Windows"));
    // The Windows menu lists this window as well; picking it asks the shell to show this window's
    // own id.
    addItem(windows, QStringLiteral("ManaCalculator"), QStringLiteral("Mana Calculator"),
            [this] { shell().show(WindowId::Form1); });
    addItem(windows, QStringLiteral("WeaponDamageCalculator"),
            QStringLiteral("Weapon Damage Calculator"),
            [this] { shell().show(WindowId::FrmWeapon); });

    QMenu* about = addMenu(QStringLiteral("About"), QStringLiteral("About"));
    // This window's item has always been named AbputZARN.
    addItem(about, QStringLiteral("AbputZARN"), QStringLiteral("About ZARN"),
            [this] { shell().showModal(WindowId::frmAbout); });
}

void Form1::buildControls() {
    auto* frame = new CaptionFrame(QStringLiteral("Mana"), client());
    frame->setObjectName(QStringLiteral("frmMana"));
    frame->setGeometry(twipsRect(120, 120, 3735, 4095));

    captionLabel(frame, QStringLiteral("Label5"), QStringLiteral("Class"), 120, 360, 1095, 255);
    cboClass_ = new QComboBox(frame); // pick only: not editable
    cboClass_->setObjectName(QStringLiteral("cboClass"));
    cboClass_->setGeometry(twipsRect(1680, 240, 1695, 315));
    // Each class is a string_view, so its data and size are passed together rather than relying on
    // a terminating null.
    for (std::string_view c : kManaClasses)
        cboClass_->addItem(QString::fromLatin1(c.data(), static_cast<qsizetype>(c.size())));
    cboClass_->setCurrentIndex(-1); // nothing picked: the list's text is empty

    captionLabel(frame, QStringLiteral("Label1"), QStringLiteral("Base Wisdom or Intelligence"),
                 120, 720, 2175, 255);
    wisint_ = textField(frame, QStringLiteral("wisint"), 2640, 720, 615, 285);
    captionLabel(frame, QStringLiteral("Label12"),
                 QStringLiteral("Wis or Int gained from Equipment"), 120, 1080, 2415, 255);
    equip_ = textField(frame, QStringLiteral("equip"), 2640, 1080, 615, 285);
    captionLabel(frame, QStringLiteral("Label2"), QStringLiteral("Current Level"), 120, 1440, 1335,
                 255);
    level_ = textField(frame, QStringLiteral("level"), 2640, 1440, 615, 285);
    captionLabel(frame, QStringLiteral("Label4"), QStringLiteral("+Mana from Equipment"), 120, 1800,
                 1935, 255);
    manaequip_ = textField(frame, QStringLiteral("manaequip"), 2640, 1800, 615, 285);

    Command1_ = new QPushButton(QStringLiteral("Calculate"), frame);
    Command1_->setObjectName(QStringLiteral("Command1"));
    Command1_->setGeometry(twipsRect(960, 2160, 1575, 255));
    // Not a default button: Enter in a field calculates nothing.
    Command1_->setAutoDefault(false);
    Command1_->setDefault(false);
    connect(Command1_, &QPushButton::clicked, this, [this] { recalculateMana(); });

    captionLabel(frame, QStringLiteral("Label3"), QStringLiteral("Base Mana"), 120, 2520, 855, 255);
    lblShowBaseMana_ = resultLabel(frame, QStringLiteral("lblShowBaseMana"), 2640, 2520, 615, 255);
    captionLabel(frame, QStringLiteral("Label13"), QStringLiteral("Mana added by Equipment"), 120,
                 2880, 2415, 375);
    lblShowAddMana_ = resultLabel(frame, QStringLiteral("lblShowAddMana"), 2640, 2880, 615, 255);
    captionLabel(frame, QStringLiteral("Label14"), QStringLiteral("Total Mana at Level:"), 1080,
                 3240, 1695, 255);
    for (int i = 0; i < 5; ++i) {
        // The level captions start empty and only get text once a calculation succeeds.
        levels_[i] = captionLabel(frame, QLatin1String(kLevelNames[i]), QString(), kLevelLefts[i],
                                  3480, 375, 255);
        manas_[i] = resultLabel(frame, QLatin1String(kManaNames[i]), kManaLefts[i], 3720, 615, 255);
    }

    // A fixed tab sequence runs from the class pick through the four fields to Calculate, and the
    // focus starts on the class list.
    setTabOrder(cboClass_, wisint_);
    setTabOrder(wisint_, equip_);
    setTabOrder(equip_, level_);
    setTabOrder(level_, manaequip_);
    setTabOrder(manaequip_, Command1_);
    cboClass_->setFocus();
}

void Form1::recalculateMana() {
    // Nothing is parsed here. Empty or non-numeric fields go to calculateMana as they are, and a
    // refusal comes back as result.message.
    const ManaInputs inputs{toStd(cboClass_->currentText()), toStd(wisint_->text()),
                            toStd(equip_->text()), toStd(level_->text()),
                            toStd(manaequip_->text())};
    // The two empty members are the level and mana arrays, which the loop below fills from the
    // same columns that will be written.
    ManaLabels now{toStd(lblShowBaseMana_->text()), toStd(lblShowAddMana_->text()), {}, {}};
    for (int i = 0; i < 5; ++i) {
        now.levels[i] = toStd(levels_[i]->text());
        now.manas[i] = toStd(manas_[i]->text());
    }
    const ManaResult result = calculateMana(inputs, now);
    if (result.message) {
        // The shell shows the refusal text under the title "OOPS!".
        shell().showMessage(QString::fromStdString(*result.message), QStringLiteral("OOPS!"));
        return; // a refused calculation changes no label
    }
    // Figures are written whole; one too long for its label shows in its tooltip.
    setTextTippedWhenCut(lblShowBaseMana_, QString::fromStdString(result.labels.baseMana));
    setTextTippedWhenCut(lblShowAddMana_, QString::fromStdString(result.labels.addedMana));
    for (int i = 0; i < 5; ++i) {
        setTextTippedWhenCut(levels_[i], QString::fromStdString(result.labels.levels[i]));
        setTextTippedWhenCut(manas_[i], QString::fromStdString(result.labels.manas[i]));
    }
}

} // namespace zarn::ui
