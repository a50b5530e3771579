#include "boundary/row_stream.h"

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
    EXPECT_EQ(d.table->rows(), t.rows);

    ResultTable none;
    none.names = {"only"};
    const DecodedRows empty = decodeRows(encodeRows(none));
    ASSERT_TRUE(empty.table);
    EXPECT_TRUE(empty.table->rows().empty());
}

// Fields are looked through eight bytes at a time for what needs an escape:
// each such byte, wherever it lies in a long field, is still escaped.
TEST(RowStream, EscapesAtEveryPlaceOfALongField) {
    ResultTable t;
    t.names = {"Procs"};
    for (const char special : {'\x00', '\x01', '\t', '\n', '\r', '\x1F', '\\', '\x7F'})
        for (std::size_t at = 0; at < 20; ++at) {
            std::string field = "Frostbite: chills ä";
            field.insert(at, 1, special);
            t.rows.push_back({field});
        }
    const std::string text = encodeRows(t);
    for (const char c : text)
        EXPECT_TRUE(c == '\t' || c == '\n' || static_cast<unsigned char>(c) >= 0x20) << int(c);
    const DecodedRows d = decodeRows(text);
    ASSERT_TRUE(d.table) << d.error;
    EXPECT_EQ(d.table->rows(), t.rows);
}

// Which fields go out as they are: the escape check looks at eight bytes at
// a time, then at the rest one by one.
TEST(RowStream, TellsWhichFieldsAreWrittenAsTheyAre) {
    const std::string longPlain(40, 'a');
    const struct {
        std::string field;
        bool asIs;
    } cases[] = {{"Axe", true},
                 {"", true},
                 {"Zweihänder", true},
                 {longPlain, true},
                 {"a\tb", false},
                 {"back\\slash", false},
                 {"x\x7F", false},
                 {longPlain + "\n", false},
                 {"\x01" + longPlain, false},
                 {longPlain.substr(0, 30) + "\r" + longPlain, false}};
    for (const auto& c : cases)
        EXPECT_EQ(writtenAsIs(c.field), c.asIs) << c.field;
}

// Rows handed over as lines already written, in runs short and long (past
// a piece of output), between rows written field by field, give the same
// text as the rows written one by one.
TEST(RowStream, LinesWrittenAheadJoinTheRowsAroundThem) {
    ResultTable t;
    t.names = {"Weapon Name", "Damage"};
    std::string text;
    RowsWriter writer([&](std::string_view piece) {
        EXPECT_LE(piece.size(), 80u << 10); // the pieces stay pipe-sized
        text += piece;
    });
    writer.names(t.names);
    int n = 0;
    for (const int run : {1, 3, 900, 1, 2500, 0, 7}) {
        std::string lines;
        for (int k = 0; k < run; ++k, ++n) {
            t.rows.push_back(
                {"Ash Sword of the Long Line " + std::to_string(n) + std::string(40, '='),
                 std::to_string(n % 50)});
            lines += "row\t" + t.rows.back()[0] + "\t" + t.rows.back()[1] + "\n";
        }
        writer.lines(lines, static_cast<std::size_t>(run));
        t.rows.push_back({"Tab\tAxe " + std::to_string(n++), ""});
        writer.row(t.rows.back());
    }
    writer.end();
    EXPECT_EQ(text, encodeRows(t));
}

TEST(RowStream, CarriesTheReadersRefusal) {
    const DecodedRows d = decodeRows(encodeError("a crosstab query\tis not supported"));
    EXPECT_FALSE(d.table);
    EXPECT_FALSE(d.garbage);
    EXPECT_EQ(d.error, "a crosstab query\tis not supported");
}

// Rows read from a damaged file say so; the next list starts clean.
TEST(RowStream, CarriesTheDamageOfTheRows) {
    ResultTable t{{"Weapon Name"}, {{"Axe"}, {"Club"}}};
    const std::string damaged = encodeRows(t, "the table Weapons: 2 of its 3 rows\tcould be read");
    EXPECT_NE(damaged.find("row\tClub\ndamaged\t"), std::string::npos) << damaged;
    const std::vector<DecodedRows> sets = decodeRowSets(damaged + encodeRows(t));
    ASSERT_EQ(sets.size(), 2u);
    ASSERT_TRUE(sets[0].table && sets[1].table);
    EXPECT_EQ(sets[0].table->rows(), t.rows);
    EXPECT_EQ(sets[0].damage, "the table Weapons: 2 of its 3 rows\tcould be read");
    EXPECT_EQ(sets[1].damage, "");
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
        "zarn-rows 1\nnames\ta\\x09\nend\t0\n", // a tab has an escape of its own
        "zarn-rows 1\nnames\ta\\x0\nend\t0\n",
        "zarn-rows 1\nnames\ta\rb\nend\t0\n", // raw control character
        "zarn-rows 1\nnames\nend\t0\n",       // no field
        "zarn-rows 1\nrows\ta\nend\t0\n",
        "zarn-rows 1\nerror\tx\textra\n",
        "zarn-rows 1\nerror\tx\nend\t0\n",
        "zarn-rows 1\nnames\ta\nend\t99999999999999999999999\n",
        "zarn-rows 1\ndamaged\tx\nnames\ta\nend\t0\n",             // before the names
        "zarn-rows 1\nnames\ta\ndamaged\tx\ndamaged\ty\nend\t0\n", // twice
        "zarn-rows 1\nnames\ta\ndamaged\tx\nrow\t1\nend\t1\n",     // rows after it
        "zarn-rows 1\nnames\ta\ndamaged\nend\t0\n",                // says nothing
        "zarn-rows 1\nnames\ta\ndamaged\tx\ty\nend\t0\n",
    };
    for (const char* text : cases) {
        const DecodedRows d = decodeRows(text);
        EXPECT_FALSE(d.table) << text;
        EXPECT_TRUE(d.garbage) << text;
    }
}

// Several queries in one output: lists and errors in order, an error after
// some rows counts as that query's error, and output fed in pieces of any
// size decodes exactly as the whole.
TEST(RowStream, SeveralListsDecodeInOrderFromAnyPieces) {
    ResultTable t;
    t.names = {"Weapon Name", "Damage"};
    t.rows = {{"Axe", "12"}, {"Bow\tof\n", ""}, {"Zweihänder", "-0.5"}};
    std::string text = encodeRows(t) + encodeError("no saved query 1Handed All");
    RowsWriter late([&](std::string_view piece) { text += piece; });
    late.names({"a"});
    late.row({"1"});
    late.fail("integer overflow");
    text += encodeRows(ResultTable{{"b"}, {{"after"}, {"the\\error"}}});

    std::mt19937 rng(5);
    for (int round = 0; round < 50; ++round) {
        RowSetsDecoder decoder;
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t piece = round == 0 ? text.size() : 1 + rng() % 40;
            decoder.feed(std::string_view(text).substr(at, piece));
            at += piece;
        }
        const std::vector<DecodedRows> sets = decoder.finish();
        ASSERT_EQ(sets.size(), 4u);
        ASSERT_TRUE(sets[0].table);
        EXPECT_EQ(sets[0].table->rows(), t.rows);
        EXPECT_FALSE(sets[1].table);
        EXPECT_FALSE(sets[1].garbage);
        EXPECT_EQ(sets[1].error, "no saved query 1Handed All");
        EXPECT_FALSE(sets[2].table);
        EXPECT_FALSE(sets[2].garbage);
        EXPECT_EQ(sets[2].error, "integer overflow");
        ASSERT_TRUE(sets[3].table);
        EXPECT_EQ(sets[3].table->names, (std::vector<std::string>{"b"}));
        EXPECT_EQ(sets[3].table->rows(),
                  (std::vector<std::vector<std::string>>{{"after"}, {"the\\error"}}));
    }
    // A single list is all decodeRows takes.
    EXPECT_TRUE(decodeRows(text).garbage);
    // Garbage between lists ends the decoding there.
    const auto cut = decodeRowSets(encodeRows(t) + "junk\n" + encodeRows(t));
    ASSERT_EQ(cut.size(), 2u);
    EXPECT_TRUE(cut[1].garbage);
}

// A list of thousands of rows grows its table many times over while it is
// fed in the reader's pieces; every cell keeps its text, and a copy of the
// table holds the same.
TEST(RowStream, ThousandsOfRowsKeepEveryCellAcrossGrowth) {
    ResultTable t;
    t.names = {"Weapon Name", "Proc", "Damage"};
    for (int k = 0; k < 20000; ++k)
        t.rows.push_back({"Brûlé's Fang " + std::to_string(k),
                          k % 12 == 0 ? "burns\tfor\n" + std::string(k % 300, 'x') : "",
                          std::to_string(k * 7)});
    const std::string text = encodeRows(t);
    RowSetsDecoder decoder;
    for (std::size_t at = 0; at < text.size(); at += 65536)
        decoder.feed(std::string_view(text).substr(at, 65536));
    std::vector<DecodedRows> sets = decoder.finish();
    ASSERT_EQ(sets.size(), 1u);
    ASSERT_TRUE(sets[0].table);
    EXPECT_EQ(sets[0].table->rows(), t.rows);
    const TextTable copy = *sets[0].table;
    EXPECT_EQ(copy.cell(19999, 0), "Brûlé's Fang 19999");
    EXPECT_EQ(copy.rows(), t.rows);
}

// The lists of one output share their blocks, which grow from a few KiB to
// MiB (huge pages) while the lists arrive: each list keeps its own cells, and
// rows added to a copy of one go to the copy alone.
TEST(RowStream, ListsOfOneOutputKeepTheirOwnCells) {
    std::vector<ResultTable> lists(3);
    const int sizes[] = {9000, 3, 60000};
    for (int l = 0; l < 3; ++l) {
        lists[l].names = {"Weapon Name", "Damage"};
        for (int k = 0; k < sizes[l]; ++k)
            lists[l].rows.push_back({"List " + std::to_string(l) + " weapon " + std::to_string(k),
                                     k % 5 == 0 ? "" : std::to_string(k)});
    }
    std::string text;
    for (const ResultTable& t : lists)
        text += encodeRows(t);
    RowSetsDecoder decoder;
    for (std::size_t at = 0; at < text.size(); at += 65536)
        decoder.feed(std::string_view(text).substr(at, 65536));
    const std::vector<DecodedRows> sets = decoder.finish();
    ASSERT_EQ(sets.size(), 3u);
    for (int l = 0; l < 3; ++l) {
        ASSERT_TRUE(sets[l].table);
        EXPECT_EQ(sets[l].table->rows(), lists[l].rows) << "list " << l;
    }

    // The texts of the lists stay where they are, whatever the copies do.
    const std::string_view first = sets[2].table->cell(0, 0);
    for (int l : {0, 1, 2}) {
        TextTable copy = *sets[l].table;
        std::vector<std::vector<std::string>> expected = lists[l].rows;
        // Enough rows that the blocks they go to must grow.
        for (int k = 0; k < (l == 2 ? 150000 : 1); ++k) {
            expected.push_back({"added " + std::to_string(k), "1"});
            copy.addRow(expected.back());
        }
        EXPECT_EQ(copy.rows(), expected) << "list " << l;
    }
    for (int l = 0; l < 3; ++l)
        EXPECT_EQ(sets[l].table->rows(), lists[l].rows) << "list " << l;
    EXPECT_EQ(first.data(), sets[2].table->cell(0, 0).data());
    EXPECT_EQ(first, "List 2 weapon 0");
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
            for (const auto& row : d.table->rows())
                EXPECT_EQ(row.size(), d.table->names.size());
        } else {
            EXPECT_FALSE(d.error.empty());
        }
    }
}

} // namespace
