/*
 * Tests how a finished run is saved. The message builders turn a FileError or an out-of-range
 * field into sentences for the player. saveFinishedRun writes Lastweps.txt with the three names,
 * level and seconds. When export is on and startExport has created DamageResults.txt with its
 * header, it also appends one CSV line of the run's figures. Its messages come back as a vector,
 * empty when all went well.
 */
#include "files/saved_run.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace zarn::files;
namespace fs = std::filesystem;

namespace {

TEST(SavedRunMessages, NameTheFileAndTheReason) {
    const FileError lastweps{"Lastweps.txt", "the file is read-only"};
    const FileError results{"DamageResults.txt", "No space left on device"};
    // Each row compares a builder's exact text, so any change of wording must be made here too.
    const struct {
        const char* name;
        std::string text;
        const char* expected;
    } cases[] = {
        {"Lastweps.txt refused", lastWeaponsErrorMessage(lastweps),
         "Your weapons, level and seconds were not saved: Lastweps.txt could not be written "
         "(the file is read-only)."},
        {"a line refused", exportLineErrorMessage(results),
         "This calculation was not exported: DamageResults.txt could not be written (No space "
         "left on device)."},
        {"start refused", exportStartErrorMessage(results),
         "The export stays off: DamageResults.txt could not be written (No space left on "
         "device)."},
        {"level", outOfRangeMessage(StoredField::Level, false),
         "The character's level must lie between -32768 and 32767 to be saved, so Lastweps.txt "
         "was left unchanged."},
        {"seconds, export on", outOfRangeMessage(StoredField::Seconds, true),
         "The number of seconds must lie between -32768 and 32767 to be saved, so Lastweps.txt "
         "was left unchanged. This calculation was not exported to DamageResults.txt either."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, c.expected) << c.name;
}

// Fixed counts and averages make the exported line predictable: "5,3,4,686,666".
class SaveFinishedRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        run_.numDW = 5;
        run_.numDA1 = 3;
        run_.numDA2 = 4;
        run_.average1h = 686;
        run_.average2h = 666;
    }
    std::string bytesOf(const char* name) const {
        std::ifstream in(dir_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    zarn::testing::TempDir tmp_{"zarn-saved-run"};
    const fs::path dir_ = tmp_.path();
    zarn::DamageRun run_;
};

// The first save, with export off, must not create DamageResults.txt; startExport then creates it
// with the header, and the second save appends a line.
TEST_F(SaveFinishedRunTest, WritesBothFilesOrSaysWhyNot) {
    const RunInputs example{{"Sword A", "Dagger B", "Dagger C"}, "50", "60"};
    EXPECT_TRUE(saveFinishedRun(dir_, example, run_, false).empty());
    EXPECT_FALSE(fs::exists(dir_ / kDamageResultsFile));
    EXPECT_EQ(startExport(dir_), std::nullopt);
    EXPECT_TRUE(saveFinishedRun(dir_, example, run_, true).empty());
    // Lines end in CR LF, and each number is written with a trailing space and a leading space
    // when not negative: "50" becomes " 50 ", -32768 becomes "-32768 ".
    const std::string lastweps = "Sword A\r\nDagger B\r\nDagger C\r\n 50 \r\n 60 \r\n";
    const std::string results = damageResultsHeader() + "5,3,4,686,666\r\n";
    EXPECT_EQ(bytesOf(kLastWeaponsFile), lastweps);
    EXPECT_EQ(bytesOf(kDamageResultsFile), results);

    // A number that does not fit stops before either file; the level is named
    // when both fail, as it is converted first.
    const struct {
        const char* level;
        const char* seconds;
        StoredField named;
    } outOfRange[] = {
        {"32767.5", "60", StoredField::Level},
        {"50", "-32768.6", StoredField::Seconds},
        {"1e6", "1e6", StoredField::Level},
    };
    // 32767.5 and -32768.6 are refused, while -32768 and 32767 are stored. Each refusal gives
    // exactly one message, and both files keep the bytes checked after the loop.
    for (const auto& c : outOfRange) {
        const RunInputs inputs{{"x", "y", "z"}, c.level, c.seconds};
        EXPECT_EQ(saveFinishedRun(dir_, inputs, run_, true),
                  std::vector<std::string>({outOfRangeMessage(c.named, true)}))
            << c.level << " " << c.seconds;
    }
    EXPECT_EQ(bytesOf(kLastWeaponsFile), lastweps);
    EXPECT_EQ(bytesOf(kDamageResultsFile), results);

    // The edges themselves are stored.
    EXPECT_TRUE(saveFinishedRun(dir_, {{"", "", ""}, "-32768", "32767"}, run_, false).empty());
    EXPECT_EQ(bytesOf(kLastWeaponsFile), "\r\n\r\n\r\n-32768 \r\n 32767 \r\n");
}

} // namespace
