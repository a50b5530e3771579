#include "data/reader_client.h"
#include "data/weapon_query.h"

#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "weapon_csv.h"

#include <gtest/gtest.h>

using namespace zarn::data;
using zarn::testing::TempDir;

namespace {

// A weapon database written by our writer: only its names and handedness matter.
std::string writeWeapons(const TempDir& dir, const char* name,
                         const std::vector<std::pair<const char*, const char*>>& weapons) {
    std::vector<std::vector<zarn::jet::Value>> rows;
    for (const auto& [weapon, hands] : weapons) {
        std::vector<zarn::jet::Value> row(zarn::weapondb::weaponColumns().size(), zarn::jet::null);
        row[0] = std::string(weapon);
        row[1] = std::int64_t{10};
        row[2] = std::int64_t{30};
        row[3] = std::string(hands);
        rows.push_back(std::move(row));
    }
    const std::string file = (dir / name).string();
    const auto error = zarn::jet::writeFile(zarn::weapondb::weaponDatabase(std::move(rows)), file);
    EXPECT_FALSE(error) << error->message;
    return file;
}

class WeaponQueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        file_ = writeWeapons(dir_, "Weapons.mdb",
                             {{"Mace", "1h"},
                              {"Dagger", "1h"},
                              {"Halberd", "2h"},
                              {"Axe", "2h"},
                              {"Sabre", "1h"},
                              {"Flail", "1h"},
                              {"Club", "1h"}});
    }
    TempDir dir_{"zarn-weapon-query"};
    ReaderClient reader_{ReaderSettings{ZARN_DBREAD_PATH}};
    std::string file_;
};

TEST_F(WeaponQueryTest, OpensOnTheFirstRowAndListsRowsInOrder) {
    OpenedQuery opened = WeaponQuery::openQuery(reader_, file_, "Weapons All Alpha");
    ASSERT_TRUE(opened.query) << opened.error;
    WeaponQuery& q = *opened.query;
    EXPECT_EQ(q.fieldText("Weapon Name"), "Axe");
    EXPECT_EQ(q.fieldText("1h / 2h"), "2h");
    EXPECT_EQ(q.fieldText("weapon name"), "Axe"); // field names ignore case, as in Access
    EXPECT_EQ(q.fieldText("No such field"), "");

    const auto rows = q.rowsInOrder();
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[3].second.fieldText("Weapon Name"), "Flail");
    EXPECT_EQ(rows[6].second.fieldText("Weapon Name"), "Sabre");
    EXPECT_EQ(q.currentRow(), rows[0].first);
}

TEST_F(WeaponQueryTest, MovesOnlyToItsOwnRows) {
    OpenedQuery opened1 = WeaponQuery::openQuery(reader_, file_, "1Handed All");
    OpenedQuery opened2 = WeaponQuery::openQuery(reader_, file_, "1Handed All");
    ASSERT_TRUE(opened1.query) << opened1.error;
    ASSERT_TRUE(opened2.query) << opened2.error;
    WeaponQuery slot1 = *opened1.query;
    WeaponQuery slot2 = *opened2.query;
    int refreshed = 0;
    slot1.setCurrentRowChanged([&] { ++refreshed; });

    const auto rows1 = slot1.rowsInOrder();
    const auto rows2 = slot2.rowsInOrder();
    ASSERT_EQ(rows1.size(), 5u);
    ASSERT_EQ(rows2.size(), 5u);
    EXPECT_TRUE(slot1.moveTo(rows1[4].first));
    EXPECT_EQ(slot1.fieldText("Weapon Name"), "Sabre");
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(slot2.fieldText("Weapon Name"), "Club"); // the other cursor stays

    // A bookmark of another cursor, even of the same row, or none: no move.
    EXPECT_FALSE(slot1.moveTo(rows2[1].first));
    EXPECT_FALSE(slot1.moveTo(std::nullopt));
    EXPECT_EQ(slot1.fieldText("Weapon Name"), "Sabre");
    EXPECT_EQ(refreshed, 1);

    // Moving to the row it stands on is a move like any other.
    EXPECT_TRUE(slot1.moveTo(rows1[4].first));
    EXPECT_EQ(refreshed, 2);
    EXPECT_TRUE(slot2.moveTo(rows2[4].first));
    EXPECT_EQ(slot2.fieldText("Weapon Name"), slot1.fieldText("Weapon Name"));
}

TEST_F(WeaponQueryTest, AQueryWithoutRowsHasNoCurrentRow) {
    const std::string oneHanded = writeWeapons(dir_, "OneHanded.mdb", {{"Dagger", "1h"}});
    OpenedQuery opened = WeaponQuery::openQuery(reader_, oneHanded, "2Handed All");
    ASSERT_TRUE(opened.query) << opened.error;
    EXPECT_FALSE(opened.query->currentRow());
    EXPECT_EQ(opened.query->rowCount(), 0u);
    EXPECT_TRUE(opened.query->rowsInOrder().empty());
    EXPECT_EQ(opened.query->fieldText("Weapon Name"), "");

    WeaponQuery empty;
    EXPECT_FALSE(empty.currentRow());
    EXPECT_EQ(empty.fieldText("Weapon Name"), "");
    EXPECT_FALSE(empty.moveTo(opened.query->currentRow()));
}

TEST_F(WeaponQueryTest, OpenFailsOnMissingFilesAndQueries) {
    const struct {
        std::string file, query, reason;
    } cases[] = {
        {"/nonexistent/Weapons.mdb", "2Handed All", "does not exist"},
        {file_, "3Handed All", "no saved query 3Handed All"},
    };
    for (const auto& c : cases) {
        const OpenedQuery opened = WeaponQuery::openQuery(reader_, c.file, c.query);
        EXPECT_FALSE(opened.query) << c.file << " " << c.query;
        EXPECT_NE(opened.error.find(c.reason), std::string::npos) << opened.error;
    }
}

TEST_F(WeaponQueryTest, OpenFailsOnAQueryItDoesNotRead) {
    ZARN_NEED_FIXTURE(zarn::testing::kJet3Queries);
    const OpenedQuery opened = WeaponQuery::openQuery(
        reader_, zarn::testing::fixture(zarn::testing::kJet3Queries), "UnionQuery");
    EXPECT_FALSE(opened.query);
    EXPECT_NE(opened.error.find("union query"), std::string::npos) << opened.error;
}

} // namespace
