// The program's style gives the same icons as the platform's style it
// stands on, the menu bar's overflow icon too, though that one is only read
// when something first draws it.

#include "ui/shell/program_style.h"

#include <QApplication>
#include <QMenuBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

using zarn::ui::ProgramStyle;

namespace {

struct ProgramStyleTest : ::testing::Test {
    void SetUp() override {
        ASSERT_NE(program, nullptr) << "the application runs under the program's style";
        platform.reset(QStyleFactory::create(program->baseStyle()->name()));
        ASSERT_NE(platform, nullptr);
    }
    ProgramStyle* program = qobject_cast<ProgramStyle*>(QApplication::style());
    std::unique_ptr<QStyle> platform;
};

TEST_F(ProgramStyleTest, IconsAreThePlatformStyles) {
    for (const QStyle::StandardPixmap which :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_TitleBarCloseButton}) {
        for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            QStyleOption option;
            option.direction = direction;
            const QIcon ours = program->standardIcon(which, &option);
            const QIcon theirs = platform->standardIcon(which, &option);
            SCOPED_TRACE(testing::Message() << "icon " << which << ", direction " << direction);
            EXPECT_FALSE(ours.isNull());
            EXPECT_EQ(ours.availableSizes(), theirs.availableSizes());
            for (const int size : {8, 16, 32, 40}) {
                EXPECT_EQ(ours.actualSize(QSize(size, size)), theirs.actualSize(QSize(size, size)));
                EXPECT_EQ(ours.pixmap(size).toImage(), theirs.pixmap(size).toImage());
                EXPECT_EQ(ours.pixmap(size, QIcon::Disabled).toImage(),
                          theirs.pixmap(size, QIcon::Disabled).toImage());
            }
        }
    }
    // The overflow arrows of the two directions differ, so the direction counts.
    QStyleOption rightToLeft;
    rightToLeft.direction = Qt::RightToLeft;
    EXPECT_NE(
        program->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton).pixmap(16).toImage(),
        program->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &rightToLeft)
            .pixmap(16)
            .toImage());
}

// A window too narrow for its menus shows the overflow button with the
// platform style's arrow.
TEST_F(ProgramStyleTest, TheMenuBarsOverflowButtonShowsThePlatformArrow) {
    QWidget window;
    auto* bar = new QMenuBar(&window);
    bar->setNativeMenuBar(false);
    for (const char* title : {"File", "Windows", "Options", "About", "Notes", "History"})
        bar->addMenu(QString::fromLatin1(title));
    bar->setGeometry(0, 0, 90, 24);
    window.resize(90, 60);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* overflow = bar->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
    ASSERT_NE(overflow, nullptr);
    EXPECT_TRUE(overflow->isVisible());
    const QSize size = overflow->iconSize();
    EXPECT_EQ(
        overflow->icon().pixmap(size).toImage(),
        platform->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton).pixmap(size).toImage());
    EXPECT_FALSE(overflow->grab().toImage().isNull());
}

} // namespace
