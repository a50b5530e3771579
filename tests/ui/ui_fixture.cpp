/*
 * Implements the shared UI fixture. Each test runs in a fresh temporary working folder with the
 * program started through startProgram and its message boxes collected as RecordedMessage values.
 * Teardown fails when a modal window or an untaken message is left. The helpers drive controls as
 * a user would, with key events and window-system clicks, and settle the event queue after actions
 * so results can be read at once. inkOf measures where a label's text is really drawn.
 */
#include "ui_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTest>
#include <QTimer>

namespace zarn::testing {

// Redraws the label's text on a separate top-left aligned copy with the same font, format,
// wrapping, margins and indent. It returns the bounding box of the pixels that differ from the
// background, in the label's own coordinates, or an empty rect if nothing is drawn.
QRect inkOf(const QLabel* label) {
    QLabel copy;
    copy.setFont(label->font());
    copy.setTextFormat(label->textFormat());
    copy.setWordWrap(label->wordWrap());
    copy.setMargin(label->margin());
    copy.setIndent(label->indent());
    copy.setContentsMargins(label->contentsMargins());
    copy.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    copy.setText(label->text());
    // Unwrapped text gets room to overflow, so clipping cannot hide ink. A label 97 wide whose
    // text advances 100 is redrawn 297 wide.
    const int roomy = label->width() + 2 * label->fontMetrics().horizontalAdvance(label->text());
    // Wrapped text keeps the label's width so it breaks at the same points, and the extra height
    // leaves room for any additional lines.
    copy.resize(label->wordWrap() ? label->width() : roomy, 4 * label->height() + 40);
    const QImage image = copy.grab().toImage();
    // The copy is far larger than its top-left aligned text, so the bottom-right pixel is taken as
    // background.
    const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background) ink |= QRect(x, y, 1, 1);
    return ink;
}

void UiTest::SetUp() {
    // Switching into the temporary folder makes any relative file paths the program uses resolve
    // there, so tests do not share files.
    ASSERT_TRUE(workDir_.isValid());
    previousDir_ = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(workDir_.path()));
    prepare();
    start();
}

void UiTest::TearDown() {
    // Read before stop(), which closes any modal window.
    const bool modalLeft = QApplication::activeModalWidget() != nullptr;
    stop();
    QDir::setCurrent(previousDir_);
    EXPECT_FALSE(modalLeft) << "a modal window was left open";
    // Every message a test did not take becomes a failure.
    for (const RecordedMessage& m : takeMessages())
        ADD_FAILURE() << "a message box nobody took: [" << m.title.toStdString() << "] "
                      << m.text.toStdString();
}

void UiTest::expectNoMessages() {
    for (const RecordedMessage& m : takeMessages())
        ADD_FAILURE() << "an unexpected message box: [" << m.title.toStdString() << "] "
                      << m.text.toStdString();
}

RecordedMessage UiTest::takeMessage() {
    std::vector<RecordedMessage> taken = takeMessages();
    // Anything but exactly one box fails, listing all of them. The last box is returned, or an
    // empty one if there were none.
    if (taken.size() != 1) {
        std::string all;
        for (const auto& m : taken)
            all += "\n  [" + m.title.toStdString() + "] " + m.text.toStdString();
        ADD_FAILURE() << "expected one message box, got " << taken.size() << all;
        return taken.empty() ? RecordedMessage{} : taken.back();
    }
    return taken.front();
}

void UiTest::start() {
    ui::startReadingWeaponDatabase(reader_);
    // The end callback only counts, so tests can check that a failure did not end the program.
    shell_ = ui::startProgram(reader_, messages_, [this] { ++endCount_; });
    shell_->setOddsModuleFile(ZARN_ODDS_MODULE_PATH);
    settle();
    // The main window must exist once startup events have been processed.
    ASSERT_NE(shell_->find(ui::WindowId::FrmWeapon), nullptr) << "the main window did not open";
}

void UiTest::stop() {
    // A modal window is closed before the shell is destroyed, so its own event loop does not
    // outlive the program.
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    shell_.reset();
    settle();
}

void UiTest::settle() {
    // Deletions from deleteLater are not run by processEvents outside an event loop, so they are
    // flushed first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

QAction* UiTest::menuItem(ui::WindowId id, const QString& name) {
    return control<QAction>(id, name);
}

void UiTest::choose(ui::WindowId id, const QString& name) {
    QAction* action = menuItem(id, name);
    ASSERT_NE(action, nullptr) << name.toStdString();
    action->trigger();
    settle();
}

void UiTest::type(ui::WindowId id, const QString& name, const QString& text) {
    auto* field = control<QLineEdit>(id, name);
    ASSERT_NE(field, nullptr) << name.toStdString();
    field->setFocus();
    // The old text is selected and deleted before typing, so the field ends up holding only the
    // new text.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
    // Fails if the field did not accept every character, for instance because a validator or
    // length limit rejected one.
    ASSERT_EQ(field->text(), text);
}

void UiTest::click(ui::WindowId id, const QString& name) {
    auto* button = control<QAbstractButton>(id, name);
    ASSERT_NE(button, nullptr) << name.toStdString();
    // Through the window system, so that a modal window blocks it as it would a user.
    QWidget* top = button->window();
    ASSERT_NE(top->windowHandle(), nullptr) << "window not shown";
    // The button's centre, in the top-level window's coordinates, for the click sent to its native
    // window.
    const QPoint at = button->mapTo(top, button->rect().center());
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::KeyboardModifiers(), at);
    settle();
}

QString UiTest::text(ui::WindowId id, const QString& name) {
    QWidget* w = control(id, name);
    // Only labels and line edits have text here; any other control fails and yields an empty
    // string.
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
    if (auto* field = qobject_cast<QLineEdit*>(w)) return field->text();
    ADD_FAILURE() << "no text control " << name.toStdString();
    return {};
}

void UiTest::whileModal(ui::WindowId id, std::function<void()> check) {
    // A zero-delay timer fires once an event loop runs, which can be the modal window's own loop
    // after the caller opens it. The callback runs the check there, then closes the window so the
    // loop returns.
    QTimer::singleShot(0, [this, id, check = std::move(check)] {
        EXPECT_TRUE(shell_->isOpen(id));
        check();
        shell_->close(id);
    });
}

} // namespace zarn::testing
