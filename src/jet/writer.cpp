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
#include "files/file_replace.h"
#include "jet/builder.h"
#include "jet/table_layout.h"
#include "jet/text.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

namespace zarn::jet::detail {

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
    put32(&d[16], storedRowCount(t));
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

void Builder::writeRows(TableDef& t) {
    OpenPage data;
    OpenPage lval;
    auto place = [&](const std::vector<u8>& row) {
        if (!fits(data, row.size())) {
            startDataPage(data, t.tdefPage, false);
            t.dataPages.push_back(data.number);
        }
        return putRow(data, row.data(), row.size());
    };
    const std::vector<std::size_t> none;
    const auto& movedRows = t.edits ? t.edits->moved : none;
    const auto& deletedRows = t.edits ? t.edits->deleted : none;
    auto listed = [](const std::vector<std::size_t>& rows, std::size_t r) {
        return std::find(rows.begin(), rows.end(), r) != rows.end();
    };
    // A moved row's old slot and its bytes, placed after all others.
    std::vector<std::pair<std::uint32_t, std::vector<u8>>> moved;
    for (std::size_t r = 0; r < t.rows->size(); ++r) {
        std::vector<u8> row = encodeRow(t, r, lval);
        if (listed(movedRows, r)) {
            moved.emplace_back(place(std::vector<u8>(4, 0)), std::move(row));
            markRow(moved.back().first, kMovedAway);
            continue;
        }
        const std::uint32_t at = place(row);
        if (listed(deletedRows, r)) markRow(at, kDeletedRow);
    }
    if (!moved.empty()) {
        startDataPage(data, t.tdefPage, false);
        t.dataPages.push_back(data.number);
    }
    for (const auto& [slot, row] : moved) {
        const std::uint32_t at = place(row);
        markRow(at, kMovedHere);
        put32(page(slot >> 8) + rowStart(slot), at);
    }
}

std::size_t Builder::rowStart(std::uint32_t at) {
    const u8* p = page(at >> 8) + kDataHeader + 2 * (at & 0xFF);
    return static_cast<std::size_t>(p[0] | (p[1] << 8)) & 0x1FFF;
}

void Builder::markRow(std::uint32_t at, std::uint32_t flags) {
    u8* p = page(at >> 8) + kDataHeader + 2 * (at & 0xFF);
    put16(p, static_cast<std::uint32_t>(rowStart(at)) | flags);
}

std::uint32_t Builder::storedRowCount(const TableDef& t) {
    if (!t.edits) return static_cast<std::uint32_t>(t.rows->size());
    if (t.edits->storedRowCount) return *t.edits->storedRowCount;
    return static_cast<std::uint32_t>(t.rows->size() - t.edits->deleted.size());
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

namespace {

// Names: unique among tables and queries, none in the catalog's own space.
void checkObjectNames(const Database& db) {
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
}

// The system tables, then the user tables with their rows.
std::vector<TableDef> allTables(const Database& db) {
    std::vector<TableDef> tables = systemTables();
    for (const Table& t : db.tables) {
        tables.push_back(defineTable(t.name, t.columns, false));
        tables.back().rows = &t.rows;
        const bool edited =
            t.edits.storedRowCount || !t.edits.deleted.empty() || !t.edits.moved.empty();
        if (edited) tables.back().edits = &t.edits;
    }
    for (auto& t : tables)
        if (!t.rows) t.rows = &t.ownRows;
    return tables;
}

} // namespace

// Pages 0 and 1, then each table's definition pages.
void Builder::allocateDefinitionPages(std::vector<TableDef>& tables) {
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
}

// Map rows: two per table on shared data pages owned by no table, filled in
// once the table's data pages are known.
void Builder::reserveMapRows(std::vector<TableDef>& tables) {
    OpenPage maps;
    const std::vector<u8> placeholder(kMapRowBytes, 0);
    for (auto& t : tables) {
        if (!fits(maps, 2 * kMapRowBytes + 2)) startDataPage(maps, 0, false);
        t.usageMapRow = putRow(maps, placeholder.data(), placeholder.size());
        t.freeMapRow = putRow(maps, placeholder.data(), placeholder.size());
    }
}

// The table's map of the pages it uses, and of those with room (its last).
void Builder::writeUsageMaps(const TableDef& t) {
    const std::string owner = "table \"" + t.name + "\"";
    const std::vector<u8> used = usageMap(t.dataPages, owner);
    std::vector<std::uint32_t> withRoom;
    if (!t.dataPages.empty()) withRoom.push_back(t.dataPages.back());
    const std::vector<u8> free = usageMap(withRoom, owner);
    for (auto [pgRow, map] : {std::pair{t.usageMapRow, &used}, std::pair{t.freeMapRow, &free}})
        std::memcpy(page(pgRow >> 8) + rowStart(pgRow), map->data(), map->size());
}

std::vector<u8> Builder::build(const Database& db) {
    checkObjectNames(db);
    std::vector<TableDef> tables = allTables(db);
    allocateDefinitionPages(tables);
    reserveMapRows(tables);
    fillSystemRows(tables, db.queries, created_);
    for (auto& t : tables)
        writeRows(t);
    for (auto& t : tables) {
        writeUsageMaps(t);
        writeTableDefinition(t);
    }
    writeFileMap();
    writeHeader();
    return std::move(file_);
}

namespace {

double currentAccessDate() {
    using namespace std::chrono;
    const double seconds = duration<double>(system_clock::now().time_since_epoch()).count();
    return 25569.0 + seconds / 86400.0;
}

} // namespace

} // namespace zarn::jet::detail

namespace zarn::jet {

using namespace detail;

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
    const std::string_view bytes(reinterpret_cast<const char*>(encoded.bytes.data()),
                                 encoded.bytes.size());
    if (auto failed = files::replaceFile(path, bytes))
        return Error{"cannot write " + path.string() + ": " + failed->reason};
    return std::nullopt;
}

} // namespace zarn::jet
