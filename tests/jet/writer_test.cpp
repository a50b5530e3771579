// Files written by the Jet writer, read back by libmdb and by mdb-reader.
#include "jet/writer.h"
#include "mdb_compare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

using namespace zarn::jet;
using zarn::jettest::expectRoundTrip;
using zarn::jettest::TempDir;

// Returns the string as a Value, so that rows built with text() and num() read alike and a string
// literal is never taken as some other kind of value.
Value text(const std::string& s) {
    return s;
}
// Fixing the parameter at std::int64_t means a literal such as 255 or -32768 reaches Value as a
// 64-bit whole number rather than as an int, bool or double.
Value num(std::int64_t n) {
    return n;
}

// Concatenates `unit` `times` times, so repeat("Ab", 33) is 66 characters and a count of 0 gives
// an empty string.
std::string repeat(const std::string& unit, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i)
        out += unit;
    return out;
}

// Builds a table with no rows; callers fill rows, and sometimes edits, afterwards.
Table table(const std::string& name, std::vector<Column> columns) {
    Table t;
    t.name = name;
    t.columns = std::move(columns);
    return t;
}

// Each column type is tried at both ends of its range, with empty values, a row of NULLs, and
// values that exactly fill a sized column.
TEST(JetWriter, EveryColumnTypeWithNullsAndEdgeValues) {
    using T = ColumnType;
    Database db;
    Table t = table("Kinds", {{"Yes No", T::Boolean},
                              {"Small", T::Byte},
                              {"Mid", T::Integer},
                              {"Big", T::Long},
                              {"Real", T::Double},
                              {"When", T::DateTime},
                              {"Name", T::Text, 40},
                              {"Notes", T::Memo},
                              {"Raw", T::Binary, 16},
                              {"Blob", T::Ole}});
    // Row three leaves only the Yes/No cell non-NULL, because a Yes/No column refuses NULL (see
    // NullYesNo). The Double column also takes the whole number num(3), which a Date/Time column
    // refuses (see WholeNumberAsDate). repeat("z", 40) fills the 40-character Name column exactly,
    // and Bytes(16, 0xEE) fills the 16-byte Raw column. The two Memo texts are 64 and 66
    // characters.
    t.rows = {
        {true, num(0), num(-32768), num(-2147483648LL), 0.1, 36526.5, text("Axe"), text("short"),
         Bytes{0, 1, 0, 255}, Bytes{0, 0, 7}},
        {false, num(255), num(32767), num(2147483647LL), -1e308, 0.0, text(""), text(""), Bytes{},
         Bytes{}},
        {false, null, null, null, null, null, null, null, null, null},
        {true, num(7), num(-1), num(42), num(3), -700000.25, text("Ünïcödé ĀĂ 漢字 Ωμέγα"),
         text(repeat("Ab", 32)), Bytes(16, 0xEE), Bytes(5000, 0x5A)},
        {false, num(1), num(2), num(3), 5e-324, 2958465.99999, text(repeat("z", 40)),
         text(repeat("Ab", 33)), Bytes{0}, Bytes(70, 0)},
    };
    db.tables.push_back(t);
    expectRoundTrip(db, "all types");
}

TEST(JetWriter, UnicodeTextInEveryStoredForm) {
    Database db;
    Table t = table("Texts", {{"Packed", ColumnType::Text}, {"Long", ColumnType::Memo}});
    const std::vector<std::string> samples = {
        "plain ASCII, compressed",
        "Épée de Corbèneau – «ÿ»", // one-byte characters with accents
        "Ω",                       // too short to gain from compression
        "ĀĀĀ",                     // low byte 0: never compressed
        "mixed Ωmega then ascii again then 漢字 and more ascii text",
        "\xEF\xBB\xBF"
        "starts with U+FEFF", // must not read as a compressed marker
        "\xEF\xBB\xBF"
        "\xE4\xB8\x81", // U+FEFF U+4E01 kept in two-byte mode
        "tab\there, new\nline, quote \" and backslash \\",
        repeat("日本", 127) + "x", // 255 two-byte characters
        repeat("é", 255),
    };
    // The Memo cell holds the sample twice, so the same characters are also tested at twice the
    // length. repeat("é", 255), for example, becomes 510 characters there.
    for (const auto& s : samples)
        t.rows.push_back({s, s + s});
    db.tables.push_back(t);
    expectRoundTrip(db, "unicode");
}

// Each length is written twice, once in one-byte "k" and once in "ж", giving 28 rows with ids 1 to
// 28. The lengths sit on either side of sizes such as 32/33, 1024/1025 and 2039 to 2041, and run
// up to 150000.
TEST(JetWriter, MemoTextsInlineOnOnePageAndChained) {
    Database db;
    Table t = table("Lore", {{"Id", ColumnType::Long}, {"Text", ColumnType::Memo}});
    const std::vector<std::size_t> lengths = {0,    1,    32,   33,   64,   500,   1024,
                                              1025, 2039, 2040, 2041, 4076, 20000, 150000};
    std::int64_t id = 0;
    for (std::size_t n : lengths) {
        t.rows.push_back({num(++id), text(repeat("k", n))});
        t.rows.push_back({num(++id), text(repeat("ж", n))}); // never compressed
    }
    db.tables.push_back(t);
    expectRoundTrip(db, "memos");
}

// Covers a table with no rows, and a row whose cells are all NULL. The loop adds T0 to T39, where
// Ti holds i rows of the values 0, i, 2i and so on, so T0 is empty as well and the database has 42
// tables in all.
TEST(JetWriter, EmptyTablesAndManyTables) {
    Database db;
    db.tables.push_back(table("Empty", {{"A", ColumnType::Text}, {"B", ColumnType::Long}}));
    Table nulls = table("Only Nulls", {{"A", ColumnType::Text}, {"B", ColumnType::Memo}});
    nulls.rows.push_back({null, null});
    db.tables.push_back(nulls);
    // More tables than one page of usage-map rows holds.
    for (int i = 0; i < 40; ++i) {
        Table t = table("T" + std::to_string(i), {{"N", ColumnType::Long}});
        for (int r = 0; r < i; ++r)
            t.rows.push_back({num(r * i)});
        db.tables.push_back(t);
    }
    expectRoundTrip(db, "empty and many tables");
}

// Every seventh name (i % 7 == 0) gains " Åsa". The Memo is NULL unless i % 5 == 0, and then holds
// i % 40 repetitions of "lore ", so row 0 stores an empty string, not NULL.
TEST(JetWriter, TwentyThousandRowsOverManyPages) {
    Database db;
    Table t = table("Weapons", {{"Weapon Name", ColumnType::Text},
                                {"Damage", ColumnType::Long},
                                {"Delay", ColumnType::Long},
                                {"Ratio", ColumnType::Double},
                                {"Notes", ColumnType::Memo}});
    for (int i = 0; i < 20000; ++i) {
        t.rows.push_back({text("Weapon number " + std::to_string(i) +
                               repeat(" of the long series", 4) + (i % 7 ? "" : " Åsa")),
                          num(i % 97), num(10 + i % 50), i / 7.0,
                          i % 5 ? Value(null) : text(repeat("lore ", i % 40))});
    }
    db.tables.push_back(t);
    // A small table behind the large one sits past its usage map's first stretch.
    Table after = table("After", {{"X", ColumnType::Text}});
    after.rows.push_back({text("still found")});
    db.tables.push_back(after);
    expectRoundTrip(db, "20,000 rows");

    // The table spreads past what an inline usage map covers, so its map
    // must be the kind that points at map pages (type 1).
    const Encoded e = encode(db);
    ASSERT_FALSE(e.error);
    // Uses vector::at, so a wrong offset throws instead of reading past the buffer.
    auto at = [&](std::size_t offset) { return e.bytes.at(offset); };
    // Assembles a little-endian 32-bit value. The top byte is cast to uint32_t before the shift,
    // because shifting an int-promoted byte left by 24 could reach the sign bit.
    auto u32 = [&](std::size_t o) {
        return at(o) | at(o + 1) << 8 | at(o + 2) << 16 |
               static_cast<std::uint32_t>(at(o + 3)) << 24;
    };
    const std::size_t tdef = 6 * kPageSize; // after the four system tables
    // 0x02 as the first byte marks a table-definition page, the same mark the header test expects
    // on page 2.
    ASSERT_EQ(at(tdef), 0x02);
    // The word at offset 55 is a row pointer: the page number sits above the low 8 bits and the
    // row index in them. For example, 0x00000301 means page 3, row 1.
    const std::uint32_t mapRow = u32(tdef + 55);
    const std::size_t mapPage = (mapRow >> 8) * std::size_t{kPageSize};
    // Reads the row's 16-bit little-endian start offset from the slot list, which begins at byte
    // 14 of the page with two bytes per row. Row 1 is read from bytes 16 and 17.
    const std::size_t rowStart =
        at(mapPage + 14 + 2 * (mapRow & 0xFF)) | at(mapPage + 15 + 2 * (mapRow & 0xFF)) << 8;
    EXPECT_EQ(at(mapPage + rowStart), 0x01);
    // More than 600 pages confirms the table really reaches far beyond its first pages.
    EXPECT_GT(e.bytes.size(), 600u * kPageSize);
}

// What Access leaves in an edited table, written for the reader's tests:
// deleted slots, and rows moved to a later page (their old slot pointing
// there). libmdb and mdb-reader both read the live rows where their bytes
// lie, in page order: the moved ones last.
TEST(JetWriter, EditedTablesReadAlikeByBothReaders) {
    // Each case lists row indexes in edits.deleted and edits.moved. These refer to positions in
    // t.rows.
    struct Case {
        const char* name;
        Edits edits;
    } cases[] = {
        {"Deleted", {std::nullopt, {0, 2, 50}, {}}},
        {"Moved", {std::nullopt, {}, {1, 30, 31, 60}}},
        {"MovedAndDeleted", {std::nullopt, {5, 6}, {4, 79}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Table t = table("Kills", {{"Name", ColumnType::Text}, {"Count", ColumnType::Long}});
        for (int i = 0; i < 80; ++i)
            t.rows.push_back({text("kill " + std::to_string(i) + repeat(" again", 20)), num(i)});
        t.edits = c.edits;
        // Builds the order both readers should return. Rows left in place come first, in their
        // original order, and moved rows follow. A row found in the deleted list is dropped even
        // if it is also listed as moved. In "MovedAndDeleted" this gives rows 0–3, then 7–78, then
        // 4 and 79.
        std::vector<std::vector<Value>> live, moved;
        for (std::size_t r = 0; r < t.rows.size(); ++r) {
            // The lambda captures r by reference, so it tests the current row on each pass.
            auto listed = [&](const std::vector<std::size_t>& rows) {
                return std::find(rows.begin(), rows.end(), r) != rows.end();
            };
            if (!listed(c.edits.deleted))
                (listed(c.edits.moved) ? moved : live).push_back(t.rows[r]);
        }
        live.insert(live.end(), moved.begin(), moved.end());
        Database db;
        db.tables.push_back(t);
        TempDir dir("zarn-jet-edited");
        const auto file = dir / "edited.mdb";
        // writeFile gives back an error only on failure, so a false result means the file was
        // written.
        ASSERT_FALSE(writeFile(db, file));
        const zarn::weapondb::TableData read = zarn::jettest::readWithLibmdb(file, "Kills");
        EXPECT_EQ(read.rows, live);
        // The expected text is computed from libmdb's result, so mdb-reader must print exactly
        // what libmdb read.
        EXPECT_EQ(zarn::jettest::readWithMdbReader(file, {"Kills"}),
                  zarn::jettest::canonical({"Kills"}, {{"Kills", read}}));
    }
}

// Every third column (i % 3 == 0) is a Text column 10 wide; the rest are Long. The Text cells
// alternate: an odd i such as 3 or 9 gets NULL, and an even i such as 0 or 6 gets its number as
// text. The long column names enlarge the table definition.
TEST(JetWriter, WideTableDefinitionSpansPages) {
    Database db;
    std::vector<Column> columns;
    std::vector<Value> row;
    for (int i = 0; i < kMaxColumns; ++i) {
        columns.push_back({"A fairly long column name number " + std::to_string(i),
                           i % 3 ? ColumnType::Long : ColumnType::Text, 10});
        row.push_back(i % 3 ? num(i) : (i % 2 ? Value(null) : text(std::to_string(i))));
    }
    Table t = table("Wide", columns);
    t.rows = {row, row};
    db.tables.push_back(t);
    expectRoundTrip(db, "255 columns");
}

TEST(JetWriter, SavedQueriesKeepTheirRows) {
    Database db;
    Table w = table("Weapons", {{"Id", ColumnType::Long}, {"Name", ColumnType::Text}});
    w.rows.push_back({num(1), text("Axe")});
    Table s = table("Stats", {{"WeaponId", ColumnType::Long}, {"Bonus", ColumnType::Text}});
    // Stats has no rows; only its definition matters to the query.
    db.tables = {w, s};

    SelectQuery q;
    q.name = "Joined Stats";
    q.distinct = true;
    q.top = 10;
    q.topPercent = true;
    // Each `from` entry pairs a table with an alias; an empty alias means none.
    q.from = {{"Weapons", ""}, {"Stats", "S"}};
    q.columns = {{"Weapons.Name", ""}, {"Count(S.Bonus)", "Bonuses"}};
    q.joins = {{"Weapons", "S", "Weapons.Id = S.WeaponId", SelectQuery::JoinKind::Left}};
    q.where = "(((Weapons.Name) Like \"A*\"))";
    q.groupBy = {"Weapons.Name"};
    q.having = "(((Count(S.Bonus))>1))";
    q.orderBy = {{"Weapons.Name", true}, {"Count(S.Bonus)", false}};
    db.queries.push_back(selectQuery(q));

    SelectQuery all;
    all.name = "Everything";
    all.from = {{"Weapons", ""}};
    db.queries.push_back(selectQuery(all));

    // Rows in the scattered physical order Access leaves, one with its own
    // Order bytes: readers must sort, the writer must keep them as given.
    Query raw;
    raw.name = "Raw Rows";
    raw.rows.push_back({0, {}, {}, {}, 0, {}});
    raw.rows.push_back({255, {}, {}, {}, {}, {}});
    raw.rows.push_back({6, {}, {}, "Weapons.Id", 0, {}});
    raw.rows.push_back({5, "Weapons", {}, {}, {}, {}});
    raw.rows.push_back({6, {}, {}, "Weapons.Name", 0, Bytes{0, 0, 1, 0}});
    // A single expression of 244 characters: ten copies of a 24-character clause, then "True".
    raw.rows.push_back({8, {}, {}, repeat("(Weapons.Name<>\"x\") And ", 10) + "True", {}, {}});
    db.queries.push_back(raw);

    // Checks the rows selectQuery builds before the round trip. The attributes come out sorted,
    // with 5, 6 and 11 repeated once each for the second FROM table, the second column and the
    // second ORDER BY term.
    const Query built = selectQuery(q);
    std::vector<int> attributes;
    for (const auto& r : built.rows)
        attributes.push_back(r.attribute);
    ASSERT_EQ(attributes, (std::vector<int>{0, 1, 3, 5, 5, 6, 6, 7, 8, 9, 10, 11, 11, 255}));
    EXPECT_EQ(built.rows[2].flag, 2 | 16 | 32);
    // The TOP count 10 is stored as the text "10".
    EXPECT_EQ(built.rows[2].name1, "10");
    // The second FROM row carries the alias S.
    EXPECT_EQ(built.rows[4].name2, "S");
    // The second output column carries its alias.
    EXPECT_EQ(built.rows[6].name1, "Bonuses");
    EXPECT_EQ(built.rows[7].flag, 2);
    // Of the two ORDER BY rows, the first carries "D" and the second carries nothing.
    EXPECT_EQ(built.rows[11].name1, "D");
    EXPECT_FALSE(built.rows[12].name1);
    // A query with no columns marks its attribute-3 row with flag 1.
    EXPECT_EQ(selectQuery(all).rows[2].flag, 1); // all fields

    expectRoundTrip(db, "queries");
}

TEST(JetWriter, HeaderIsJet4AndItsRegionEncrypted) {
    Database db;
    // Sets a creation time so the header has a non-default value to encrypt.
    db.created = 45000.0;
    const Encoded e = encode(db);
    ASSERT_FALSE(e.error);
    // The output must be whole pages, and at least one.
    ASSERT_EQ(e.bytes.size() % kPageSize, 0u);
    ASSERT_GE(e.bytes.size(), static_cast<std::size_t>(kPageSize));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&e.bytes[4]), 15), "Standard Jet DB");
    EXPECT_EQ(e.bytes[0x14], 0x01);
    // Plain, the region would start 00 01 00 00 and hold code page 1252 at
    // 0x3C; RC4 under the published key turns it into this.
    EXPECT_EQ(e.bytes[0x18], 0xB5);
    EXPECT_EQ(e.bytes[0x19], 0x6E);
    // Reading 0x3C–0x3D as little-endian must not give back 1252, so the code page is scrambled
    // too.
    EXPECT_NE(e.bytes[0x3C] | e.bytes[0x3D] << 8, 1252);
    EXPECT_EQ(e.bytes[2 * kPageSize], 0x02); // MSysObjects defined on page 2
}

// Pairs a database builder with text that the refusal message must contain.
struct Refusal {
    const char* label;
    std::function<void(Database&)> build;
    const char* message; // part of the expected error
};

// Lets gtest print a parameter by its label instead of dumping its raw bytes.
void PrintTo(const Refusal& r, std::ostream* os) {
    *os << r.label;
}

class JetWriterRefuses : public ::testing::TestWithParam<Refusal> {};

// Besides the message, the test checks that the target is absent and the directory is empty, so no
// temporary file is left behind either.
TEST_P(JetWriterRefuses, WithAClearErrorAndNoFile) {
    Database db;
    GetParam().build(db);
    TempDir dir;
    const auto file = dir / "refused.mdb";
    const auto error = writeFile(db, file);
    ASSERT_TRUE(error);
    EXPECT_NE(error->message.find(GetParam().message), std::string::npos) << error->message;
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(std::filesystem::is_empty(dir / ""));
}

// Wraps one column and one cell in table "T", so the message can name column "A" of that table.
void oneCell(Database& db, Column column, Value value) {
    Table t = table("T", {std::move(column)});
    t.rows.push_back({std::move(value)});
    db.tables.push_back(t);
}

const Refusal kRefusals[] = {
    {"RowTooLong",
     [](Database& db) {
         std::vector<Column> cols;
         std::vector<Value> row;
         for (int i = 0; i < 9; ++i) {
             cols.push_back({"C" + std::to_string(i), ColumnType::Text});
             // At two bytes a character, nine cells of 255 "漢" come to 4590 bytes, past the 4060
             // the message names.
             row.push_back(text(repeat("漢", 255)));
         }
         Table t = table("T", cols);
         t.rows.push_back(row);
         db.tables.push_back(t);
     },
     "a row holds at most 4060 bytes"},
    {"NameTooLong", [](Database& db) { db.tables.push_back(table(repeat("n", 65), {{"A"}})); },
     "names hold at most 64"},
    {"ColumnNameWithDot", [](Database& db) { db.tables.push_back(table("T", {{"a.b"}})); },
     "names cannot hold"},
    {"DuplicateNamesIgnoringCase",
     [](Database& db) {
         db.tables.push_back(table("Weapons", {{"A"}}));
         // The query name differs from the table name only in case, yet it still collides.
         db.queries.push_back(selectQuery({.name = "WEAPONS"}));
     },
     "two tables or queries are named"},
    {"DuplicateColumn",
     [](Database& db) {
         // "A" and "a" clash because column names are compared ignoring case as well.
         db.tables.push_back(table("T", {{"A"}, {"a"}}));
     },
     "two columns named"},
    {"SystemPrefix", [](Database& db) { db.tables.push_back(table("MSysMine", {{"A"}})); },
     "kept for system tables"},
    {"TooManyColumns",
     [](Database& db) {
         std::vector<Column> cols;
         for (int i = 0; i < 256; ++i)
             cols.push_back({"C" + std::to_string(i)});
         db.tables.push_back(table("T", cols));
     },
     "at most 255"},
    {"TextLongerThanColumn",
     [](Database& db) {
         // "sixsix" is 6 characters against a width of 5.
         oneCell(db, {"A", ColumnType::Text, 5}, text("sixsix"));
     },
     "the column holds 5"},
    {"TextColumnTooWide",
     [](Database& db) {
         db.tables.push_back(table("T", {{"A", ColumnType::Text, 256}}));
     },
     "Text holds 1 to 255"},
    {"WrongKindOfValue",
     [](Database& db) {
         oneCell(db, {"A", ColumnType::Long}, text("12"));
     },
     "cannot take this kind of value"},
    {"LongOutOfRange",
     [](Database& db) {
         // 2147483648 is one past the largest Long.
         oneCell(db, {"A", ColumnType::Long}, num(2147483648LL));
     },
     "outside the Long range"},
    {"NullYesNo",
     [](Database& db) {
         oneCell(db, {"A", ColumnType::Boolean}, null);
     },
     "cannot hold NULL"},
    {"Infinity",
     [](Database& db) {
         // 1e308 * 10 overflows the double and becomes infinity.
         oneCell(db, {"A", ColumnType::Double}, 1e308 * 10);
     },
     "only finite numbers"},
    {"NulCharacter",
     [](Database& db) {
         // Passing the length 3 keeps the embedded NUL, which constructing from the bare literal
         // would cut off.
         oneCell(db, {"A", ColumnType::Text}, std::string("a\0b", 3));
     },
     "U+0000"},
    {"BeyondUcs2",
     [](Database& db) {
         // The four-byte UTF-8 sequence is one character outside the two-byte range.
         oneCell(db, {"A", ColumnType::Memo}, text("sword \xF0\x9F\x97\xA1"));
     },
     "U+1F5E1, beyond the UCS-2 range"},
    {"BadUtf8",
     [](Database& db) {
         // \xE9 starts a three-byte sequence, but the string ends there. Positions count from 1,
         // so the error points at byte 4.
         oneCell(db, {"A", ColumnType::Text}, text("caf\xE9"));
     },
     "not valid UTF-8 (cut-off sequence at byte 4)"},
    {"BadUtf8Continuation",
     [](Database& db) {
         // \x41 is not a continuation byte, so the error names byte 5, the one that fails.
         oneCell(db, {"A", ColumnType::Text}, text("caf\xC3\x41"));
     },
     "not valid UTF-8 (byte 5)"},
    {"AmbiguousLeadingFeff",
     [](Database& db) {
         // Unlike the FEFF samples accepted in UnicodeTextInEveryStoredForm, this U+FEFF is
         // followed by U+0100.
         oneCell(db, {"A", ColumnType::Text}, text("\xEF\xBB\xBF\xC4\x80"));
     },
     "starts with U+FEFF"},
    {"MemoBeyond16MiB",
     [](Database& db) {
         // 8,400,000 characters are 16,800,000 bytes when counted at two bytes each, just over
         // 16777215.
         oneCell(db, {"A", ColumnType::Memo}, text(std::string(8400000, 'x')));
     },
     "the most is 16777215"},
    {"ByteOutOfRange",
     [](Database& db) {
         oneCell(db, {"A", ColumnType::Byte}, num(256));
     },
     "column \"A\": 256 is outside the Byte range 0 to 255"},
    {"IntegerOutOfRange",
     [](Database& db) {
         oneCell(db, {"A", ColumnType::Integer}, num(-32769));
     },
     "-32769 is outside the Integer range -32768 to 32767"},
    {"SingleOutOfRange",
     [](Database& db) {
         // 3.5e38 exceeds the largest finite float, about 3.4028e38.
         oneCell(db, {"A", ColumnType::Single}, 3.5e38);
     },
     "column \"A\": outside the Single range"},
    {"CurrencyOutOfRange",
     [](Database& db) {
         // 10^15 lies above Currency's upper bound of about 922 trillion.
         oneCell(db, {"A", ColumnType::Currency}, num(1000000000000000LL));
     },
     "column \"A\": outside the Currency range"},
    {"WholeNumberAsDate",
     [](Database& db) {
         // A whole number is refused here, although the double 36526.5 is accepted in a Date/Time
         // column.
         oneCell(db, {"A", ColumnType::DateTime}, num(36526));
     },
     "a Date/Time column cannot take this kind of value"},
    {"TextInYesNo",
     [](Database& db) {
         oneCell(db, {"A", ColumnType::Boolean}, text("yes"));
     },
     "a Yes/No column cannot take this kind of value"},
    {"BytesInMemo",
     [](Database& db) {
         oneCell(db, {"A", ColumnType::Memo}, Bytes{1, 2});
     },
     "a Memo column cannot take this kind of value"},
    {"TextInOle",
     [](Database& db) {
         oneCell(db, {"A", ColumnType::Ole}, text("blob"));
     },
     "an OLE column cannot take this kind of value"},
    {"TextInInteger",
     [](Database& db) {
         oneCell(db, {"A", ColumnType::Integer}, text("7"));
     },
     "an Integer column cannot take this kind of value"},
    {"BinaryLongerThanColumn",
     [](Database& db) {
         oneCell(db, {"A", ColumnType::Binary, 2}, Bytes{1, 2, 3});
     },
     "column \"A\": 3 bytes; the column holds 2"},
    {"FirstBadColumnNamed",
     [](Database& db) {
         // Only the second row is bad. The message counts rows from 1 and names column B, the
         // first failing cell, not A.
         Table t = table("T", {{"A", ColumnType::Long}, {"B", ColumnType::Byte}});
         t.rows.push_back({num(1), num(1)});
         t.rows.push_back({num(2), num(-1)});
         db.tables.push_back(t);
     },
     "table \"T\", row 2, column \"B\": -1 is outside the Byte range"},
    {"QueryAttributeOutOfRange",
     [](Database& db) { db.queries.push_back({.name = "Q", .rows = {{.attribute = 256}}}); },
     "query \"Q\" has a row with attribute 256; attributes are 0 to 255"},
    {"QueryFlagOutOfRange",
     [](Database& db) {
         // 40000 is outside the signed 16-bit range.
         db.queries.push_back({.name = "Q", .rows = {{.attribute = 1, .flag = 40000}}});
     },
     "query \"Q\" has a row with flag 40000, outside -32768 to 32767"},
    {"RowWithTooFewValues",
     [](Database& db) {
         Table t = table("T", {{"A"}, {"B"}});
         t.rows.push_back({text("only one")});
         db.tables.push_back(t);
     },
     "1 values for 2 columns"},
};

// Names each instance after its label, for example
// Limits/JetWriterRefuses.WithAClearErrorAndNoFile/RowTooLong.
INSTANTIATE_TEST_SUITE_P(Limits, JetWriterRefuses, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(JetWriter, ReplacesAnExistingFileWhole) {
    TempDir dir;
    const auto file = dir / "w.mdb";
    { std::ofstream(file) << "old contents"; }
    Database db;
    db.tables.push_back(table("T", {{"A"}}));
    ASSERT_FALSE(writeFile(db, file));
    // The 12 bytes of old text are gone, leaving whole pages only.
    EXPECT_EQ(std::filesystem::file_size(file) % kPageSize, 0u);
    // A refused write leaves the previous file alone.
    db.tables.push_back(table("t", {{"A"}}));
    ASSERT_TRUE(writeFile(db, file));
    EXPECT_EQ(std::filesystem::file_size(file) % kPageSize, 0u);
}

TEST(JetWriter, LeavesNoTemporaryFileAndNamesAFailedWrite) {
    TempDir dir;
    Database db;
    db.tables.push_back(table("T", {{"A"}}));
    ASSERT_FALSE(writeFile(db, dir / "w.mdb"));
    // Writing over an existing file of the same name also succeeds.
    ASSERT_FALSE(writeFile(db, dir / "w.mdb"));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir / ""))
        names.push_back(entry.path().filename().string());
    // After two writes, only the target itself is in the directory.
    EXPECT_EQ(names, std::vector<std::string>{"w.mdb"});

    // The parent folder does not exist, so the write fails, and the error must name the full path.
    const auto missing = dir / "no such folder" / "w.mdb";
    const auto error = writeFile(db, missing);
    ASSERT_TRUE(error);
    EXPECT_NE(error->message.find("cannot write " + missing.string()), std::string::npos)
        << error->message;
}

} // namespace
