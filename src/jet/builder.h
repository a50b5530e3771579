#pragma once
// The writer's inner parts: the page layout's constants, little-endian
// stores, and the Builder that lays a database out page by page. Only the
// writer's own files include it.

#include "jet/table_layout.h"
#include "jet/writer.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace zarn::jet::detail {

using namespace layout;

inline constexpr int kDataHeader = 14;         // data page header up to the row offsets
inline constexpr int kMaxRowsPerPage = 255;    // a row is addressed by one byte
inline constexpr int kMapRowBytes = 69;        // type, start page, 64 bytes of bitmap
inline constexpr int kInlineMapPages = 64 * 8; // pages an inline (type 0) map covers
inline constexpr int kMapPagesPerRow = 17;     // page pointers in a type 1 map row
inline constexpr int kPagesPerMapPage = (kPageSize - 4) * 8;
inline constexpr int kMaxInlineLongValue = 64; // longer memo/OLE data goes to LVAL pages
inline constexpr int kLvalRecordBytes = kPageSize - kDataHeader - 2;
inline constexpr int kLvalChunkBytes = kLvalRecordBytes - 4; // chained records start with a pointer
inline constexpr std::uint32_t kMaxLongValueBytes = 0xFFFFFF; // 3-byte length field
inline constexpr int kMaxMemoCompressChars = 1024;
inline constexpr std::uint32_t kFormatStamp =
    0x0659; // the value Access keeps beside each definition
inline constexpr std::uint16_t kGeneralSortOrder = 0x0409;
inline constexpr std::int64_t kSystemFlag = -2147483648LL; // 0x80000000 as a signed Long

inline constexpr std::int64_t kTablesContainer = 0x0F000001;
inline constexpr std::int64_t kDatabasesContainer = 0x0F000002;

inline void put16(u8* p, std::uint32_t v) {
    p[0] = static_cast<u8>(v);
    p[1] = static_cast<u8>(v >> 8);
}
inline void put32(u8* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<u8>(v >> (8 * i));
}
inline void putDouble(u8* p, double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<u8>(bits >> (8 * i));
}
inline void append16(std::vector<u8>& v, std::uint32_t x) {
    v.push_back(static_cast<u8>(x));
    v.push_back(static_cast<u8>(x >> 8));
}

inline void rc4(const u8* key, int keyLength, u8* data, int length) {
    std::array<u8, 256> s{};
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<u8>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + key[i % keyLength]) & 0xFF;
        std::swap(s[i], s[j]);
    }
    for (int n = 0, i = 0, j = 0; n < length; ++n) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        data[n] ^= s[(s[i] + s[j]) & 0xFF];
    }
}

// A memo or OLE value of a row, kept in the row (inline) or placed on
// long-value pages.
struct LongValue {
    int varIndex;
    std::vector<u8> data;
    bool inlined = true;
};

// A row taken apart while its values are checked: the null mask, the fixed
// area, each variable column's bytes, and the long values still to place.
struct RowParts {
    std::vector<u8> mask;
    std::vector<u8> fixedArea;
    std::vector<std::vector<u8>> varData;
    std::vector<LongValue> longValues;
};

// MSysObjects' entries for the containers, the tables (their definition
// pages already allocated) and the queries, and MSysQueries' rows.
void fillSystemRows(std::vector<TableDef>& tables, const std::vector<Query>& queries,
                    double created);

class Builder {
public:
    explicit Builder(double created) : created_(created) {}

    std::vector<u8> build(const Database& db);

private:
    std::uint32_t allocatePage() {
        const std::int64_t next = static_cast<std::int64_t>(file_.size() / kPageSize);
        if (next >= kMaxPages)
            throw Failure{"the database would exceed 2 GiB (" + std::to_string(kMaxPages) +
                          " pages of 4 KiB), the most a Jet 4 file can hold"};
        file_.resize(file_.size() + kPageSize, 0);
        return static_cast<std::uint32_t>(next);
    }
    u8* page(std::uint32_t n) { return file_.data() + static_cast<std::size_t>(n) * kPageSize; }

    // A data page taking rows from the end backwards.
    struct OpenPage {
        std::uint32_t number = 0;
        int rows = 0;
        int freeEnd = kPageSize;
        bool open = false;
    };
    void startDataPage(OpenPage& p, std::uint32_t owner, bool lval);
    bool fits(const OpenPage& p, std::size_t bytes) const {
        return p.open && p.rows < kMaxRowsPerPage &&
               kDataHeader + 2 * (p.rows + 1) + static_cast<int>(bytes) <= p.freeEnd;
    }
    std::uint32_t putRow(OpenPage& p, const u8* data, std::size_t bytes);

    // A test fixture's edits: a row's slot flags, and the count of rows kept.
    static constexpr std::uint32_t kMovedAway = 0x4000, kMovedHere = 0x8000, kDeletedRow = 0xC000;
    std::size_t rowStart(std::uint32_t at);
    void markRow(std::uint32_t at, std::uint32_t flags);
    static std::uint32_t storedRowCount(const TableDef& t);

    void allocateDefinitionPages(std::vector<TableDef>& tables);
    void reserveMapRows(std::vector<TableDef>& tables);
    void writeUsageMaps(const TableDef& t);
    std::vector<u8> tableDefinition(const TableDef& t) const;
    void writeTableDefinition(const TableDef& t);
    void writeRows(TableDef& t);
    std::vector<u8> encodeRow(const TableDef& t, std::size_t rowIndex, OpenPage& lval);
    void placeLongValues(RowParts& parts, OpenPage& lval);
    std::uint32_t storeLongValue(const std::vector<u8>& data, OpenPage& lval, bool& chained);
    std::vector<u8> usageMap(const std::vector<std::uint32_t>& pages, const std::string& owner);
    void writeHeader();
    void writeFileMap();

    double created_;
    std::vector<u8> file_;
};

} // namespace zarn::jet::detail
