#include "ui/shell/shell.h"

#include "platform/install_paths.h"
#include "ui/calculator/frm_damage_results.h"
#include "ui/calculator/frm_short_weapon_damage_results.h"
#include "ui/calculator/frm_weapon.h"
#include "ui/shell/message.h"
#include "ui/shell/odds_module.h"
#include "ui/windows/form1.h"
#include "ui/windows/form2.h"
#include "ui/windows/frm_about.h"
#include "ui/windows/frm_wep_info1.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QWindow>

namespace zarn::ui {

namespace {

int index(WindowId id) {
    return static_cast<int>(id);
}

constexpr WindowId kExitOrder[] = {
    WindowId::Form1,
    WindowId::Form2,
    WindowId::frmAbout,
    WindowId::FrmDamageResults,
    WindowId::frmShortWeaponDamageResults,
    WindowId::FrmWeapon,
    WindowId::frmWepInfo1,
    WindowId::FrmWeaponOdds,
};

} // namespace

QString windowName(WindowId id) {
    switch (id) {
    case WindowId::FrmWeapon:
        return QStringLiteral("FrmWeapon");
    case WindowId::Form1:
        return QStringLiteral("Form1");
    case WindowId::frmWepInfo1:
        return QStringLiteral("frmWepInfo1");
    case WindowId::Form2:
        return QStringLiteral("Form2");
    case WindowId::FrmDamageResults:
        return QStringLiteral("FrmDamageResults");
    case WindowId::frmShortWeaponDamageResults:
        return QStringLiteral("frmShortWeaponDamageResults");
    case WindowId::frmAbout:
        return QStringLiteral("frmAbout");
    case WindowId::FrmWeaponOdds:
        return QStringLiteral("FrmWeaponOdds");
    }
    return {};
}

Shell::Shell(data::ReaderClient& reader, MessagePresenter& presenter, EndHook endHook)
    : reader_(reader), presenter_(presenter), endHook_(std::move(endHook)),
      oddsModule_(std::make_unique<OddsModule>(platform::oddsModule())) {
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &Shell::onFocusWindowChanged);
}

Shell::~Shell() {
    for (auto& window : windows_)
        delete window.data();
}

ShellWindow* Shell::create(WindowId id) {
    switch (id) {
    case WindowId::FrmWeapon:
        return new FrmWeapon(*this);
    case WindowId::Form1:
        return new Form1(*this);
    case WindowId::frmWepInfo1:
        return new frmWepInfo1(*this);
    case WindowId::Form2:
        return new Form2(*this);
    case WindowId::FrmDamageResults:
        return new FrmDamageResults(*this);
    case WindowId::frmShortWeaponDamageResults:
        return new frmShortWeaponDamageResults(*this);
    case WindowId::frmAbout:
        return new frmAbout(*this);
    case WindowId::FrmWeaponOdds:
        return createFromModule();
    }
    return nullptr;
}

// The odds window comes from its module; when that cannot be loaded the
// player is told why, and every other window goes on as before.
ShellWindow* Shell::createFromModule() {
    QString failure;
    ShellWindow* window = oddsModule_->create(*this, failure);
    if (!window) showMessage(failure);
    return window;
}

void Shell::setOddsModuleFile(const std::filesystem::path& file) {
    oddsModule_ = std::make_unique<OddsModule>(file);
}

const std::filesystem::path& Shell::oddsModuleFile() const {
    return oddsModule_->file();
}

ShellWindow* Shell::get(WindowId id) {
    auto& slot = windows_[index(id)];
    if (!slot) {
        ShellWindow* window = create(id);
        if (!window) return nullptr;
        slot = window;
        emit windowOpened(id);
    }
    return slot;
}

ShellWindow* Shell::find(WindowId id) const {
    return windows_[index(id)];
}

void Shell::present(ShellWindow* window) {
    window->show();
    window->raise();
    window->activateWindow();
}

void Shell::show(WindowId id) {
    if (ended_) return;
    ShellWindow* window = get(id);
    if (!window) return;
    present(window);
    setActive(id);
}

void Shell::showModal(WindowId id) {
    if (ended_) return;
    const std::optional<WindowId> opener = active_;
    ShellWindow* window = get(id);
    if (!window) return;
    window->setWindowModality(Qt::ApplicationModal);

    QEventLoop loop;
    auto closed = connect(this, &Shell::windowClosed, &loop, [&loop, id](WindowId closedId) {
        if (closedId == id) loop.quit();
    });
    present(window);
    setActive(id);
    loop.exec(QEventLoop::DialogExec);
    disconnect(closed);

    // Closing a modal window leaves the window it was opened from active.
    if (!ended_ && opener && isOpen(*opener) && find(*opener)->isVisible()) {
        find(*opener)->activateWindow();
        setActive(opener);
    }
}

void Shell::close(WindowId id) {
    QPointer<ShellWindow> window = windows_[index(id)];
    if (!window) return;
    windows_[index(id)] = nullptr;
    window->closingByShell_ = true;
    window->hide();
    if (active_ == id) active_.reset();
    emit windowClosed(id);
    window->deleteLater(); // its own handler may still be running
    if (!ending_) endIfNothingVisible();
}

void Shell::exitProgram() {
    if (ended_) return;
    ending_ = true;
    for (WindowId id : kExitOrder)
        close(id);
    endProgram();
}

void Shell::endProgram() {
    if (ended_) return;
    ending_ = true;
    ended_ = true;
    for (int i = 0; i < kWindowCount; ++i) {
        ShellWindow* window = windows_[i];
        if (!window) continue;
        windows_[i] = nullptr;
        window->closingByShell_ = true;
        window->hide();
        emit windowClosed(static_cast<WindowId>(i)); // also ends a modal wait
        window->deleteLater();
    }
    active_.reset();
    if (endHook_) endHook_();
}

// No handler reacts to the main window's title-bar close button, but the
// program must not run on with nothing visible: hidden results windows
// would otherwise keep it alive unseen.
void Shell::endIfNothingVisible() {
    for (const auto& window : windows_)
        if (window && window->isVisible()) return;
    exitProgram();
}

void Shell::showMessage(const QString& text, const QString& title) {
    presenter_.present(text, title.isEmpty() ? QString::fromLatin1(kApplicationTitle) : title);
}

// Weapon Odds, added beside the designed windows, writes nothing that the
// main window's reload could bring back, and a player goes back and forth
// between it and the calculator all the time: coming from it (or from its
// closing) is no return to another window, so the calculator keeps what was
// typed.
void Shell::setActive(std::optional<WindowId> id) {
    if (active_ == id) return;
    active_ = id;
    if (!id) return;
    const bool fromOdds = lastActive_ == WindowId::FrmWeaponOdds;
    lastActive_ = id;
    if (fromOdds) return;
    ++activations_[index(*id)];
    emit activated(*id);
}

// The window system's focus moves: to one of our windows, it is that window's
// activation; to a message box, a popup or another application, nothing
// changes, so coming back from those is no activation.
void Shell::onFocusWindowChanged(QWindow* focus) {
    if (!focus || ended_) return;
    for (int i = 0; i < kWindowCount; ++i) {
        ShellWindow* window = windows_[i];
        if (window && window->windowHandle() == focus) {
            setActive(static_cast<WindowId>(i));
            return;
        }
    }
}

} // namespace zarn::ui
