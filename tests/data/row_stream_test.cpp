#include "data/row_stream.h"

#include <gtest/gtest.h>

#include <random>

using namespace zarn::data;

namespace {

TEST(RowStream, RoundTripsAnyText) {
    ResultTable t;
    t.names = {"Weapon Name", "Damage", "Lore"};
    t.rows = {{"Axe\tof\nDoom", "12", ""},
              {"back\\slash \\t", "-0.5", "\r\x01\x7F"},
              {"", "", "Zweihänder"}};
    const DecodedRows d = decodeRows(encodeRows(t));
    ASSERT_TRUE(d.table) << d.error;
    EXPECT_EQ(d.table->names, t.names);
    EXPECT_EQ(d.table->rows, t.rows);

    ResultTable none;
    none.names = {"only"};
    const DecodedRows empty = decodeRows(encodeRows(none));
    ASSERT_TRUE(empty.table);
    EXPECT_TRUE(empty.table->rows.empty());
}

TEST(RowStream, CarriesTheReadersRefusal) {
    const DecodedRows d = decodeRows(encodeError("a crosstab query\tis not supported"));
    EXPECT_FALSE(d.table);
    EXPECT_FALSE(d.garbage);
    EXPECT_EQ(d.error, "a crosstab query\tis not supported");
}

TEST(RowStream, AnythingOffTheFormatIsGarbage) {
    const char* const cases[] = {
        "",
        "zarn-rows 1\n",
        "zarn-rows 2\nnames\ta\nend\t0\n",
        "zarn-rows 1\nnames\ta\nend\t0",            // unfinished line
        "zarn-rows 1\nnames\ta\nrow\t1\nend\t0\n",  // wrong count
        "zarn-rows 1\nnames\ta\nrow\t1\nend\t01\n", // padded count
        "zarn-rows 1\nnames\ta\nrow\t1\nend\t+1\n",
        "zarn-rows 1\nnames\ta\tb\nrow\t1\nend\t1\n", // wrong width
        "zarn-rows 1\nnames\ta\nrow\t1\n",            // no end
        "zarn-rows 1\nnames\ta\nend\t0\nrow\t1\n",    // after the end
        "zarn-rows 1\nnames\ta\nend\t0\n\n",
        "zarn-rows 1\nnames\ta\\q\nend\t0\n",   // unknown escape
        "zarn-rows 1\nnames\ta\\\nend\t0\n",    // dangling backslash
        "zarn-rows 1\nnames\ta\\x41\nend\t0\n", // escape of a plain character
        "zarn-rows 1\nnames\ta\\x0\nend\t0\n",
        "zarn-rows 1\nnames\ta\rb\nend\t0\n", // raw control character
        "zarn-rows 1\nnames\nend\t0\n",       // no field
        "zarn-rows 1\nrows\ta\nend\t0\n",
        "zarn-rows 1\nerror\tx\textra\n",
        "zarn-rows 1\nerror\tx\nend\t0\n",
        "zarn-rows 1\nnames\ta\nend\t99999999999999999999999\n",
    };
    for (const char* text : cases) {
        const DecodedRows d = decodeRows(text);
        EXPECT_FALSE(d.table) << text;
        EXPECT_TRUE(d.garbage) << text;
    }
}

// Damaged output: every byte flip, cut or insertion decodes to rows of the
// right shape or to garbage, never to anything in between.
TEST(RowStream, DamagedOutputIsRowsOrGarbage) {
    ResultTable t;
    t.names = {"Weapon Name", "Damage"};
    t.rows = {{"Axe", "12"}, {"Bow\tof\n", ""}, {"Zweihänder", "-0.5"}};
    const std::string good = encodeRows(t);
    std::mt19937 rng(99);
    for (int k = 0; k < 5000; ++k) {
        std::string text = good;
        switch (rng() % 3) {
        case 0:
            text[rng() % text.size()] = static_cast<char>(rng());
            break;
        case 1:
            text.resize(rng() % text.size());
            break;
        default:
            text.insert(rng() % text.size(), 1, static_cast<char>(rng()));
            break;
        }
        const DecodedRows d = decodeRows(text);
        if (d.table) {
            for (const auto& row : d.table->rows)
                EXPECT_EQ(row.size(), d.table->names.size());
        } else {
            EXPECT_FALSE(d.error.empty());
        }
    }
}

} // namespace
