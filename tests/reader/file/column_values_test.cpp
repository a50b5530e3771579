// The decoders of stored Jet values, over the bytes as a row holds them. Our
// writer makes no Decimal, Currency, GUID or Single column, so these bytes
// are laid out by hand from the format; rows marked "Access-made" are bytes
// found in the Access-made sample files together with what Access shows.

#include "reader/file/column_values.h"
#include "reader/values/like.h"
#include "reader/values/number_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

using namespace zarn::reader;
using namespace zarn::reader::jetvalues;

namespace {

using Bytes = std::vector<unsigned char>;

// A cell as the reader shows it: numbers through the display of a Double.
std::string shown(const Cell& c) {
    switch (c.kind) {
    case Cell::Kind::Null:
        return "Null";
    case Cell::Kind::Integer:
        return std::to_string(c.integer);
    case Cell::Kind::Real:
        return displayDouble(c.real);
    case Cell::Kind::Text:
        return c.text;
    }
    return "?";
}

struct FixedCase {
    const char* name;
    int type;
    Bytes bytes;
    const char* shows;
    int scale = 0;
};

const FixedCase kFixed[] = {
    // Whole numbers: Byte is unsigned, the wider ones are sign-extended.
    {"ByteHighBit", MDB_BYTE, {0xFF}, "255"},
    {"IntegerMinusOne", MDB_INT, {0xFF, 0xFF}, "-1"},
    {"IntegerSmallest", MDB_INT, {0x00, 0x80}, "-32768"},
    {"IntegerLargest", MDB_INT, {0xFF, 0x7F}, "32767"},
    // Access-made: MSysObjects.Flags of a system object, and the Id of "Tables".
    {"LongSmallest", MDB_LONGINT, {0x00, 0x00, 0x00, 0x80}, "-2147483648"},
    {"LongByteOrder", MDB_LONGINT, {0x01, 0x00, 0x00, 0x0F}, "251658241"},
    {"ComplexNegative", MDB_COMPLEX, {0xFE, 0xFF, 0xFF, 0xFF}, "-2"},
    // Currency: a 64-bit count of ten-thousandths.
    {"Currency", MDB_MONEY, {0x4E, 0x61, 0xBC, 0x00, 0x00, 0x00, 0x00, 0x00}, "1234.5678"},
    {"CurrencyNegative", MDB_MONEY, {0x68, 0xC5, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, "-1.5"},
    {"CurrencySmallestUnit", MDB_MONEY, {0x01, 0, 0, 0, 0, 0, 0, 0}, "0.0001"},
    // Single: its short form, not the double it widens to (0.150000005960464).
    {"Single", MDB_FLOAT, {0x9A, 0x99, 0x19, 0x3E}, "0.15"},
    {"SingleNegative", MDB_FLOAT, {0x00, 0x00, 0x20, 0xC0}, "-2.5"},
    {"SingleNaN", MDB_FLOAT, {0x00, 0x00, 0xC0, 0x7F}, "Null"},
    {"Double", MDB_DOUBLE, {0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xB9, 0x3F}, "0.1"},
    {"DoubleInfinite", MDB_DOUBLE, {0, 0, 0, 0, 0, 0, 0xF0, 0x7F}, "Null"},
    // Dates: days since 1899-12-30, the time as the fraction. Access-made:
    // MSP_PROJECTS.PROJ_INFO_START_DATE of the Access 2007 sample.
    {"Date", MDB_DATETIME, {0xAB, 0xAA, 0xAA, 0xAA, 0xEA, 0xEB, 0xE2, 0x40}, "2006-02-03 08:00:00"},
    {"DateTimeOnly", MDB_DATETIME, {0, 0, 0, 0, 0, 0, 0xE0, 0x3F}, "12:00:00"},
    // Before day 0 the days count back, the time still forward: -1.25.
    {"DateBeforeDayZero", MDB_DATETIME, {0, 0, 0, 0, 0, 0, 0xF4, 0xBF}, "1899-12-29 06:00:00"},
    {"DateBeyondYear9999", MDB_DATETIME, {0, 0, 0, 0, 0xD0, 0x12, 0x63, 0x41}, "Null"},
    // Decimal: sign byte, then 32-bit words most significant first.
    {"Decimal",
     MDB_NUMERIC,
     {0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x39, 0x30, 0x00, 0x00},
     "123.45",
     2},
    {"DecimalNegative",
     MDB_NUMERIC,
     {0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x39, 0x30, 0x00, 0x00},
     "-123.45",
     2},
    // Access-made: MSysNameMap.GUID of the accessLike sample.
    {"Guid",
     MDB_REPID,
     {0xCD, 0x8A, 0x35, 0xD6, 0x93, 0x87, 0x24, 0x44, 0xB2, 0xC6, 0xE4, 0x4C, 0x76, 0xAD, 0x6E,
      0x19},
     "{D6358ACD-8793-4424-B2C6-E44C76AD6E19}"},
    // An OLE object's field: its size in the low 30 bits of the first word.
    {"OleSize",
     MDB_OLE,
     {0x8E, 0x00, 0x00, 0x80, 1, 2, 3, 4, 5, 6, 7, 8},
     "<binary data, 142 bytes>"},
    {"OleOneByte",
     MDB_OLE,
     {0x01, 0x00, 0x00, 0x40, 0, 0, 0, 0, 0, 0, 0, 0},
     "<binary data, 1 byte>"},
    {"NotFixed", MDB_TEXT, {0x41, 0x00}, "Null"},
};

void PrintTo(const FixedCase& c, std::ostream* os) {
    *os << c.name;
}

class FixedValue : public ::testing::TestWithParam<FixedCase> {};

TEST_P(FixedValue, ShowsAsAccessDoes) {
    const FixedCase& c = GetParam();
    ASSERT_EQ(static_cast<std::size_t>(fixedSize(c.type)),
              c.type == MDB_TEXT ? 0u : c.bytes.size());
    EXPECT_EQ(shown(fixedCell(c.type, c.bytes.data(), c.scale)), c.shows);
}

INSTANTIATE_TEST_SUITE_P(Jet, FixedValue, ::testing::ValuesIn(kFixed),
                         [](const auto& info) { return std::string(info.param.name); });

// Decimal's exact text, beyond what a double carries: each word in its place.
TEST(DecimalText, ReadsEachWordInItsPlace) {
    auto decimal = [](unsigned char sign, std::uint32_t w1, std::uint32_t w2, std::uint32_t w3,
                      std::uint32_t w4) {
        Bytes b{sign};
        for (std::uint32_t w : {w1, w2, w3, w4})
            for (int k = 0; k < 4; ++k)
                b.push_back(static_cast<unsigned char>(w >> (8 * k)));
        return b;
    };
    const struct {
        Bytes bytes;
        int scale;
        const char* text;
    } cases[] = {
        {decimal(0, 0, 0, 0, 0x01020304), 0, "16909060"},
        {decimal(0, 0, 0, 1, 0), 0, "4294967296"},
        {decimal(0, 0, 1, 0, 0), 0, "18446744073709551616"},
        {decimal(0, 1, 0, 0, 0), 0, "79228162514264337593543950336"},
        {decimal(0, 0, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF), 28, "7.9228162514264337593543950335"},
        {decimal(0x80, 0, 0, 0, 5), 3, "-0.005"},
        {decimal(0, 0, 0, 0, 0), 2, "0.00"},
        {decimal(0, 0, 0, 0, 7), 0, "7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decimalText(c.bytes.data(), c.scale), c.text) << c.text;
}

TEST(LittleEndian, SignExtendsEveryWidth) {
    const unsigned char ones[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    for (int size = 1; size <= 8; ++size)
        EXPECT_EQ(littleEndian(ones, size), -1) << size;
    const unsigned char three[] = {0xFF, 0xFF, 0x7F};
    EXPECT_EQ(littleEndian(three, 3), 8388607);
    const unsigned char lowest[] = {0, 0, 0, 0, 0, 0, 0, 0x80};
    EXPECT_EQ(littleEndian(lowest, 8), std::numeric_limits<std::int64_t>::min());
}

TEST(LittleEndian, ReadsUnsignedWordsAndRealsByteByByte) {
    const unsigned char bytes[] = {0x01, 0x02, 0x03, 0x84, 0x05, 0x06, 0x07, 0x88};
    EXPECT_EQ(le16(bytes), 0x0201u);
    EXPECT_EQ(le16(bytes + 2), 0x8403u); // no sign
    EXPECT_EQ(le32(bytes), 0x84030201u);
    EXPECT_EQ(le64(bytes), 0x8807060584030201u);
    const unsigned char single[] = {0x00, 0x00, 0xC0, 0x3F}; // 1.5
    EXPECT_EQ(leFloat(single), 1.5f);
    const unsigned char dbl[] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0xC0}; // -2.5
    EXPECT_EQ(leDouble(dbl), -2.5);
}

// Jet 4 texts: UCS-2 little-endian, or after FF FE the compressed form in
// which a zero byte switches between one and two bytes per character.
TEST(Jet4Text, DecodesBothFormsAndEverySurrogateCase) {
    const struct {
        const char* name;
        Bytes bytes;
        const char* utf8;
    } cases[] = {
        {"Ucs2", {0x41, 0x00, 0x62, 0x00}, "Ab"},
        {"Ucs2Latin", {0xE9, 0x00, 0xAC, 0x20}, "\xC3\xA9\xE2\x82\xAC"},
        {"SurrogatePair", {0x3D, 0xD8, 0x00, 0xDE}, "\xF0\x9F\x98\x80"},
        {"LoneHighBeforeACharacter",
         {0x3D, 0xD8, 0x41, 0x00},
         "\xEF\xBF\xBD"
         "A"},
        {"LoneLow",
         {0x00, 0xDE, 0x41, 0x00},
         "\xEF\xBF\xBD"
         "A"},
        {"HighAtTheEnd", {0x41, 0x00, 0x3D, 0xD8}, "A\xEF\xBF\xBD"},
        {"EndsAtU0000", {0x41, 0x00, 0x00, 0x00, 0x42, 0x00}, "A"},
        {"OddLastByteDropped", {0x41, 0x00, 0x42}, "A"},
        {"Compressed", {0xFF, 0xFE, 0x41, 0x62, 0xE9}, "Ab\xC3\xA9"},
        {"CompressedToggles",
         {0xFF, 0xFE, 0x41, 0x00, 0xAC, 0x20, 0x00, 0x42},
         "A\xE2\x82\xAC"
         "B"},
        // Two-byte mode of the compressed form: a zero byte there is a switch too,
        // so U+1F601 (no zero byte) rather than U+1F600 (DE00).
        {"CompressedPair", {0xFF, 0xFE, 0x00, 0x3D, 0xD8, 0x01, 0xDE}, "\xF0\x9F\x98\x81"},
        {"CompressedLoneHigh",
         {0xFF, 0xFE, 0x00, 0x3D, 0xD8, 0x00, 0x41},
         "\xEF\xBF\xBD"
         "A"},
        {"MarkerOnly", {0xFF, 0xFE}, ""},
        {"Empty", {}, ""},
    };
    for (const auto& c : cases) {
        std::string out = "left over";
        jet4Text(c.bytes.data(), c.bytes.size(), out);
        EXPECT_EQ(out, c.utf8) << c.name;
    }
}

} // namespace
