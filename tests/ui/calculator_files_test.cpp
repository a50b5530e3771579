// Lastweps.txt and DamageResults.txt as the main window uses them: read back
// on every activation, rewritten and appended after a successful press, and
// what the user sees when a file will not take it.

#include "main_window_test.h"

#include "support/fault_fs.h"
#include "support/scripted_rolls.h"
#include "ui/widgets/weapon_list.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>

#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace zarn::ui;
namespace fs = std::filesystem;

namespace {

const QString kOops = "OOPS!";
const std::string kHeader =
    "\"NumberDuelWeilds, NumberDoubleAttacks1h, NumberDoubleAttacks2h, MaxDamage1h, "
    "MaxDamage2h\"\r\n";
const std::string kExample = "Sword A\r\nDagger B\r\nDagger C\r\n 50 \r\n 60 \r\n";
const QString kLastwepsRefused =
    "Your weapons, level and seconds were not saved: Lastweps.txt could not be written (";
const QString kLineRefused =
    "This calculation was not exported: DamageResults.txt could not be written (";
const QString kExportRefused = "The export stays off: DamageResults.txt could not be written (";

class CalculatorFilesTest : public zarn::testing::MainWindowTest {
protected:
    // In the program's working folder, wherever a test has moved it.
    fs::path file(const char* name) const { return fs::current_path() / name; }
    std::string bytesOf(const char* name) const {
        std::ifstream in(file(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void put(const char* name, const std::string& bytes) const {
        std::ofstream(file(name), std::ios::binary) << bytes;
    }
    void append(const char* name, const std::string& bytes) const {
        std::ofstream(file(name), std::ios::binary | std::ios::app) << bytes;
    }
    std::vector<std::string> folderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(fs::current_path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Restarts the program in a working folder on a small tmpfs of its own;
    // returns why not where the machine allows no mount.
    std::optional<std::string> restartOnTmpfs() {
        const fs::path dir = fs::path(workDir_.path().toStdString()) / "tmpfs";
        if (auto why = fault_.mountTmpfs(dir)) return why;
        stop();
        EXPECT_TRUE(QDir::setCurrent(QString::fromStdString(dir.string())));
        start();
        return std::nullopt;
    }
    // The first press of a run: the example inputs, the export on.
    // A press, then switching the export off and on, where neither file takes
    // a write: messages, figures and history stay, both files keep their bytes,
    // and the export stays off.
    void pressWithBothFilesRefused(const std::string& exported) {
        typeLevelAndSeconds("100", "60");
        press();
        expectMessagesStartingWith({kLastwepsRefused, kLineRefused});
        EXPECT_EQ(historyLines().size(), 2);
        EXPECT_EQ(text(WindowId::frmShortWeaponDamageResults, "lblDWPercent"), "121");
        EXPECT_EQ(bytesOf("Lastweps.txt"), kExample);
        EXPECT_EQ(bytesOf("DamageResults.txt"), exported);

        toggleExport();
        toggleExport();
        EXPECT_FALSE(exportOn());
        expectMessagesStartingWith({kExportRefused});
        EXPECT_EQ(bytesOf("DamageResults.txt"), exported);
    }

    void saveTheExample() {
        typeWeapons();
        setNames({"Sword A", "Dagger B", "Dagger C"});
        typeLevelAndSeconds("50", "60");
        toggleExport();
        press();
        ASSERT_EQ(bytesOf("Lastweps.txt"), kExample);
        ASSERT_EQ(messageTexts(), QStringList());
    }
    // Takes the messages; each starts with its own words, the reason is the system's.
    void expectMessagesStartingWith(const QStringList& starts) {
        const QStringList texts = messageTexts();
        ASSERT_EQ(texts.size(), starts.size()) << texts.join(" | ").toStdString();
        for (int i = 0; i < starts.size(); ++i)
            EXPECT_TRUE(texts[i].startsWith(starts[i])) << texts[i].toStdString();
    }
    // The program's own idea of a read-only file is its mode bits, so this
    // holds for root too.
    void setReadOnly(const char* name, bool readOnly) const {
        fs::permissions(file(name), readOnly ? fs::perms::owner_read | fs::perms::group_read |
                                                   fs::perms::others_read
                                             : fs::perms::owner_read | fs::perms::owner_write |
                                                   fs::perms::group_read | fs::perms::others_read);
    }

    void setNames(const QStringList& names) {
        for (int i = 0; i < 3; ++i)
            mainWindow().slot(i).list->setText(names[i]);
    }
    QStringList shownInputs() {
        QStringList shown;
        for (int i = 0; i < 3; ++i)
            shown << mainWindow().slot(i).list->text();
        return shown << text(WindowId::FrmWeapon, "txtLevel")
                     << text(WindowId::FrmWeapon, "txtSeconds");
    }
    // Over to the mana calculator and back: one activation of the main window.
    void returnToMainWindow() {
        choose(WindowId::FrmWeapon, "ManaCalculator");
        ASSERT_EQ(shell().activeWindow(), WindowId::Form1);
        choose(WindowId::Form1, "WeaponDamageCalculator");
        ASSERT_EQ(shell().activeWindow(), WindowId::FrmWeapon);
    }
    void toggleExport() { choose(WindowId::FrmWeapon, "export"); }
    bool exportOn() {
        QAction* item = menuItem(WindowId::FrmWeapon, "export");
        if (!item) ADD_FAILURE() << "no menu item export";
        return item && item->isChecked();
    }
    // Takes the messages shown since the last take; each is an "OOPS!".
    QStringList messageTexts() {
        QStringList texts;
        for (const auto& m : takeMessages()) {
            EXPECT_EQ(m.title, kOops);
            texts << m.text;
        }
        return texts;
    }

    zarn::testing::FaultFolder fault_; // after the program stops, before the folder goes
};

TEST_F(CalculatorFilesTest, APressWritesTheExampleFilesByteForByte) {
    typeWeapons(); // 7 a second, 3 seconds a swing
    setNames({"Sword A", "Dagger B", "Dagger C"});
    typeLevelAndSeconds("50", "60"); // dual wield below 61, double attack below 51
    for (const char* box : {"chkDA2h", "chkDA1h", "chkDW1h"})
        click(WindowId::FrmWeapon, box);
    std::vector<std::int16_t> script(21, 100); // two hands: 4 double attacks
    std::fill_n(script.begin(), 4, 1);
    std::vector<std::int16_t> oneHand(21, 100); // 3 of both, 2 dual wields only
    std::fill_n(oneHand.begin(), 3, 1);
    std::fill_n(oneHand.begin() + 3, 2, 55);
    script.insert(script.end(), oneHand.begin(), oneHand.end());
    zarn::testing::ScriptedRolls rolls(script);
    controls().setRollSource(rolls);

    EXPECT_FALSE(exportOn());
    toggleExport();
    EXPECT_TRUE(exportOn());
    EXPECT_EQ(bytesOf("DamageResults.txt"), kHeader);
    EXPECT_EQ(kHeader.size(), 92u);

    press();
    ASSERT_EQ(rolls.taken, 42u);
    EXPECT_EQ(bytesOf("Lastweps.txt"), kExample);
    // Raw counts 5, 3, 4; 420 + 7 x 5 + 7 x 3 for one hand, 420 + 7 x 4 for two.
    EXPECT_EQ(bytesOf("DamageResults.txt"), kHeader + "5,3,4,476,448\r\n");
    EXPECT_EQ(text(WindowId::frmShortWeaponDamageResults, "lblAverage1h"), "476");
    expectNoMessages();

    // Unticked boxes leave the averages alone but not the raw counts.
    for (const char* box : {"chkDA2h", "chkDA1h", "chkDW1h"})
        click(WindowId::FrmWeapon, box);
    rolls.taken = 0;
    press();
    EXPECT_EQ(bytesOf("DamageResults.txt"), kHeader + "5,3,4,476,448\r\n5,3,4,420,420\r\n");
}

TEST_F(CalculatorFilesTest, SwitchingTheExportOnStartsTheFileAfresh) {
    typeWeapons();
    typeLevelAndSeconds("100", "60"); // every roll succeeds: 21 of each
    const std::string line = "21,21,21,420,420\r\n";
    toggleExport();
    press();
    press();
    EXPECT_EQ(bytesOf("DamageResults.txt"), kHeader + line + line);
    toggleExport(); // off: the file stays as it is
    EXPECT_FALSE(exportOn());
    press();
    EXPECT_EQ(bytesOf("DamageResults.txt"), kHeader + line + line);
    toggleExport();
    EXPECT_EQ(bytesOf("DamageResults.txt"), kHeader);

    // Deleted while the export is on: the next press starts it without header.
    fs::remove(file("DamageResults.txt"));
    press();
    EXPECT_EQ(bytesOf("DamageResults.txt"), line);
    expectNoMessages();
}

TEST_F(CalculatorFilesTest, EveryActivationBringsBackTheStoredInputs) {
    EXPECT_EQ(shownInputs(), QStringList({"", "", "", "0", "0"})); // no file yet
    typeWeapons();
    setNames({"Sword A", "Dagger B", "\u00c9p\u00e9e C"});
    typeLevelAndSeconds("50", "60");
    press();
    EXPECT_EQ(bytesOf("Lastweps.txt"), "Sword A\r\nDagger B\r\n\xc9p\xe9"
                                       "e C\r\n 50 \r\n 60 \r\n");

    // Edits not yet used by a press give way to the stored inputs; the slots'
    // own fields and figures stay.
    setNames({"Other", "", "Other"});
    typeLevelAndSeconds("70", "5");
    type(WindowId::FrmWeapon, "wepdamage(0)", "12");
    returnToMainWindow();
    const QStringList stored = {"Sword A", "Dagger B", "\u00c9p\u00e9e C", "50", "60"};
    EXPECT_EQ(shownInputs(), stored);
    EXPECT_EQ(text(WindowId::FrmWeapon, "wepdamage(0)"), "12");
    EXPECT_EQ(text(WindowId::FrmWeapon, "lblMaxDamage1"), "21");

    // A modal window closing over the main window is an activation too.
    typeLevelAndSeconds("71", "6");
    whileModal(WindowId::frmAbout, [] {});
    choose(WindowId::FrmWeapon, "AboutZARN");
    EXPECT_EQ(shownInputs(), stored);

    // After a restart the names, level and seconds are back, the figures are not.
    stop();
    start();
    EXPECT_EQ(shownInputs(), stored);
    for (const char* label : {"lblMaxDamage", "lblDelaySecond", "lblDelayPerSecond"})
        for (int slot = 1; slot <= 3; ++slot)
            EXPECT_EQ(text(WindowId::FrmWeapon, label + QString::number(slot)), "") << label;
    EXPECT_FALSE(exportOn());
}

TEST_F(CalculatorFilesTest, ReadingTakesWhatTheFileHasAndSkipsTheRest) {
    const struct {
        const char* name;
        std::optional<std::string> bytes; // none: no file
        QStringList shown;
    } cases[] = {
        {"no file", std::nullopt, {"", "", "", "0", "0"}},
        {"the example", kExample, {"Sword A", "Dagger B", "Dagger C", "50", "60"}},
        {"three lines", "A\r\nB\r\nC\r\n", {"A", "B", "C", "0", "0"}},
        {"rubbish after the numbers",
         "A\r\nB\r\nC\r\n 50 \r\n60abc\r\n",
         {"A", "B", "C", "50", "60"}},
        {"lone line feeds, no last line end", "A\nB\nC\n-10 \n 7", {"A", "B", "C", "-10", "7"}},
        {"empty names", "\r\n\r\n\r\n 1 \r\n 2 \r\n", {"", "", "", "1", "2"}},
        {"Windows-1252",
         "Dagger \xe9\r\n\x80\r\nC\r\n1\r\n2\r\n",
         {"Dagger \u00e9", "\u20ac", "C", "1", "2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(file("Lastweps.txt"));
        if (c.bytes) put("Lastweps.txt", *c.bytes);
        setNames({"x", "x", "x"});
        typeLevelAndSeconds("x", "x");
        returnToMainWindow();
        EXPECT_EQ(shownInputs(), c.shown);
    }
    expectNoMessages();
}

TEST_F(CalculatorFilesTest, LevelAndSecondsAreStoredWhole) {
    typeWeapons();
    const struct {
        const char* level;
        const char* seconds;
        const char* stored; // the last two lines
        QString levelShown;
        QString secondsShown;
    } cases[] = {
        {"50.5", "60", " 50 \r\n 60 \r\n", "50", "60"}, // 50.5 goes to the even 50
        {"3.5", "-10", " 4 \r\n-10 \r\n", "4", "-10"},
        {" 7 ", "1e2", " 7 \r\n 100 \r\n", "7", "100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        typeLevelAndSeconds(c.level, c.seconds);
        press();
        EXPECT_EQ(bytesOf("Lastweps.txt"), std::string("\r\n\r\n\r\n") + c.stored);
        returnToMainWindow();
        EXPECT_EQ(text(WindowId::FrmWeapon, "txtLevel"), c.levelShown);
        EXPECT_EQ(text(WindowId::FrmWeapon, "txtSeconds"), c.secondsShown);
    }
    EXPECT_EQ(historyLines().size(), 3);
    expectNoMessages();
}

TEST_F(CalculatorFilesTest, ReadOnlyFilesKeepTheirBytesAndThePressItsFigures) {
    const QString lastwepsRefused = "Your weapons, level and seconds were not saved: Lastweps.txt "
                                    "could not be written (the file is read-only).";
    const QString exportRefused = "This calculation was not exported: DamageResults.txt could "
                                  "not be written (the file is read-only).";
    typeWeapons();
    setNames({"Sword A", "Dagger B", "Dagger C"});
    typeLevelAndSeconds("50", "60");
    toggleExport();
    press();
    const std::string stored = bytesOf("Lastweps.txt");
    ASSERT_EQ(stored, kExample);

    // Lastweps.txt alone refuses: the export still gets its line.
    setReadOnly("Lastweps.txt", true);
    typeLevelAndSeconds("100", "60");
    press();
    EXPECT_EQ(messageTexts(), QStringList({lastwepsRefused}));
    EXPECT_EQ(bytesOf("Lastweps.txt"), stored);
    EXPECT_EQ(historyLines().size(), 2);
    EXPECT_EQ(text(WindowId::frmShortWeaponDamageResults, "lblDWPercent"), "121");
    const std::string exported = bytesOf("DamageResults.txt");
    EXPECT_EQ(exported.substr(exported.rfind("\r\n", exported.size() - 3) + 2),
              "21,21,21,420,420\r\n");

    // Both refuse: one message for each, Lastweps.txt first.
    setReadOnly("DamageResults.txt", true);
    press();
    EXPECT_EQ(messageTexts(), QStringList({lastwepsRefused, exportRefused}));
    EXPECT_EQ(bytesOf("Lastweps.txt"), stored);
    EXPECT_EQ(bytesOf("DamageResults.txt"), exported);
    EXPECT_EQ(historyLines().size(), 3);

    // Writable again: the next press goes through as ever.
    setReadOnly("Lastweps.txt", false);
    setReadOnly("DamageResults.txt", false);
    press();
    expectNoMessages();
    EXPECT_EQ(bytesOf("Lastweps.txt"), "Sword A\r\nDagger B\r\nDagger C\r\n 100 \r\n 60 \r\n");
    EXPECT_EQ(bytesOf("DamageResults.txt"), exported + "21,21,21,420,420\r\n");
    EXPECT_EQ(endCount_, 0);
}

TEST_F(CalculatorFilesTest, AnExportThatCannotStartStaysOff) {
    put("DamageResults.txt", "kept\r\n");
    setReadOnly("DamageResults.txt", true);
    toggleExport();
    EXPECT_EQ(messageTexts(), QStringList({"The export stays off: DamageResults.txt could not be "
                                           "written (the file is read-only)."}));
    EXPECT_FALSE(exportOn());
    EXPECT_EQ(bytesOf("DamageResults.txt"), "kept\r\n");

    typeWeapons();
    typeLevelAndSeconds("50", "60");
    press();
    expectNoMessages();
    EXPECT_EQ(bytesOf("DamageResults.txt"), "kept\r\n");
    EXPECT_EQ(historyLines().size(), 1);
}

TEST_F(CalculatorFilesTest, AFolderNamedLastwepsIsReportedAndReadsAsNothing) {
    fs::create_directory(file("Lastweps.txt"));
    put("Lastweps.txt/kept.txt", "kept");
    typeWeapons();
    setNames({"Sword A", "", ""});
    typeLevelAndSeconds("50", "60");
    toggleExport();
    press();
    // The reason is the system's own words, in the user's language.
    expectMessagesStartingWith({kLastwepsRefused});
    EXPECT_TRUE(fs::is_directory(file("Lastweps.txt")));
    EXPECT_EQ(bytesOf("Lastweps.txt/kept.txt"), "kept");
    EXPECT_EQ(historyLines().size(), 1);
    // The export is not held up by it.
    const std::string exported = bytesOf("DamageResults.txt");
    EXPECT_EQ(exported.substr(0, kHeader.size()), kHeader);
    EXPECT_GT(exported.size(), kHeader.size());

    returnToMainWindow();
    EXPECT_EQ(shownInputs(), QStringList({"", "", "", "0", "0"}));
    expectNoMessages();
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"DamageResults.txt", "Lastweps.txt"}));
}

// The program run from a folder that takes no writes (a read-only mount;
// where no mount is allowed, the immutable attribute).
TEST_F(CalculatorFilesTest, AReadOnlyFolderKeepsTheFilesAndSaysWhy) {
    const std::optional<std::string> noTmpfs = restartOnTmpfs();
    saveTheExample();
    const std::string exported = bytesOf("DamageResults.txt");
    if (noTmpfs) {
        if (auto why = fault_.makeImmutable(fs::current_path()))
            GTEST_SKIP() << "no read-only folder: " << *noTmpfs << "; " << *why;
    } else {
        ASSERT_EQ(fault_.setReadOnly(true), std::nullopt);
    }

    pressWithBothFilesRefused(exported);
    returnToMainWindow();
    EXPECT_EQ(shownInputs(), QStringList({"Sword A", "Dagger B", "Dagger C", "50", "60"}));
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"DamageResults.txt", "Lastweps.txt"}));
    if (noTmpfs) return;

    ASSERT_EQ(fault_.setReadOnly(false), std::nullopt);
    typeLevelAndSeconds("100", "60");
    press();
    expectNoMessages();
    EXPECT_EQ(bytesOf("Lastweps.txt"), "Sword A\r\nDagger B\r\nDagger C\r\n 100 \r\n 60 \r\n");
}

TEST_F(CalculatorFilesTest, AFullDiskKeepsTheFilesAndSaysWhy) {
    if (auto why = restartOnTmpfs()) GTEST_SKIP() << *why;
    saveTheExample();
    // Earlier lines up to a block's end, so the next line needs a block of its own.
    const auto size = fs::file_size(file("DamageResults.txt"));
    append("DamageResults.txt", std::string(4096 - size - 2, '0') + "\r\n");
    const std::string exported = bytesOf("DamageResults.txt");
    ASSERT_EQ(exported.size(), 4096u);
    if (auto why = fault_.fill()) GTEST_SKIP() << *why;

    pressWithBothFilesRefused(exported);
    EXPECT_EQ(folderEntries(),
              (std::vector<std::string>{".filler", "DamageResults.txt", "Lastweps.txt"}));

    // Room again: the export starts afresh and the next press saves.
    fault_.unfill();
    toggleExport();
    EXPECT_TRUE(exportOn());
    press();
    expectNoMessages();
    EXPECT_EQ(bytesOf("Lastweps.txt"), "Sword A\r\nDagger B\r\nDagger C\r\n 100 \r\n 60 \r\n");
    EXPECT_EQ(bytesOf("DamageResults.txt"), kHeader + "21,21,21,420,420\r\n");
}

// Seconds the calculation takes but a 16-bit line cannot hold: 40000 seconds
// at a third of a point a second.
TEST_F(CalculatorFilesTest, SecondsBeyondTheStoredRangeLeaveTheFilesAlone) {
    typeWeapons("0", "30");
    typeLevelAndSeconds("50", "60");
    press();
    toggleExport();
    const std::string stored = bytesOf("Lastweps.txt");
    ASSERT_EQ(stored, "\r\n\r\n\r\n 50 \r\n 60 \r\n");

    typeLevelAndSeconds("50", "40000");
    press();
    EXPECT_EQ(messageTexts(),
              QStringList({"The number of seconds must lie between -32768 and 32767 to be saved, "
                           "so Lastweps.txt was left unchanged. This calculation was not exported "
                           "to DamageResults.txt either."}));
    EXPECT_EQ(text(WindowId::frmShortWeaponDamageResults, "lblAverage2h"), "13333");
    EXPECT_EQ(historyLines().size(), 2);
    EXPECT_EQ(bytesOf("Lastweps.txt"), stored);
    EXPECT_EQ(bytesOf("DamageResults.txt"), kHeader);

    // The seconds as typed stay on screen until the next activation.
    EXPECT_EQ(text(WindowId::FrmWeapon, "txtSeconds"), "40000");
    returnToMainWindow();
    EXPECT_EQ(text(WindowId::FrmWeapon, "txtSeconds"), "60");
}

} // namespace
