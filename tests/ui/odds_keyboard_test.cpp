// Weapon Odds without a mouse: its key opens it from every window of the
// program and is shown in the menu.

#include "odds_test_steps.h"

#include <QAction>
#include <QTest>

using namespace zarn::ui;

namespace {

class OddsKeyboardTest : public zarn::testing::OddsWindowTest {};

TEST_F(OddsKeyboardTest, ItsKeyOpensWeaponOddsFromEveryWindow) {
    auto* item = window(WindowId::FrmWeapon)->findChild<QAction*>("mnuWeaponOdds");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->shortcut(), QKeySequence("Ctrl+Shift+O"));
    // No other menu item of any window takes the same key.
    for (WindowId id : {WindowId::FrmWeapon, WindowId::Form1, WindowId::frmWepInfo1,
                        WindowId::FrmDamageResults, WindowId::frmShortWeaponDamageResults})
        for (QAction* other : shell().get(id)->findChildren<QAction*>())
            if (other != item)
                EXPECT_NE(other->shortcut(), item->shortcut()) << other->objectName().toStdString();

    const WindowId from[] = {WindowId::FrmWeapon, WindowId::Form1, WindowId::frmWepInfo1,
                             WindowId::frmShortWeaponDamageResults, WindowId::FrmWeaponOdds};
    for (WindowId id : from) {
        SCOPED_TRACE(windowName(id).toStdString());
        stop();
        start();
        if (id == WindowId::FrmWeaponOdds) openOdds();
        shell().show(id);
        settle();
        ASSERT_EQ(shell().activeWindow(), id);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window(id),
                        Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
        settle();
        ASSERT_NE(odds(), nullptr);
        EXPECT_TRUE(odds()->isVisible());
        EXPECT_EQ(shell().activeWindow(), WindowId::FrmWeaponOdds);
        expectNoMessages();
    }
}

} // namespace
