#pragma once
// Starts the program in-process exactly as main() does, in a temporary
// working folder, with messages recorded instead of shown. A test takes every
// message it expects (takeMessages) and checks it; one left untaken fails the
// test at its end.

#include "data/reader_client.h"
#include "ui/shell/message.h"
#include "ui/shell/program.h"
#include "ui/shell/shell.h"
#include "ui/shell/shell_window.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

// Readable failures for Qt texts.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '{' << l.join(QStringLiteral("\", \"")).prepend('"').append('"').toStdString() << '}';
}

namespace zarn::testing {

// The pixels a label's text inks, drawn by a copy of the label with all the
// room it could want to the right (and below, for a label that wraps): the
// box the label needs so that none of its text is cut. Label coordinates.
QRect inkOf(const QLabel* label);

struct RecordedMessage {
    QString text;
    QString title;
};

class RecordingPresenter : public ui::MessagePresenter {
public:
    void present(const QString& text, const QString& title) override {
        messages_.push_back({text, title});
        if (onPresent) onPresent();
    }
    // The messages shown since the last take, oldest first; forgets them.
    std::vector<RecordedMessage> take() { return std::exchange(messages_, {}); }
    // How many are waiting to be taken.
    std::size_t pending() const { return messages_.size(); }
    std::function<void()> onPresent; // runs while the "box" is up

private:
    std::vector<RecordedMessage> messages_;
};

class UiTest : public ::testing::Test {
protected:
    using RecordedMessage = testing::RecordedMessage; // for the tests' own use

    void SetUp() override;
    void TearDown() override;
    // Puts files into the working folder before the program starts.
    virtual void prepare() {}

    // Starts the program as main() does; called by SetUp.
    void start();
    // Ends the running instance and deletes its windows (a restart is stop + start).
    void stop();

    ui::Shell& shell() { return *shell_; }
    ui::ShellWindow* window(ui::WindowId id) { return shell_->find(id); }
    template <class T = QWidget> T* control(ui::WindowId id, const QString& name) {
        ui::ShellWindow* w = shell_->find(id);
        if (!w) return nullptr;
        return w->findChild<T*>(name);
    }
    QAction* menuItem(ui::WindowId id, const QString& name);
    // Chooses a menu item of an open window.
    void choose(ui::WindowId id, const QString& name);
    // Replaces a field's text as a user would: select all, type.
    void type(ui::WindowId id, const QString& name, const QString& text);
    void click(ui::WindowId id, const QString& name);
    QString text(ui::WindowId id, const QString& name);
    // Runs check, then closes the modal window id, once the modal loop is up.
    void whileModal(ui::WindowId id, std::function<void()> check);
    static void settle();
    // The message boxes shown since the last take, oldest first. Each test
    // takes those it expects; any left at its end fails it.
    std::vector<RecordedMessage> takeMessages() { return messages_.take(); }
    // Takes exactly one message, failing the test when there is none or more.
    RecordedMessage takeMessage();
    // Fails the test for each message shown since the last take.
    void expectNoMessages();

    QTemporaryDir workDir_;
    QString previousDir_;
    RecordingPresenter messages_;
    // The reader the program's windows read through; it outlives the shell.
    data::ReaderClient reader_{data::ReaderSettings{ZARN_DBREAD_PATH}};
    std::unique_ptr<ui::Shell> shell_;
    int endCount_ = 0;
};

} // namespace zarn::testing
