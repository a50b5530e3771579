#include "data/reader_client.h"
#include "data/weapon_query.h"

#include "fixtures.h"

#include <gtest/gtest.h>

using namespace zarn::data;
using zarn::data::testing::fixture;

namespace {

class WeaponQueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        setReaderExecutable(ZARN_DBREAD_PATH);
        clearReaderCache();
    }
};

TEST_F(WeaponQueryTest, OpensOnTheFirstRowAndListsRowsInOrder) {
    OpenedQuery opened =
        WeaponQuery::openQuery(fixture(zarn::data::testing::kJet3Biblio), "qryNameAll");
    ASSERT_TRUE(opened.query) << opened.error;
    WeaponQuery& q = *opened.query;
    EXPECT_EQ(q.fieldText("Name_Code"), "EB");
    EXPECT_EQ(q.fieldText("Name_Description"), "Ernest Bonat");
    EXPECT_EQ(q.fieldText("name_code"), "EB"); // field names ignore case, as in Access
    EXPECT_EQ(q.fieldText("No such field"), "");

    const auto rows = q.rowsInOrder();
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows[3].second.fieldText("Name_Code"), "VBD");
    EXPECT_EQ(rows[8].second.fieldText("Name_Description"), "Jesus Bonat");
    EXPECT_EQ(q.currentRow(), rows[0].first);
}

TEST_F(WeaponQueryTest, MovesOnlyToItsOwnRows) {
    const std::string file = fixture(zarn::data::testing::kJet3Biblio);
    WeaponQuery slot1 = *WeaponQuery::openQuery(file, "qryNameAll").query;
    WeaponQuery slot2 = *WeaponQuery::openQuery(file, "qryNameAll").query;
    int refreshed = 0;
    slot1.setCurrentRowChanged([&] { ++refreshed; });

    const auto rows1 = slot1.rowsInOrder();
    const auto rows2 = slot2.rowsInOrder();
    EXPECT_TRUE(slot1.moveTo(rows1[4].first));
    EXPECT_EQ(slot1.fieldText("Name_Code"), "NB");
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(slot2.fieldText("Name_Code"), "EB"); // the other cursor stays

    // A bookmark of another cursor, even of the same row, or none: no move.
    EXPECT_FALSE(slot1.moveTo(rows2[1].first));
    EXPECT_FALSE(slot1.moveTo(std::nullopt));
    EXPECT_EQ(slot1.fieldText("Name_Code"), "NB");
    EXPECT_EQ(refreshed, 1);

    // Moving to the row it stands on is a move like any other.
    EXPECT_TRUE(slot1.moveTo(rows1[4].first));
    EXPECT_EQ(refreshed, 2);
    EXPECT_TRUE(slot2.moveTo(rows2[4].first));
    EXPECT_EQ(slot2.fieldText("Name_Description"), slot1.fieldText("Name_Description"));
}

TEST_F(WeaponQueryTest, AQueryWithoutRowsHasNoCurrentRow) {
    OpenedQuery opened =
        WeaponQuery::openQuery(fixture(zarn::data::testing::kJet4Queries), "SelectQuery");
    ASSERT_TRUE(opened.query) << opened.error;
    EXPECT_FALSE(opened.query->currentRow());
    EXPECT_TRUE(opened.query->rowsInOrder().empty());
    EXPECT_EQ(opened.query->fieldText("col1"), "");

    WeaponQuery empty;
    EXPECT_FALSE(empty.currentRow());
    EXPECT_EQ(empty.fieldText("Weapon Name"), "");
    EXPECT_FALSE(empty.moveTo(opened.query->currentRow()));
}

TEST_F(WeaponQueryTest, OpenFailsOnMissingFilesQueriesAndRefusedQueries) {
    const struct {
        std::string file, query;
    } cases[] = {
        {"/nonexistent/Weapons.mdb", "2Handed All"},
        {fixture(zarn::data::testing::kJet3Biblio), "2Handed All"},
        {fixture(zarn::data::testing::kJet3Queries), "UnionQuery"},
    };
    for (const auto& c : cases) {
        const OpenedQuery opened = WeaponQuery::openQuery(c.file, c.query);
        EXPECT_FALSE(opened.query) << c.file << " " << c.query;
        EXPECT_FALSE(opened.error.empty());
    }
}

} // namespace
