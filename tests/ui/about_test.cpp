#include "ui_fixture.h"

#include "platform/host_sysinfo.h"
#include "ui/widgets/twips.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QThread>

using namespace zarn::ui;
using zarn::testing::UiTest;

namespace {

// The message the System Info button shows whenever no tool can be run.
const char* const kUnavailable = "System Information Is Unavailable At This Time";

#ifndef _WIN32
// PATH points at one folder for the length of a test.
class ScopedPath {
public:
    // Saves PATH and sets it; the destructor restores it even when an assertion leaves the test
    // early.
    explicit ScopedPath(const QString& path) : saved_(qgetenv("PATH")) {
        qputenv("PATH", path.toLocal8Bit());
    }
    ~ScopedPath() { qputenv("PATH", saved_); }

private:
    QByteArray saved_;
};
#endif

class AboutBox : public UiTest {
protected:
    // Opens the box from the main window's menu and runs check while it is up.
    void withAbout(std::function<void()> check) {
        // The check is registered first, then the menu choice opens the box.
        whileModal(WindowId::frmAbout, std::move(check));
        choose(WindowId::FrmWeapon, "AboutZARN");
    }

    // A key pressed on the box's focused control.
    void keyOnAbout(Qt::Key key) {
        // Sends the key to the focused control, where a real key press would go; fails the test if
        // the box is not open or nothing has focus.
        ShellWindow* about = window(WindowId::frmAbout);
        ASSERT_NE(about, nullptr);
        ASSERT_NE(about->focusWidget(), nullptr);
        QTest::keyClick(about->focusWidget(), key);
    }

#ifndef _WIN32
    // A system information tool of the host's list that runs body.
    void installTool(const QByteArray& body) {
        // Written under the first name in the host's tool list, inside tools_, which ScopedPath
        // then makes the only PATH entry; owner execute lets the shell run it.
        const QString path =
            tools_.filePath(QLatin1String(zarn::platform::kSysInfoTools[0].data()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(body);
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
#endif

    QTemporaryDir tools_;
};

TEST_F(AboutBox, LoadsCaptionTitleVersionAndItsControls) {
    bool seen = false;
    withAbout([&] {
        ShellWindow* about = window(WindowId::frmAbout);
        ASSERT_NE(about, nullptr);
        EXPECT_EQ(about->windowTitle(), "About ZARN");
        EXPECT_EQ(text(WindowId::frmAbout, "lblTitle"), "ZARN");
        EXPECT_EQ(text(WindowId::frmAbout, "lblVersion"), "Version 3.8.0");
        EXPECT_FALSE(text(WindowId::frmAbout, "lblDisclaimer").isEmpty());
        // Left, top, width and height in twips, turned into pixels by twipsRect.
        const struct {
            const char* name;
            int left, top, width, height;
        } layout[] = {
            {"picIcon", 240, 240, 540, 540},       {"lblTitle", 1050, 240, 3885, 240},
            {"lblVersion", 1080, 1080, 3885, 225}, {"lblDisclaimer", 240, 1560, 3870, 825},
            {"cmdOK", 4245, 1560, 1260, 345},      {"cmdSysInfo", 4260, 2040, 1245, 345},
        };
        for (const auto& c : layout) {
            SCOPED_TRACE(c.name);
            QWidget* w = control(WindowId::frmAbout, c.name);
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->geometry(), twipsRect(c.left, c.top, c.width, c.height));
        }
        // Texts fit: one-line labels by width, the note by the height its wrapping needs.
        for (const char* name : {"lblTitle", "lblVersion"}) {
            auto* label = control<QLabel>(WindowId::frmAbout, name);
            ASSERT_NE(label, nullptr);
            // horizontalAdvance is the pixel width of the text in the label's font.
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
        }
        auto* note = control<QLabel>(WindowId::frmAbout, "lblDisclaimer");
        ASSERT_NE(note, nullptr);
        // heightForWidth gives the height the wrapped text needs at the label's width.
        EXPECT_LE(note->heightForWidth(note->width()), note->height());
        for (const char* name : {"cmdOK", "cmdSysInfo"}) {
            auto* button = control<QPushButton>(WindowId::frmAbout, name);
            ASSERT_NE(button, nullptr);
            // A button narrower than its size hint would clip its caption.
            EXPECT_LE(button->sizeHint().width(), button->width()) << name;
        }
        ASSERT_NE(control<QPushButton>(WindowId::frmAbout, "cmdSysInfo"), nullptr);
        EXPECT_EQ(control<QPushButton>(WindowId::frmAbout, "cmdSysInfo")->text(),
                  "&System Info...");
        ASSERT_NE(control<QPushButton>(WindowId::frmAbout, "cmdOK"), nullptr);
        // Being the default button lets Enter press OK, as the next test relies on.
        EXPECT_TRUE(control<QPushButton>(WindowId::frmAbout, "cmdOK")->isDefault());

        // The icon is 32 x 32 and is also the program's window icon.
        auto* icon = control<QLabel>(WindowId::frmAbout, "picIcon");
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->pixmap().size(), QSize(32, 32));
        EXPECT_FALSE(QApplication::windowIcon().isNull());
        // Both sides are converted to ARGB32 first so a difference in pixel format alone cannot
        // fail the comparison.
        EXPECT_EQ(
            QApplication::windowIcon().pixmap(32).toImage().convertToFormat(QImage::Format_ARGB32),
            icon->pixmap().toImage().convertToFormat(QImage::Format_ARGB32));

        // The etched rule: grey, then white below it, across the box.
        QWidget* grey = control(WindowId::frmAbout, "Line1(0)");
        QWidget* white = control(WindowId::frmAbout, "Line1(1)");
        ASSERT_TRUE(grey && white);
        EXPECT_EQ(grey->palette().color(QPalette::Window), QColor(128, 128, 128));
        EXPECT_EQ(white->palette().color(QPalette::Window), QColor(Qt::white));
        // px turns twips into pixels; the white line starts one pixel below the grey one and is
        // two pixels tall.
        EXPECT_EQ(grey->y(), px(1440));
        EXPECT_EQ(white->y(), grey->y() + 1);
        EXPECT_EQ(white->height(), 2);
        EXPECT_EQ(grey->x(), px(90));
        EXPECT_EQ(white->geometry().right(), px(5669));
        seen = true;
    });
    EXPECT_TRUE(seen);
}

TEST_F(AboutBox, OkEnterAndEscCloseItAndTheMainWindowIsActiveAgain) {
    // Four ways to close; the last moves the focus to the other button first, so Esc must close
    // the box whatever has the focus.
    const std::function<void()> closers[] = {
        [this] { click(WindowId::frmAbout, "cmdOK"); },
        [this] { keyOnAbout(Qt::Key_Return); },
        [this] { keyOnAbout(Qt::Key_Escape); },
        [this] { // Esc also when the other button has the focus
            ASSERT_NE(control(WindowId::frmAbout, "cmdSysInfo"), nullptr);
            control(WindowId::frmAbout, "cmdSysInfo")->setFocus();
            keyOnAbout(Qt::Key_Escape);
        },
    };
    int round = 0;
    for (const auto& close : closers) {
        SCOPED_TRACE(round++);
        // Counted before each round, so each close must activate the main window exactly once.
        const int before = shell().activationCount(WindowId::FrmWeapon);
        bool closedByIt = false;
        withAbout([&] {
            // The load steps ran again on this new box.
            EXPECT_EQ(text(WindowId::frmAbout, "lblVersion"), "Version 3.8.0");
            ASSERT_NE(window(WindowId::frmAbout), nullptr);
            // Each new box starts with the focus on OK.
            EXPECT_EQ(window(WindowId::frmAbout)->focusWidget(),
                      control(WindowId::frmAbout, "cmdOK"));
            close();
            // settle lets the close take effect before isOpen is read.
            settle();
            closedByIt = !shell().isOpen(WindowId::frmAbout);
        });
        EXPECT_TRUE(closedByIt);
        EXPECT_EQ(shell().activeWindow(), WindowId::FrmWeapon);
        EXPECT_EQ(shell().activationCount(WindowId::FrmWeapon), before + 1);
    }
    expectNoMessages();
}

// These stand the host's tool in with a script found on PATH.
#ifndef _WIN32
TEST_F(AboutBox, WithoutAToolTheButtonSaysSoUnderTheApplicationTitle) {
    // PATH holds only the empty folder, so the host's tool is not found.
    ScopedPath path(tools_.path()); // nothing there
    withAbout([&] {
        click(WindowId::frmAbout, "cmdSysInfo");
        const RecordedMessage shown = takeMessage();
        EXPECT_EQ(shown.text, kUnavailable);
        EXPECT_EQ(shown.title, "ZARN");
        EXPECT_TRUE(shell().isOpen(WindowId::frmAbout)); // the box stays
        // Alt+S presses it too.
        ShellWindow* about = window(WindowId::frmAbout);
        // Alt+S reaches the box only when it is the active window.
        about->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(about));
        QTest::keyClick(about->focusWidget(), Qt::Key_S, Qt::AltModifier);
        // An access key presses its button after a short animation.
        for (int i = 0; i < 100 && messages_.pending() < 1; ++i)
            QTest::qWait(20);
        // The loop above waits at most 100 × 20 ms, two seconds.
        EXPECT_EQ(takeMessage().text, kUnavailable);
    });
}

TEST_F(AboutBox, AToolThatCannotStartEndsInTheMessage) {
    // The shebang names an interpreter that is not there, so the tool exists but cannot start.
    installTool("#!/nonexistent/interpreter\n");
    ScopedPath path(tools_.path());
    withAbout([&] { click(WindowId::frmAbout, "cmdSysInfo"); });
    EXPECT_EQ(takeMessage().text, kUnavailable);
}

TEST_F(AboutBox, LaunchesTheToolWithoutWaitingForIt) {
    // The tool stays until the test releases it, so a launch that waited would
    // find it finished.
    const QString started = tools_.filePath("started"), release = tools_.filePath("release"),
                  finished = tools_.filePath("finished");
    // The script touches started, waits for release at most 600 × 0.05 s, thirty seconds, then
    // touches finished; it sets its own PATH because the test's PATH holds only tools_.
    installTool(QStringLiteral("#!/bin/sh\nPATH=/usr/bin:/bin\ntouch '%1'\ni=0\n"
                               "while [ ! -e '%2' ] && [ $i -lt 600 ]; do sleep 0.05; "
                               "i=$((i+1)); done\ntouch '%3'\n")
                    .arg(started, release, finished)
                    .toLocal8Bit());
    ScopedPath path(tools_.path());
    withAbout([&] {
        click(WindowId::frmAbout, "cmdSysInfo");
        // The click has returned while the script still waits for release, so finished is missing
        // unless the launch waited.
        EXPECT_FALSE(QFile::exists(finished));
        EXPECT_TRUE(shell().isOpen(WindowId::frmAbout));
    });
    expectNoMessages();
    // Polls at most 200 × 50 ms, ten seconds, for the script to have started.
    for (int i = 0; i < 200 && !QFile::exists(started); ++i)
        QThread::msleep(50);
    EXPECT_TRUE(QFile::exists(started));
    // Creating release lets the script end; the wait below gives it up to ten seconds to do so
    // before the folder goes.
    QFile(release).open(QIODevice::WriteOnly);
    for (int i = 0; i < 200 && !QFile::exists(finished); ++i)
        QThread::msleep(50);
}

#endif

TEST_F(AboutBox, ModalOverTheManaWindow) {
    // Opens the mana window, Form1, first.
    choose(WindowId::FrmWeapon, "ManaCalculator");
    withAbout([&] {}); // warm-up: the box has been shown once
    whileModal(WindowId::frmAbout, [&] {
        EXPECT_EQ(QApplication::activeModalWidget(), window(WindowId::frmAbout));
        // While the box is modal, the click must not reach Form1, so no message appears.
        click(WindowId::Form1, "Command1"); // would show the "OOPS!" message
        expectNoMessages();
    });
    // This menu choice opens the box, which runs the check armed just above; afterwards Form1 is
    // active and its button works again.
    choose(WindowId::Form1, "AbputZARN");
    EXPECT_EQ(shell().activeWindow(), WindowId::Form1);
    click(WindowId::Form1, "Command1");
    EXPECT_EQ(takeMessage().title, "OOPS!");
}

using NotesWindow = UiTest;

TEST_F(NotesWindow, WholeTextWrappedInItsLabelAndOkCloses) {
    // Main window activations so far; each close of the notes window must add one.
    const int before = shell().activationCount(WindowId::FrmWeapon);
    whileModal(WindowId::Form2, [&] {
        ShellWindow* notes = window(WindowId::Form2);
        ASSERT_NE(notes, nullptr);
        EXPECT_EQ(notes->windowTitle(), "Weapon Damage Calculator Notes");
        auto* label = control<QLabel>(WindowId::Form2, "lbl1");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(),
                  "These calculations show maximum damage over time for the given weapons and "
                  "character level, NOT actual or average damage. These calculations also do not "
                  "account for STR bonuses. The calculations for duel weild and double attack use "
                  "probability equations, so the results will change each time you press the "
                  "calculate button. You can use this to \"average\" the maximum damage you can "
                  "do.");
        EXPECT_TRUE(label->wordWrap());
        EXPECT_EQ(label->geometry(), twipsRect(120, 120, 7455, 855));
        EXPECT_LE(label->heightForWidth(label->width()), label->height()); // nothing cut off
        auto* ok = control<QPushButton>(WindowId::Form2, "Command1");
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->text(), "OK");
        EXPECT_EQ(ok->geometry(), twipsRect(2880, 1080, 1695, 375));
        click(WindowId::Form2, "Command1");
        EXPECT_FALSE(shell().isOpen(WindowId::Form2));
    });
    // The notes entry opens the window, running the check armed above.
    choose(WindowId::FrmWeapon, "notes");
    EXPECT_EQ(shell().activeWindow(), WindowId::FrmWeapon);
    EXPECT_EQ(shell().activationCount(WindowId::FrmWeapon), before + 1);

    // The title-bar close button closes it as well.
    whileModal(WindowId::Form2, [&] {
        ASSERT_NE(window(WindowId::Form2), nullptr);
        // close() closes it as the title-bar button would.
        window(WindowId::Form2)->close();
        settle();
        EXPECT_FALSE(shell().isOpen(WindowId::Form2));
    });
    choose(WindowId::FrmWeapon, "notes");
    // The second close adds a second activation.
    EXPECT_EQ(shell().activationCount(WindowId::FrmWeapon), before + 2);
}

// Enter presses "OK", which has the focus, and so does Esc; the main window
// is active again after each.
TEST_F(NotesWindow, EnterAndEscCloseIt) {
    // Return and the keypad Enter are both tried, then Esc.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        SCOPED_TRACE(key);
        const int before = shell().activationCount(WindowId::FrmWeapon);
        bool closedByKey = false;
        whileModal(WindowId::Form2, [&] {
            QWidget* focus = window(WindowId::Form2)->focusWidget();
            EXPECT_EQ(focus, control(WindowId::Form2, "Command1"));
            // Falls back to the window so a key is still sent when nothing has focus.
            QTest::keyClick(focus ? focus : window(WindowId::Form2), key);
            settle();
            closedByKey = !shell().isOpen(WindowId::Form2);
        });
        choose(WindowId::FrmWeapon, "notes");
        EXPECT_TRUE(closedByKey);
        EXPECT_EQ(shell().activeWindow(), WindowId::FrmWeapon);
        EXPECT_EQ(shell().activationCount(WindowId::FrmWeapon), before + 1);
    }
    expectNoMessages();
}

} // namespace
