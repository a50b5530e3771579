// The Weapon Odds window comes from its module, loaded when first opened. A
// module that is missing, damaged or of another version is refused with a
// message naming it, and the calculator goes on as before.

#include "odds_test_steps.h"

#include "support/module_file.h"
#include "ui/shell/odds_module.h"

#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

using namespace zarn::ui;

namespace {

class OddsModuleTest : public zarn::testing::OddsWindowTest {};

TEST_F(OddsModuleTest, TheWindowIsMadeByTheModuleTheShellLoads) {
    EXPECT_EQ(shell().oddsModuleFile(), std::filesystem::path(ZARN_ODDS_MODULE_PATH));
    openOdds();
    // The window's class lives in the module's file, not in this program.
    const auto where = zarn::testing::moduleFileOf(odds()->metaObject());
    ASSERT_FALSE(where.empty());
    EXPECT_TRUE(std::filesystem::equivalent(where, ZARN_ODDS_MODULE_PATH)) << where;
    // and the shell it uses is this program's.
    EXPECT_EQ(&odds()->shell(), &shell());
    expectNoMessages();
}

TEST_F(OddsModuleTest, AModuleThatCannotBeUsedIsNamedAndTheCalculatorGoesOn) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Named as the host names the module (zarn-odds.so, zarn-odds.dll).
    const QString name =
        QString::fromStdString(std::filesystem::path(ZARN_ODDS_MODULE_PATH).filename().string());
    const std::string damaged = folder.filePath("damaged/" + name).toStdString();
    std::filesystem::create_directories(std::filesystem::path(damaged).parent_path());
    {
        QFile file(QString::fromStdString(damaged));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\x7f"
                   "ELF this is no shared object");
    }
    // A copy of the real module that stopped part way: in its headers, and
    // in its code (which runs past 200,000 bytes; the debugging sections
    // after the loaded parts the loader never reads).
    std::vector<std::string> cut;
    for (const std::uintmax_t at : {1024, 200000}) {
        cut.push_back(folder.filePath(QStringLiteral("cut-%1/").arg(at) + name).toStdString());
        std::filesystem::create_directories(std::filesystem::path(cut.back()).parent_path());
        std::filesystem::copy_file(ZARN_ODDS_MODULE_PATH, cut.back());
        ASSERT_GT(std::filesystem::file_size(cut.back()), at);
        std::filesystem::resize_file(cut.back(), at);
    }
    const struct {
        const char* what;
        std::string file;
        const char* says;
    } cases[] = {
        {"missing", folder.filePath("missing/" + name).toStdString(), "could not be loaded"},
        {"damaged", damaged, "could not be loaded"},
        {"cut short in its headers", cut[0], "could not be loaded"},
        {"cut short in its code", cut[1], "could not be loaded"},
        {"of another version", ZARN_OTHER_VERSION_MODULE_PATH, "another version"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        stop();
        start();
        shell().setOddsModuleFile(c.file);
        choose(WindowId::FrmWeapon, "mnuWeaponOdds");
        EXPECT_FALSE(shell().isOpen(WindowId::FrmWeaponOdds));
        const auto message = takeMessage();
        EXPECT_TRUE(message.text.contains(QString::fromStdString(c.file)))
            << message.text.toStdString();
        EXPECT_TRUE(message.text.contains(c.says)) << message.text.toStdString();
        EXPECT_TRUE(message.text.startsWith("The Weapon Odds window cannot be opened"));
        // Asked again, it is refused again, never half made.
        choose(WindowId::FrmWeapon, "mnuWeaponOdds");
        EXPECT_FALSE(shell().isOpen(WindowId::FrmWeaponOdds));
        EXPECT_EQ(takeMessage().text, message.text);

        typeWeapons();
        typeLevelAndSeconds("50", "60");
        press();
        EXPECT_TRUE(shell().isOpen(WindowId::frmShortWeaponDamageResults));
        EXPECT_FALSE(text(WindowId::frmShortWeaponDamageResults, "lblAverage2h").isEmpty());
        choose(WindowId::FrmWeapon, "ManaCalculator");
        EXPECT_TRUE(shell().isOpen(WindowId::Form1));
        expectNoMessages();
    }
}

} // namespace
