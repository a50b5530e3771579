// A memo's stored bytes found from its 12-byte field: inline after the
// field, one row of another page (LVAL type 1), or a chain of rows each
// beginning with the page and row of the next (LVAL type 2). The pages are
// laid out here from the Jet 4 format, written to a file and mapped as the
// reader maps a database; damaged pointers must end the read, never crash.

#include "reader/file/column_values.h"
#include "reader/file/file_image.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using namespace zarn::reader;
using zarn::reader::jetvalues::jet4Text;

namespace {

using Bytes = std::vector<unsigned char>;
constexpr std::size_t kPage = 4096;

void putU16(std::string& s, std::size_t at, std::uint32_t v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

Bytes u32(std::uint32_t v) {
    return {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
            static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

std::string str(const Bytes& b) {
    return std::string(b.begin(), b.end());
}

// A long value's pointer: its page, and its row there.
std::uint32_t at(std::uint32_t page, std::uint32_t row) {
    return page << 8 | row;
}

// A chain's row: the pointer to the next row (0 ends it), then its bytes.
Bytes link(std::uint32_t next, const Bytes& bytes) {
    return u32(next) + bytes;
}

// A Jet 4 LVAL page: the row count at 12, the rows' starts from 14, row 0
// at the page's end and each next row just before the one before it.
std::string lvalPage(const std::vector<Bytes>& rows) {
    std::string page(kPage, '\0');
    page[0] = 0x01; // a data page
    page[1] = 0x01;
    page.replace(4, 4, "LVAL");
    putU16(page, 12, static_cast<std::uint32_t>(rows.size()));
    std::size_t end = kPage;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const std::size_t start = end - rows[k].size();
        std::copy(rows[k].begin(), rows[k].end(), page.begin() + static_cast<long>(start));
        putU16(page, 14 + 2 * k, static_cast<std::uint32_t>(start));
        end = start;
    }
    return page;
}

// The memo's field in its row: length and kind, the pointer, four unused bytes.
Bytes field(std::uint32_t head, std::uint32_t pointer, const Bytes& inlineBytes = {}) {
    return u32(head) + u32(pointer) + u32(0) + inlineBytes;
}
constexpr std::uint32_t kInline = 0x80000000, kOnePage = 0x40000000, kChain = 0;

struct MemoCase {
    const char* name;
    Bytes field;
    std::vector<std::vector<Bytes>> pages; // from page 1; page 0 is the header's
    std::optional<std::string> stored;     // none: the memo cannot be read
    const char* decoded = nullptr;         // the stored bytes as a Jet 4 text, when given
};

void PrintTo(const MemoCase& c, std::ostream* os) {
    *os << c.name;
}

const std::vector<MemoCase>& memoCases() {
    static const std::vector<MemoCase> cases = {
        // Inline: the bytes follow the field.
        {"Inline", field(kInline | 5, 0, text("hello")), {}, "hello"},
        {"InlineEmpty", field(kInline | 0, 0), {}, ""},
        {"InlineLongerThanTheField", field(kInline | 9, 0, text("hello")), {}, std::nullopt},
        {"FieldShorterThanTwelveBytes", Bytes{0x85, 0, 0, 0x80, 0, 0, 0, 0}, {}, std::nullopt},
        // One page: the row the pointer names, cut to the memo's length.
        {"OnePage", field(kOnePage | 5, at(1, 0)), {{text("hello")}}, "hello"},
        {"OnePageSecondRow",
         field(kOnePage | 5, at(1, 1)),
         {{text("other"), text("world")}},
         "world"},
        {"OnePageCutToLength", field(kOnePage | 3, at(2, 0)), {{}, {text("hello")}}, "hel"},
        {"OnePagePastTheRows",
         field(kOnePage | 5, at(1, 2)),
         {{text("a"), text("b")}},
         std::nullopt},
        {"OnePageOutsideTheFile", field(kOnePage | 5, at(9, 0)), {{text("hello")}}, std::nullopt},
        {"OnePageOnTheHeaderPage", field(kOnePage | 5, at(0, 0)), {{text("hello")}}, std::nullopt},
        // A chain: each row's bytes after its pointer, in the chain's order.
        {"ChainOverThreePages",
         field(kChain | 9, at(1, 0)),
         {{link(at(3, 1), text("abc"))},
          {link(0, text("ghi"))},
          {text("unrelated"), link(at(2, 0), text("def"))}},
         "abcdefghi"},
        {"ChainOfOneRow", field(kChain | 3, at(1, 0)), {{link(0, text("abc"))}}, "abc"},
        {"ChainStopsAtTheLength",
         field(kChain | 4, at(1, 0)),
         {{link(at(1, 1), text("abc")), link(0, text("def"))}},
         "abc"},
        {"ChainLoopStopsAtTheLength",
         field(kChain | 5, at(1, 0)),
         {{link(at(1, 0), text("ab"))}},
         "abab"},
        {"ChainLoopOfEmptyRows", field(kChain | 5, at(1, 0)), {{link(at(1, 0), {})}}, std::nullopt},
        {"ChainOutsideTheFile",
         field(kChain | 6, at(1, 0)),
         {{link(at(7, 0), text("abc"))}},
         std::nullopt},
        {"ChainPastThePagesRows",
         field(kChain | 6, at(1, 0)),
         {{link(at(1, 3), text("abc"))}},
         std::nullopt},
        {"ChainRowShorterThanItsPointer",
         field(kChain | 6, at(1, 0)),
         {{Bytes{0x01, 0x02}}},
         std::nullopt},
        // Jet 4's compressed texts: FF FE, then one byte a character, a zero
        // switching to two-byte units and back; the mark opens the whole memo,
        // not each row of its chain.
        {"CompressedInline",
         field(kInline | 6, 0, Bytes{0xFF, 0xFE} + text("Axe") + Bytes{0x00}),
         {},
         str(Bytes{0xFF, 0xFE} + text("Axe") + Bytes{0x00}),
         "Axe"},
        {"CompressedOnePage",
         field(kOnePage | 9, at(1, 0)),
         {{Bytes{0xFF, 0xFE, 'a', 0x00, 0xE9, 0x00, 0x00, 'b', 'c'}}},
         str(Bytes{0xFF, 0xFE, 'a', 0x00, 0xE9, 0x00, 0x00, 'b', 'c'}),
         "a\xC3\xA9"
         "bc"},
        {"CompressedOverAChain",
         field(kChain | 8, at(1, 0)),
         {{link(at(2, 0), Bytes{0xFF, 0xFE, 'S', 'w'})}, {link(0, text("ord!"))}},
         str(Bytes{0xFF, 0xFE} + text("Sword!")),
         "Sword!"},
        {"UncompressedOverAChain",
         field(kChain | 6, at(1, 0)),
         {{link(at(2, 0), Bytes{'B', 0, 'o'})}, {link(0, Bytes{0, 'w', 0})}},
         str(Bytes{'B', 0, 'o', 0, 'w', 0}),
         "Bow"},
    };
    return cases;
}

class MemoBytesTest : public ::testing::TestWithParam<MemoCase> {};

TEST_P(MemoBytesTest, FollowsTheFieldsPointer) {
    const MemoCase& c = GetParam();
    zarn::testing::TempDir dir("zarn-memo");
    const auto path = dir / "memo.mdb";
    {
        std::ofstream out(path, std::ios::binary);
        out << std::string(kPage, '\0');
        for (const auto& rows : c.pages)
            out << lvalPage(rows);
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    FileImage image(fd);
    ::close(fd); // the map keeps its own reference
    ASSERT_TRUE(image.ok());

    std::string raw = "left over from the memo before";
    const bool read = memoBytes(image, c.field.data(), c.field.size(), raw);
    ASSERT_EQ(read, c.stored.has_value());
    if (!read) return;
    EXPECT_EQ(raw, *c.stored);
    if (c.decoded) {
        std::string shown;
        jet4Text(reinterpret_cast<const unsigned char*>(raw.data()), raw.size(), shown);
        EXPECT_EQ(shown, c.decoded);
    }
}

// A damaged page may say a row starts inside its own table of rows (the
// count at 12, one entry at 14): such a row is no row, for a memo as for
// the walk of a table's pages; the first byte after the table is its start.
TEST(MemoRowPlaceTest, ARowStartingInsideThePagesTableOfRowsIsNoRow) {
    const struct {
        std::uint32_t start;
        bool read;
    } cases[] = {{16, true}, {15, false}, {14, false}, {12, false}, {0, false}};
    for (const auto& c : cases) {
        zarn::testing::TempDir dir("zarn-memo-row");
        const auto path = dir / "memo.mdb";
        std::string page = lvalPage({text("hello")});
        if (c.read) page.replace(c.start, 5, "hello");
        putU16(page, 14, c.start);
        std::ofstream(path, std::ios::binary) << std::string(kPage, '\0') << page;
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        FileImage image(fd);
        ::close(fd);
        const Bytes memo = field(kOnePage | 5, at(1, 0));
        std::string raw;
        EXPECT_EQ(memoBytes(image, memo.data(), memo.size(), raw), c.read) << c.start;
        if (c.read) EXPECT_EQ(raw, "hello");
    }
}

INSTANTIATE_TEST_SUITE_P(Jet4, MemoBytesTest, ::testing::ValuesIn(memoCases()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
