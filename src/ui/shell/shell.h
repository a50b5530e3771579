#pragma once
// The shell owns the single instance of each of the program's windows, shows
// and closes them, ends the program, presents messages and reports the
// activation of a window as a program-level event.

#include "core/app_info.h"
#include "ui/widgets/ui_library.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

class QWindow;

namespace zarn::data {
class ReaderClient;
}

namespace zarn::ui {

class MessagePresenter;
class OddsModule;
class ShellWindow;

enum class WindowId {
    FrmWeapon,
    Form1,
    frmWepInfo1,
    Form2,
    FrmDamageResults,
    frmShortWeaponDamageResults,
    frmAbout,
    FrmWeaponOdds, // the odds of the main window's inputs, after the seven designed ones
};
constexpr int kWindowCount = 8;

QString windowName(WindowId id);

class ZARN_UI_CLASS Shell : public QObject {
    Q_OBJECT
public:
    using EndHook = std::function<void()>;

    // endHook runs once when the program ends (quits the event loop in the
    // program). The windows read the weapon database through reader, which
    // outlives the shell.
    Shell(data::ReaderClient& reader, MessagePresenter& presenter, EndHook endHook);
    ~Shell() override;

    // The open window, or a new one created hidden from its design; nullptr
    // only for the odds window when its module cannot be loaded (the player
    // has been told why).
    ShellWindow* get(WindowId id);
    template <class W> W* get() { return static_cast<W*>(get(W::kId)); }

    // The open window or nullptr; never creates one.
    ShellWindow* find(WindowId id) const;
    template <class W> W* find() const { return static_cast<W*>(find(W::kId)); }
    bool isOpen(WindowId id) const { return find(id) != nullptr; }

    // Shows the window (creating it when not open) and makes it active;
    // a shown window is brought to the front with its contents.
    void show(WindowId id);
    // As show, returning only after the window has been closed; meanwhile
    // the other windows take no input.
    void showModal(WindowId id);
    // Discards the window and its contents; nothing happens when it is not open.
    void close(WindowId id);

    // File > Exit: closes every window in the fixed order, then ends.
    void exitProgram();
    // Ends at once, whatever windows are open.
    void endProgram();
    bool ended() const { return ended_; }

    data::ReaderClient& reader() const { return reader_; }

    // The odds window's module: the program's own (beside it, or in the
    // installed tree) unless another file is named before the window is
    // first opened (tests name the one they were built with).
    void setOddsModuleFile(const std::filesystem::path& file);
    const std::filesystem::path& oddsModuleFile() const;

    // A modal message with one OK button; an empty title means the
    // application title.
    void showMessage(const QString& text, const QString& title = QString());

    std::optional<WindowId> activeWindow() const { return active_; }
    int activationCount(WindowId id) const { return activations_[static_cast<int>(id)]; }

signals:
    // The program's active window changed to this one from another window of
    // the program or from none; not from Weapon Odds, a window beside the
    // designed ones.
    void activated(zarn::ui::WindowId id);
    // A window was created from its design (shown or hidden).
    void windowOpened(zarn::ui::WindowId id);
    void windowClosed(zarn::ui::WindowId id);

private:
    ShellWindow* create(WindowId id);
    ShellWindow* createFromModule();
    void present(ShellWindow* window);
    void setActive(std::optional<WindowId> id);
    void onFocusWindowChanged(QWindow* focus);
    void endIfNothingVisible();

    data::ReaderClient& reader_;
    MessagePresenter& presenter_;
    EndHook endHook_;
    std::array<QPointer<ShellWindow>, kWindowCount> windows_{};
    std::array<int, kWindowCount> activations_{};
    std::optional<WindowId> active_;
    std::optional<WindowId> lastActive_; // kept while none is active
    std::unique_ptr<OddsModule> oddsModule_;
    bool ending_ = false;
    bool ended_ = false;
};

} // namespace zarn::ui
