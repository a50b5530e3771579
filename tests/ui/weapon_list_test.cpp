#include "ui/widgets/weapon_list.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QTextDocumentFragment>
#include <gtest/gtest.h>

#include <functional>

using zarn::ui::WeaponList;

namespace {

struct WeaponListTest : ::testing::Test {
    void SetUp() override {
        list.setEntries({{"Axe", 0}, {"Blade", 1}, {"Club", 2}, {"Blade", 3}});
        QObject::connect(&list, &WeaponList::clicked, [this] { ++clicks; });
        list.resize(170, 21);
        list.show();
    }
    WeaponList list;
    int clicks = 0;
};

TEST_F(WeaponListTest, SettingTheTextSelectsTheEntryOfThatNameOnly) {
    EXPECT_EQ(list.count(), 4);
    EXPECT_EQ(list.selectedRow(), std::nullopt);
    list.setText("Club");
    EXPECT_EQ(list.text(), "Club");
    EXPECT_EQ(list.selectedRow(), 2);
    list.setText("club"); // no entry of that exact name
    EXPECT_EQ(list.text(), "club");
    EXPECT_EQ(list.selectedRow(), std::nullopt);
    list.setText("");
    EXPECT_EQ(list.text(), "");
    EXPECT_EQ(list.count(), 4); // setting texts never adds entries
    EXPECT_EQ(clicks, 0);
}

TEST_F(WeaponListTest, ShowRowTellsTwinNamesApart) {
    list.showRow(3, "Blade");
    EXPECT_EQ(list.selectedRow(), 3);
    EXPECT_EQ(list.text(), "Blade");
    EXPECT_EQ(clicks, 0);
}

TEST_F(WeaponListTest, KeyboardChoicesAndClicksAreReported) {
    list.showRow(0, "Axe");
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(list.selectedRow(), 1);
    EXPECT_EQ(clicks, 1);

    QTest::mouseClick(list.lineEdit(), Qt::LeftButton);
    EXPECT_EQ(clicks, 2);

    // Enter on a typed name picks that entry; a typed name adds nothing.
    list.lineEdit()->selectAll();
    QTest::keyClicks(list.lineEdit(), "Club");
    QTest::keyClick(list.lineEdit(), Qt::Key_Return);
    EXPECT_EQ(list.selectedRow(), 2);
    EXPECT_EQ(clicks, 3);
    list.lineEdit()->selectAll();
    QTest::keyClicks(list.lineEdit(), "Nothing");
    QTest::keyClick(list.lineEdit(), Qt::Key_Return);
    EXPECT_EQ(list.count(), 4);
}

} // namespace

// The names the cursors give: UTF-8 texts, each standing for the row of its
// position, kept as one block of text.
TEST(WeaponListNames, ShowsEachNameAndFindsItAsTheEntriesDo) {
    WeaponList list;
    const std::string names[] = {"Brûlé's Fang", "", "Ash Sword", "Zéphyr Maul", "Ash Sword"};
    list.setNames({names[0], names[1], names[2], names[3], names[4]});
    ASSERT_EQ(list.count(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(list.itemText(i), QString::fromStdString(names[i]));
        EXPECT_EQ(list.itemData(i).toInt(), i);
    }
    list.setText(QStringLiteral("Zéphyr Maul"));
    EXPECT_EQ(list.selectedRow(), 3);
    list.setText(QStringLiteral("Ash Sword")); // the first of twins
    EXPECT_EQ(list.selectedRow(), 2);
    list.setText(QStringLiteral("Ash"));
    EXPECT_EQ(list.selectedRow(), std::nullopt);
    list.showRow(4, QStringLiteral("Ash Sword"));
    EXPECT_EQ(list.selectedRow(), 4);

    list.setNames(std::vector<std::string_view>{});
    EXPECT_EQ(list.count(), 0);
}

// A name that is not valid UTF-8 shows U+FFFD where it breaks, and that text
// finds it; it finds the first of the names that show it.
TEST(WeaponListNames, FindsNamesThatAreNotValidUtf8ByTheTextTheyShow) {
    WeaponList list;
    const std::string names[] = {"Axe \xFF", "Axe \xEF\xBF\xBD", "Club \xC3", "Club \xC3\xA9"};
    list.setNames({names[0], names[1], names[2], names[3]});
    EXPECT_EQ(list.itemText(0), QStringLiteral("Axe \uFFFD"));
    EXPECT_EQ(list.itemText(2), QStringLiteral("Club \uFFFD"));
    const struct {
        QString text;
        std::optional<int> row;
    } cases[] = {
        {QStringLiteral("Axe \uFFFD"), 0},
        {QStringLiteral("Club \uFFFD"), 2},
        {QStringLiteral("Club \u00E9"), 3},
        {QStringLiteral("Club "), std::nullopt},
        {QStringLiteral("Axe \uFFFD\uFFFD"), std::nullopt},
    };
    for (const auto& c : cases) {
        list.setText(c.text);
        EXPECT_EQ(list.selectedRow(), c.row) << c.text.toStdString();
        EXPECT_EQ(list.text(), c.text);
    }
}

TEST(WeaponListNames, TheDropDownListsEveryName) {
    WeaponList list;
    const std::string names[] = {"Axe", "Blade", "Club"};
    list.setNames({names[0], names[1], names[2]});
    list.resize(170, 21);
    list.show();
    list.showPopup();
    ASSERT_TRUE(list.view()->isVisible());
    ASSERT_EQ(list.view()->model()->rowCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(list.view()->model()->index(i, 0).data().toString(),
                  QString::fromStdString(names[i]));
    list.hidePopup();
    EXPECT_EQ(list.selectedRow(), std::nullopt); // opening and closing picks nothing
}

// A name longer than the list is wide shows its start, however it came
// there, and can be read whole in the list's tooltip.
namespace {

const QString kLongName = QStringLiteral("Glimmering Morning Star of the Lantern Keeper");

struct LongNamesTest : ::testing::Test {
    void SetUp() override {
        list.setEntries({{"Axe", 0}, {kLongName, 1}, {"Club", 2}});
        list.resize(170, 21);
        list.show();
        list.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    }
    // Where the text cursor is drawn, in the line edit's pixels; it is drawn
    // where the view of the text has scrolled to.
    int cursorX() {
        list.grab(); // lays the text out as it is drawn
        return list.lineEdit()->inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
    }
    QString tip() { return QTextDocumentFragment::fromHtml(list.toolTip()).toPlainText(); }
    WeaponList list;
};

TEST_F(LongNamesTest, TheListShowsTheStartOfTheNameAndTheWholeNameAsItsTooltip) {
    const struct {
        const char* how;
        std::function<void(WeaponList&, const QString&)> show;
    } ways[] = {
        {"set by the program", [](WeaponList& l, const QString& name) { l.setText(name); }},
        {"the cursor moved",
         [](WeaponList& l, const QString& name) { l.showRow(l.findText(name), name); }},
        {"chosen with the arrow keys",
         [](WeaponList& l, const QString& name) {
             l.showRow(0, "Axe");
             while (l.currentText() != name && l.currentIndex() + 1 < l.count())
                 QTest::keyClick(&l, Qt::Key_Down);
         }},
        {"picked in the drop-down",
         [](WeaponList& l, const QString& name) {
             l.showPopup();
             l.view()->setCurrentIndex(l.model()->index(l.findText(name), 0));
             QTest::keyClick(l.view(), Qt::Key_Return);
         }},
        {"typed and entered",
         [](WeaponList& l, const QString& name) {
             l.lineEdit()->selectAll();
             QTest::keyClicks(l.lineEdit(), name);
             QTest::keyClick(l.lineEdit(), Qt::Key_Return);
         }},
        {"tabbed into",
         [](WeaponList& l, const QString& name) {
             l.setText(name);
             l.clearFocus();
             l.lineEdit()->end(false);
             l.setFocus(Qt::TabFocusReason);
         }},
    };
    for (const auto& way : ways) {
        for (const QString& name : {kLongName, QStringLiteral("Club")}) {
            SCOPED_TRACE(std::string(way.how) + ": " + name.toStdString());
            const bool cut = name == kLongName;
            way.show(list, name);
            ASSERT_EQ(list.text(), name);
            EXPECT_EQ(list.lineEdit()->cursorPosition(), 0);
            EXPECT_LT(cursorX(), 6); // at the first letter, not scrolled
            EXPECT_EQ(tip(), cut ? name : QString());
            if (cut) {
                // The name does not fit: without the scroll its end would show.
                EXPECT_GT(list.lineEdit()->fontMetrics().horizontalAdvance(name),
                          list.lineEdit()->width());
            }
        }
    }
}

// Typing goes on where the player types: only a finished pick goes back to the start.
TEST_F(LongNamesTest, TypingKeepsTheCursorWhereThePlayerTypes) {
    list.setText(QString());
    const QString typed = QStringLiteral("Glimmering Morning Star of");
    QTest::keyClicks(list.lineEdit(), typed);
    EXPECT_EQ(list.lineEdit()->text(), kLongName); // completed, the rest selected
    EXPECT_EQ(list.lineEdit()->cursorPosition(), typed.size());
}

// A hint about the database stays in the tooltip, below a name that is cut.
TEST_F(LongNamesTest, TheHintStaysBelowACutName) {
    const QString hint = QStringLiteral("Weapons.mdb is damaged and some weapons may be missing");
    list.setHint(hint);
    list.setText("Axe");
    EXPECT_EQ(list.toolTip(), hint);
    list.setText(kLongName);
    EXPECT_EQ(tip(), kLongName + '\n' + hint);
    list.setText(QStringLiteral("<b>Axe</b> of a very long name indeed, longer than the list"));
    EXPECT_EQ(tip(), "<b>Axe</b> of a very long name indeed, longer than the list\n" + hint);
}

// The open list is as wide as its widest entry needs, up to the screen's
// width, so that no entry is cut in the middle.
TEST(WeaponListPopup, IsAsWideAsTheWidestEntryUpToTheScreen) {
    const QString wide = QStringLiteral("Brindlemoor Warden's Greatsword of the Quiet Embers");
    const QString wider = wide + QStringLiteral(", Reforged in the Ash of the Seventh Forge");
    const struct {
        const char* what;
        QStringList names;
        bool asWideAsTheList; // all names fit the closed list
    } cases[] = {
        {"short names", {"Axe", "Club", "Maul"}, true},
        {"one wide name", {"Axe", wide, "Club"}, false},
        {"many names, a scroll bar beside them",
         [&] {
             QStringList names;
             for (int i = 0; i < 40; ++i)
                 names << QStringLiteral("Blade %1").arg(i);
             names.insert(25, wide);
             return names;
         }(),
         false},
        {"the widest name has fewer letters than a narrower one",
         {"Illimitable lilliputian flintlock of the little still hill",
          "WAMMOW WHOMM WOWM MAWW MOWW", "Axe"},
         false},
        {"a name wider than the screen", {"Axe", wider.repeated(12), "Club"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WeaponList list;
        std::vector<WeaponList::Entry> entries;
        for (int i = 0; i < c.names.size(); ++i)
            entries.push_back({c.names[i], i});
        list.setEntries(entries);
        list.resize(170, 21);
        list.show();
        list.showPopup();
        QAbstractItemView* view = list.view();
        ASSERT_TRUE(view->isVisible());
        const QRect screen = list.screen()->availableGeometry();
        const QWidget* popup = view->window();
        EXPECT_GE(popup->width(), list.width());
        EXPECT_TRUE(screen.contains(popup->frameGeometry()))
            << popup->frameGeometry().width() << " wide at " << popup->frameGeometry().x();
        int widest = 0;
        for (int i = 0; i < list.count(); ++i)
            widest = std::max(widest, view->sizeHintForIndex(list.model()->index(i, 0)).width());
        if (widest + 40 < screen.width()) {
            // Every entry has the room it asks for: nothing is elided.
            for (int i = 0; i < list.count(); ++i) {
                const QModelIndex entry = list.model()->index(i, 0);
                EXPECT_GE(view->viewport()->width(), view->sizeHintForIndex(entry).width())
                    << c.names[i].toStdString();
            }
            if (c.asWideAsTheList) {
                EXPECT_EQ(popup->width(), list.width());
            } else {
                EXPECT_GT(popup->width(), list.width());
            }
        } else {
            EXPECT_GE(popup->width(), screen.width() - 2); // as wide as the screen allows
        }
        list.hidePopup();
    }
}

} // namespace
