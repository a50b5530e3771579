// Page layout of the files we write:
//   0           database definition page (its header region RC4-encrypted)
//   1           the file's page usage map (a data page holding map rows)
//   2 ...       table definitions: MSysObjects first (readers expect page 2),
//               then the other system tables and the user tables
//   ...         data pages holding the usage-map rows of every table
//   ...         each table's data pages, with long-value (LVAL) pages for
//               memo and OLE values too long to stay in their row
//   ...         usage-map pages (type 0x05) for tables spread too far for an
//               inline map
// No indexes are written: readers scan tables through their usage maps.
#include "jet/writer.h"

#include "core/ascii_case.h"
#include "jet/table_layout.h"
#include "jet/text.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <system_error>

namespace zarn::jet {
namespace {

using namespace layout;

constexpr int kDataHeader = 14;         // data page header up to the row offsets
constexpr int kMaxRowsPerPage = 255;    // a row is addressed by one byte
constexpr int kMapRowBytes = 69;        // type, start page, 64 bytes of bitmap
constexpr int kInlineMapPages = 64 * 8; // pages an inline (type 0) map covers
constexpr int kMapPagesPerRow = 17;     // page pointers in a type 1 map row
constexpr int kPagesPerMapPage = (kPageSize - 4) * 8;
constexpr int kMaxInlineLongValue = 64; // longer memo/OLE data goes to LVAL pages
constexpr int kLvalRecordBytes = kPageSize - kDataHeader - 2;
constexpr int kLvalChunkBytes = kLvalRecordBytes - 4;  // chained records start with a pointer
constexpr std::uint32_t kMaxLongValueBytes = 0xFFFFFF; // 3-byte length field
constexpr int kMaxMemoCompressChars = 1024;
constexpr std::uint32_t kFormatStamp = 0x0659; // the value Access keeps beside each definition
constexpr std::uint16_t kGeneralSortOrder = 0x0409;
constexpr std::int64_t kSystemFlag = -2147483648LL; // 0x80000000 as a signed Long

constexpr std::int64_t kTablesContainer = 0x0F000001;
constexpr std::int64_t kDatabasesContainer = 0x0F000002;

void put16(u8* p, std::uint32_t v) {
    p[0] = static_cast<u8>(v);
    p[1] = static_cast<u8>(v >> 8);
}
void put32(u8* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<u8>(v >> (8 * i));
}
void putDouble(u8* p, double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<u8>(bits >> (8 * i));
}
void append16(std::vector<u8>& v, std::uint32_t x) {
    v.push_back(static_cast<u8>(x));
    v.push_back(static_cast<u8>(x >> 8));
}

void rc4(const u8* key, int keyLength, u8* data, int length) {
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

    std::vector<u8> tableDefinition(const TableDef& t) const;
    void writeTableDefinition(const TableDef& t);
    void writeRows(TableDef& t);
    std::vector<u8> encodeRow(const TableDef& t, std::size_t rowIndex, OpenPage& lval);
    std::uint32_t storeLongValue(const std::vector<u8>& data, OpenPage& lval, bool& chained);
    std::vector<u8> usageMap(const std::vector<std::uint32_t>& pages, const std::string& owner);
    void writeHeader();
    void writeFileMap();

    double created_;
    std::vector<u8> file_;
};

void Builder::startDataPage(OpenPage& p, std::uint32_t owner, bool lval) {
    p.number = allocatePage();
    p.rows = 0;
    p.freeEnd = kPageSize;
    p.open = true;
    u8* pg = page(p.number);
    pg[0] = 0x01;
    pg[1] = 0x01;
    if (lval)
        std::memcpy(pg + 4, "LVAL", 4);
    else
        put32(pg + 4, owner);
    put16(pg + 2, kPageSize - kDataHeader);
}

std::uint32_t Builder::putRow(OpenPage& p, const u8* data, std::size_t bytes) {
    u8* pg = page(p.number);
    p.freeEnd -= static_cast<int>(bytes);
    if (bytes) std::memcpy(pg + p.freeEnd, data, bytes);
    put16(pg + kDataHeader + 2 * p.rows, static_cast<std::uint32_t>(p.freeEnd));
    const std::uint32_t row = static_cast<std::uint32_t>(p.rows++);
    put16(pg + 12, static_cast<std::uint32_t>(p.rows));
    put16(pg + 2, static_cast<std::uint32_t>(p.freeEnd - kDataHeader - 2 * p.rows));
    return p.number << 8 | row;
}

std::vector<u8> Builder::tableDefinition(const TableDef& t) const {
    std::vector<u8> d(63, 0);
    d[0] = 0x02;
    d[1] = 0x01;
    put32(&d[12], kFormatStamp);
    put32(&d[16], static_cast<std::uint32_t>(t.rows->size()));
    d[24] = 0x01;
    d[40] = t.system ? 0x53 : 0x4E;
    const auto count = static_cast<std::uint32_t>(t.columns.size());
    put16(&d[41], count);
    put16(&d[43], static_cast<std::uint32_t>(t.varCount));
    put16(&d[45], count);
    put32(&d[55], t.usageMapRow);
    put32(&d[59], t.freeMapRow);
    for (const ColumnDef& c : t.columns) {
        const std::size_t at = d.size();
        d.resize(at + 25, 0);
        u8* e = &d[at];
        e[0] = c.code;
        put32(e + 1, kFormatStamp);
        put16(e + 5, static_cast<std::uint32_t>(c.number));
        put16(e + 7, static_cast<std::uint32_t>(c.varIndex));
        put16(e + 9, static_cast<std::uint32_t>(c.number));
        if (c.type == ColumnType::Text || c.type == ColumnType::Memo)
            put16(e + 11, kGeneralSortOrder);
        e[15] = c.flags;
        e[16] = c.compressed ? 0x01 : 0x00;
        put16(e + 21, static_cast<std::uint32_t>(c.fixedOffset));
        put16(e + 23, static_cast<std::uint32_t>(c.length));
    }
    for (const ColumnDef& c : t.columns) {
        const std::u16string n = nameUcs2(c.name);
        append16(d, static_cast<std::uint32_t>(n.size() * 2));
        for (char16_t ch : n)
            append16(d, ch);
    }
    append16(d, 0xFFFF); // no long-value column maps follow
    put32(&d[8], static_cast<std::uint32_t>(d.size()));
    return d;
}

// A definition longer than a page continues on further pages, each after an
// 8-byte header of its own.
void Builder::writeTableDefinition(const TableDef& t) {
    const std::vector<u8> d = tableDefinition(t);
    std::size_t done = 0;
    std::uint32_t pg = t.tdefPage;
    for (int i = 0; i < t.tdefPageCount; ++i, ++pg) {
        u8* p = page(pg);
        std::size_t take;
        if (i == 0) {
            take = std::min<std::size_t>(d.size(), kPageSize);
            std::memcpy(p, d.data(), take);
        } else {
            p[0] = 0x02;
            p[1] = 0x01;
            take = std::min<std::size_t>(d.size() - done, kPageSize - 8);
            std::memcpy(p + 8, d.data() + done, take);
        }
        done += take;
        const std::size_t used = (i == 0 ? take : take + 8);
        put16(p + 2, used + 8 <= kPageSize ? static_cast<std::uint32_t>(kPageSize - used - 8) : 0);
        put32(p + 4, i + 1 < t.tdefPageCount ? pg + 1 : 0);
    }
}

std::uint32_t Builder::storeLongValue(const std::vector<u8>& data, OpenPage& lval, bool& chained) {
    if (static_cast<int>(data.size()) <= kLvalRecordBytes) {
        chained = false;
        if (!fits(lval, data.size())) startDataPage(lval, 0, true);
        return putRow(lval, data.data(), data.size());
    }
    // Too long for one page: a chain of records, each naming the next.
    chained = true;
    const std::size_t chunks = (data.size() + kLvalChunkBytes - 1) / kLvalChunkBytes;
    std::vector<OpenPage> pages(chunks);
    for (auto& p : pages)
        startDataPage(p, 0, true);
    for (std::size_t i = 0; i < chunks; ++i) {
        const std::size_t from = i * kLvalChunkBytes;
        const std::size_t take = std::min<std::size_t>(kLvalChunkBytes, data.size() - from);
        std::vector<u8> record(4 + take);
        put32(record.data(), i + 1 < chunks ? pages[i + 1].number << 8 : 0);
        std::memcpy(record.data() + 4, data.data() + from, take);
        putRow(pages[i], record.data(), record.size());
    }
    return pages[0].number << 8;
}

std::vector<u8> Builder::encodeRow(const TableDef& t, std::size_t r, OpenPage& lval) {
    const std::vector<Value>& values = (*t.rows)[r];
    if (values.size() != t.columns.size())
        throw Failure{"table \"" + t.name + "\", row " + std::to_string(r + 1) + " has " +
                      std::to_string(values.size()) + " values for " +
                      std::to_string(t.columns.size()) + " columns"};

    const std::size_t maskBytes = (t.columns.size() + 7) / 8;
    std::vector<u8> mask(maskBytes, 0);
    std::vector<u8> fixedArea(static_cast<std::size_t>(t.fixedBytes), 0);
    std::vector<std::vector<u8>> varData(static_cast<std::size_t>(t.varCount));
    std::vector<bool> varNull(static_cast<std::size_t>(t.varCount), true);

    struct LongValue {
        int varIndex;
        std::vector<u8> data;
        bool inlined = true;
    };
    std::vector<LongValue> longValues;

    for (std::size_t i = 0; i < t.columns.size(); ++i) {
        const ColumnDef& c = t.columns[i];
        const Value& v = values[i];
        auto wrongType = [&] {
            return Failure{where(t, r, c) + ": a " + typeName(c.type) +
                           " column cannot take this kind of value"};
        };
        if (std::holds_alternative<Null>(v)) {
            if (c.type == ColumnType::Boolean)
                throw Failure{where(t, r, c) + " is Yes/No, which cannot hold NULL"};
            continue;
        }
        auto setBit = [&] { mask[i / 8] |= static_cast<u8>(1u << (i % 8)); };
        u8* at = fixedArea.data() + c.fixedOffset;
        auto integer = [&](std::int64_t lo, std::int64_t hi) {
            const auto* n = std::get_if<std::int64_t>(&v);
            if (!n) throw wrongType();
            if (*n < lo || *n > hi)
                throw Failure{where(t, r, c) + ": " + std::to_string(*n) + " is outside the " +
                              typeName(c.type) + " range " + std::to_string(lo) + " to " +
                              std::to_string(hi)};
            return *n;
        };
        switch (c.type) {
        case ColumnType::Boolean: {
            const auto* b = std::get_if<bool>(&v);
            if (!b) throw wrongType();
            if (*b) setBit();
            continue;
        }
        case ColumnType::Byte:
            *at = static_cast<u8>(integer(0, 255));
            break;
        case ColumnType::Integer:
            put16(at, static_cast<std::uint32_t>(integer(-32768, 32767)));
            break;
        case ColumnType::Long:
            put32(at, static_cast<std::uint32_t>(integer(-2147483648LL, 2147483647LL)));
            break;
        case ColumnType::Double:
        case ColumnType::DateTime: {
            double d;
            if (const auto* x = std::get_if<double>(&v))
                d = *x;
            else if (const auto* n = std::get_if<std::int64_t>(&v);
                     n && c.type == ColumnType::Double)
                d = static_cast<double>(*n);
            else
                throw wrongType();
            if (!std::isfinite(d))
                throw Failure{where(t, r, c) + ": only finite numbers can be stored"};
            putDouble(at, d);
            break;
        }
        case ColumnType::Text:
        case ColumnType::Memo: {
            const auto* s = std::get_if<std::string>(&v);
            if (!s) throw wrongType();
            std::string why;
            auto text = toUcs2(*s, why);
            if (!text) throw Failure{where(t, r, c) + " " + why};
            if (c.type == ColumnType::Text && static_cast<int>(text->size()) > c.maxChars)
                throw Failure{where(t, r, c) + ": the text has " + std::to_string(text->size()) +
                              " characters; the column holds " + std::to_string(c.maxChars)};
            const bool compress = c.compressed && (c.type == ColumnType::Text ||
                                                   text->size() <= kMaxMemoCompressChars);
            auto stored = storedText(*text, compress, why);
            if (!stored) throw Failure{where(t, r, c) + ": the text " + why};
            if (c.type == ColumnType::Memo)
                longValues.push_back({c.varIndex, std::move(*stored)});
            else
                varData[c.varIndex] = std::move(*stored);
            break;
        }
        case ColumnType::Binary:
        case ColumnType::Ole: {
            const auto* b = std::get_if<Bytes>(&v);
            if (!b) throw wrongType();
            if (c.type == ColumnType::Binary && static_cast<int>(b->size()) > c.length)
                throw Failure{where(t, r, c) + ": " + std::to_string(b->size()) +
                              " bytes; the column holds " + std::to_string(c.length)};
            if (c.type == ColumnType::Ole)
                longValues.push_back({c.varIndex, *b});
            else
                varData[c.varIndex] = *b;
            break;
        }
        }
        setBit();
        if (!c.fixed) varNull[c.varIndex] = false;
    }

    for (auto& lv : longValues) {
        if (lv.data.size() > kMaxLongValueBytes)
            throw Failure{"table \"" + t.name + "\", row " + std::to_string(r + 1) +
                          ": a memo or OLE value takes " + std::to_string(lv.data.size()) +
                          " bytes; the most is " + std::to_string(kMaxLongValueBytes)};
        lv.inlined = lv.data.size() <= kMaxInlineLongValue;
    }
    auto rowBytes = [&] {
        std::size_t n = 2 + fixedArea.size() + maskBytes;
        if (t.varCount > 0) n += 2 + 2 * (t.varCount + 1);
        for (const auto& d : varData)
            n += d.size();
        for (const auto& lv : longValues)
            n += 12 + (lv.inlined ? lv.data.size() : 0);
        return n;
    };
    // A row that does not fit sends its largest inline long values out first.
    while (rowBytes() > kMaxRowBytes) {
        LongValue* largest = nullptr;
        for (auto& lv : longValues)
            if (lv.inlined && (!largest || lv.data.size() > largest->data.size())) largest = &lv;
        if (!largest) break;
        largest->inlined = false;
    }
    if (rowBytes() > kMaxRowBytes)
        throw Failure{"table \"" + t.name + "\", row " + std::to_string(r + 1) + " takes " +
                      std::to_string(rowBytes()) + " bytes; a row holds at most " +
                      std::to_string(kMaxRowBytes) + " bytes (Memo columns hold long texts)"};

    for (auto& lv : longValues) {
        std::vector<u8> field(12, 0);
        const auto length = static_cast<std::uint32_t>(lv.data.size());
        if (lv.inlined) {
            put32(field.data(), length | 0x80000000u);
            field.insert(field.end(), lv.data.begin(), lv.data.end());
        } else {
            bool chained = false;
            const std::uint32_t pgRow = storeLongValue(lv.data, lval, chained);
            put32(field.data(), length | (chained ? 0u : 0x40000000u));
            put32(field.data() + 4, pgRow);
        }
        varData[lv.varIndex] = std::move(field);
    }

    std::vector<u8> row;
    row.reserve(rowBytes());
    append16(row, static_cast<std::uint32_t>(t.columns.size()));
    row.insert(row.end(), fixedArea.begin(), fixedArea.end());
    if (t.varCount > 0) {
        std::vector<std::uint32_t> offsets;
        for (const auto& d : varData) {
            offsets.push_back(static_cast<std::uint32_t>(row.size()));
            row.insert(row.end(), d.begin(), d.end());
        }
        append16(row, static_cast<std::uint32_t>(row.size())); // end of the variable data
        for (auto it = offsets.rbegin(); it != offsets.rend(); ++it)
            append16(row, *it);
        append16(row, static_cast<std::uint32_t>(t.varCount));
    }
    row.insert(row.end(), mask.begin(), mask.end());
    return row;
}

void Builder::writeRows(TableDef& t) {
    OpenPage data;
    OpenPage lval;
    for (std::size_t r = 0; r < t.rows->size(); ++r) {
        const std::vector<u8> row = encodeRow(t, r, lval);
        if (!fits(data, row.size())) {
            startDataPage(data, t.tdefPage, false);
            t.dataPages.push_back(data.number);
        }
        putRow(data, row.data(), row.size());
    }
}

// Inline map (type 0) when the pages lie within 512 of the first; else a
// list of map pages (type 1), each covering a fixed stretch of the file.
std::vector<u8> Builder::usageMap(const std::vector<std::uint32_t>& pages,
                                  const std::string& owner) {
    std::vector<u8> map(kMapRowBytes, 0);
    if (pages.empty() || pages.back() - pages.front() < kInlineMapPages) {
        const std::uint32_t start = pages.empty() ? 0 : pages.front();
        put32(&map[1], start);
        for (std::uint32_t p : pages) {
            const std::uint32_t bit = p - start;
            map[5 + bit / 8] |= static_cast<u8>(1u << (bit % 8));
        }
        return map;
    }
    map[0] = 0x01;
    std::map<std::uint32_t, std::uint32_t> mapPages; // stretch -> map page
    for (std::uint32_t p : pages) {
        const std::uint32_t stretch = p / kPagesPerMapPage;
        if (stretch >= kMapPagesPerRow)
            throw Failure{owner + " reaches past page " +
                          std::to_string(kMapPagesPerRow * kPagesPerMapPage) +
                          ", beyond what a usage map can describe"};
        auto [it, added] = mapPages.try_emplace(stretch, 0);
        if (added) {
            it->second = allocatePage();
            u8* mp = page(it->second);
            mp[0] = 0x05;
            mp[1] = 0x01;
            put32(&map[1 + 4 * stretch], it->second);
        }
        const std::uint32_t bit = p % kPagesPerMapPage;
        page(it->second)[4 + bit / 8] |= static_cast<u8>(1u << (bit % 8));
    }
    return map;
}

// Page 1 holds the file's own map; Access marks in it the pages free for
// reuse, which are none but those past the end.
void Builder::writeFileMap() {
    OpenPage p;
    p.number = 1;
    p.open = true;
    u8* pg = page(1);
    pg[0] = 0x01;
    pg[1] = 0x01;
    put32(pg + 4, 1);
    std::vector<u8> map(kMapRowBytes, 0);
    const std::uint32_t total = static_cast<std::uint32_t>(file_.size() / kPageSize);
    for (std::uint32_t bit = total; bit < kInlineMapPages; ++bit)
        map[5 + bit / 8] |= static_cast<u8>(1u << (bit % 8));
    putRow(p, map.data(), map.size());
    std::vector<u8> empty(kMapRowBytes, 0);
    putRow(p, empty.data(), empty.size());
}

void Builder::writeHeader() {
    u8* h = page(0);
    h[0] = 0x00;
    h[1] = 0x01;
    std::memcpy(h + 4, "Standard Jet DB", 16);
    h[0x14] = 0x01; // Jet 4
    static constexpr u8 kFixed[] = {0x00, 0x01, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00,
                                    0x02, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00,
                                    0x04, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00};
    std::memcpy(h + 0x18, kFixed, sizeof kFixed);
    put16(h + 0x3C, 1252); // code page
    put32(h + 0x3E, 0);    // no page encryption
    // An empty password is kept as the mask Jet derives from the creation date.
    u8 mask[4];
    put32(mask, static_cast<std::uint32_t>(static_cast<std::int32_t>(std::floor(created_))));
    for (int i = 0; i < 40; ++i)
        h[0x42 + i] = mask[i % 4];
    put16(h + 0x6E, kGeneralSortOrder);
    putDouble(h + 0x72, created_);
    static constexpr u8 kKey[] = {0xC7, 0xDA, 0x39, 0x6B};
    rc4(kKey, 4, h + 0x18, 128);
}

Value text(const std::string& s) {
    return s;
}
Value optionalText(const std::optional<std::string>& s) {
    if (s) return *s;
    return null;
}

std::vector<u8> Builder::build(const Database& db) {
    // Names: unique among tables and queries, none in the catalog's own space.
    std::set<std::u16string> names;
    auto claim = [&names](const std::string& name, const std::string& what) {
        checkName(name, what);
        const std::u16string key = folded(nameUcs2(name));
        if (key.rfind(u"msys", 0) == 0)
            throw Failure{what + " \"" + name + "\" starts with \"MSys\", kept for system tables"};
        if (!names.insert(key).second)
            throw Failure{"two tables or queries are named \"" + name + "\""};
    };
    for (const Table& t : db.tables)
        claim(t.name, "table");
    for (const Query& q : db.queries)
        claim(q.name, "query");

    std::vector<TableDef> tables = systemTables();
    for (const Table& t : db.tables) {
        tables.push_back(defineTable(t.name, t.columns, false));
        tables.back().rows = &t.rows;
    }
    for (auto& t : tables)
        if (!t.rows) t.rows = &t.ownRows;

    allocatePage(); // 0: header
    allocatePage(); // 1: file map
    for (auto& t : tables) {
        const std::size_t bytes = tableDefinition(t).size();
        t.tdefPageCount =
            bytes <= kPageSize
                ? 1
                : 1 + static_cast<int>((bytes - kPageSize + kPageSize - 9) / (kPageSize - 8));
        t.tdefPage = allocatePage();
        for (int i = 1; i < t.tdefPageCount; ++i)
            allocatePage();
    }

    // Map rows: two per table on shared data pages owned by no table.
    {
        OpenPage maps;
        const std::vector<u8> placeholder(kMapRowBytes, 0);
        for (auto& t : tables) {
            if (!fits(maps, 2 * kMapRowBytes + 2)) startDataPage(maps, 0, false);
            t.usageMapRow = putRow(maps, placeholder.data(), placeholder.size());
            t.freeMapRow = putRow(maps, placeholder.data(), placeholder.size());
        }
    }

    // The catalog.
    const double now = created_;
    auto& objects = tables[0].ownRows;
    auto entry = [&](std::int64_t id, std::int64_t parent, const std::string& name, int type,
                     std::int64_t flags) {
        std::vector<Value> row(17, null);
        row[0] = id;
        row[1] = parent;
        row[2] = text(name);
        row[3] = std::int64_t{type};
        row[4] = now;
        row[5] = now;
        row[7] = flags;
        objects.push_back(std::move(row));
    };
    entry(kTablesContainer, 0x0F000000, "Tables", 3, kSystemFlag);
    entry(kDatabasesContainer, 0x0F000000, "Databases", 3, kSystemFlag);
    entry(0x0F000003, 0x0F000000, "Relationships", 3, kSystemFlag);
    entry(0x10000000, kDatabasesContainer, "MSysDb", 2, kSystemFlag);
    for (std::size_t i = 0; i < 4; ++i)
        entry(tables[i].tdefPage, kTablesContainer, tables[i].name, 1, kSystemFlag);
    // Objects that are no table take ids from 0x80000000 upwards.
    std::int64_t nextId = kSystemFlag;
    for (const char* container :
         {"Forms", "Reports", "Scripts", "Modules", "SysRel", "DataAccessPages"})
        entry(nextId++, 0x0F000000, container, 3, 0);
    for (std::size_t i = 4; i < tables.size(); ++i)
        entry(tables[i].tdefPage, kTablesContainer, tables[i].name, 1, 0);

    auto& queryRows = tables[2].ownRows;
    for (const Query& q : db.queries) {
        const std::int64_t id = nextId++;
        entry(id, kTablesContainer, q.name, 5, q.flags);
        std::map<int, std::uint32_t> counters;
        for (const QueryRow& qr : q.rows) {
            if (qr.attribute < 0 || qr.attribute > 255)
                throw Failure{"query \"" + q.name + "\" has a row with attribute " +
                              std::to_string(qr.attribute) + "; attributes are 0 to 255"};
            if (qr.flag && (*qr.flag < -32768 || *qr.flag > 32767))
                throw Failure{"query \"" + q.name + "\" has a row with flag " +
                              std::to_string(*qr.flag) + ", outside -32768 to 32767"};
            Bytes order;
            if (qr.order) {
                order = *qr.order;
            } else {
                const std::uint32_t n = ++counters[qr.attribute];
                order = {static_cast<u8>(n >> 24), static_cast<u8>(n >> 16),
                         static_cast<u8>(n >> 8), static_cast<u8>(n)};
            }
            std::vector<Value> row(8, null);
            row[0] = id;
            row[1] = std::int64_t{qr.attribute};
            row[2] = order;
            row[3] = optionalText(qr.name1);
            row[4] = optionalText(qr.name2);
            row[5] = optionalText(qr.expression);
            if (qr.flag) row[6] = std::int64_t{*qr.flag};
            queryRows.push_back(std::move(row));
        }
    }

    for (auto& t : tables)
        writeRows(t);
    for (auto& t : tables) {
        const std::string owner = "table \"" + t.name + "\"";
        const std::vector<u8> used = usageMap(t.dataPages, owner);
        std::vector<std::uint32_t> withRoom;
        if (!t.dataPages.empty()) withRoom.push_back(t.dataPages.back());
        const std::vector<u8> free = usageMap(withRoom, owner);
        for (auto [pgRow, map] :
             {std::pair{t.usageMapRow, &used}, std::pair{t.freeMapRow, &free}}) {
            u8* pg = page(pgRow >> 8);
            const std::uint32_t start = pg[kDataHeader + 2 * (pgRow & 0xFF)] |
                                        pg[kDataHeader + 2 * (pgRow & 0xFF) + 1] << 8;
            std::memcpy(pg + start, map->data(), map->size());
        }
        writeTableDefinition(t);
    }
    writeFileMap();
    writeHeader();
    return std::move(file_);
}

double currentAccessDate() {
    using namespace std::chrono;
    const double seconds = duration<double>(system_clock::now().time_since_epoch()).count();
    return 25569.0 + seconds / 86400.0;
}

} // namespace

Encoded encode(const Database& db) {
    Encoded out;
    try {
        Builder builder(db.created.value_or(currentAccessDate()));
        out.bytes = builder.build(db);
    } catch (const Failure& f) {
        out.error = Error{f.message};
    } catch (const std::bad_alloc&) {
        out.error = Error{"not enough memory to build the database"};
    }
    return out;
}

std::optional<Error> writeFile(const Database& db, const std::filesystem::path& path) {
    Encoded encoded = encode(db);
    if (encoded.error) return encoded.error;
    std::filesystem::path temp = path;
    temp += ".partial";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return Error{"cannot create " + temp.string()};
        out.write(reinterpret_cast<const char*>(encoded.bytes.data()),
                  static_cast<std::streamsize>(encoded.bytes.size()));
        out.flush();
        if (!out) {
            out.close();
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            return Error{"cannot write " + temp.string()};
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        return Error{"cannot replace " + path.string() + ": " + ec.message()};
    }
    return std::nullopt;
}

} // namespace zarn::jet
