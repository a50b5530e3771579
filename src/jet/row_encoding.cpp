// Row encoding: a table's row as Jet 4 stores it, with its long values
// (memos and OLE data) inline or on long-value pages.
#include "jet/builder.h"

#include "jet/text.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zarn::jet::detail {

namespace {

// Where a value goes wrong: its table, row and column.
struct Cell {
    const TableDef& table;
    std::size_t row;
    const ColumnDef& column;

    std::string where() const { return layout::where(table, row, column); }
    Failure wrongType() const {
        const std::string type = typeName(column.type);
        const bool vowel = type.find_first_of("AEIOU") == 0; // an Integer, an OLE
        return Failure{where() + (vowel ? ": an " : ": a ") + type +
                       " column cannot take this kind of value"};
    }
};

std::string rowName(const TableDef& t, std::size_t r) {
    return "table \"" + t.name + "\", row " + std::to_string(r + 1);
}

std::int64_t checkedInteger(const Cell& cell, const Value& v, std::int64_t lo, std::int64_t hi) {
    const auto* n = std::get_if<std::int64_t>(&v);
    if (!n) throw cell.wrongType();
    if (*n < lo || *n > hi)
        throw Failure{cell.where() + ": " + std::to_string(*n) + " is outside the " +
                      typeName(cell.column.type) + " range " + std::to_string(lo) + " to " +
                      std::to_string(hi)};
    return *n;
}

// Double, Single, Currency and Date/Time; whole numbers pass for all but dates.
double checkedNumber(const Cell& cell, const Value& v) {
    double d;
    if (const auto* x = std::get_if<double>(&v))
        d = *x;
    else if (const auto* n = std::get_if<std::int64_t>(&v);
             n && cell.column.type != ColumnType::DateTime)
        d = static_cast<double>(*n);
    else
        throw cell.wrongType();
    if (!std::isfinite(d)) throw Failure{cell.where() + ": only finite numbers can be stored"};
    return d;
}

void storeSingle(const Cell& cell, double d, u8* at) {
    if (std::fabs(d) > 3.4028234663852886e38)
        throw Failure{cell.where() + ": outside the Single range"};
    const float f = static_cast<float>(d);
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    put32(at, bits);
}

void storeCurrency(const Cell& cell, double d, u8* at) {
    const double scaled = std::nearbyint(d * 10000.0);
    if (!(std::fabs(scaled) < 9.2233720368547758e18))
        throw Failure{cell.where() + ": outside the Currency range"};
    const auto units = static_cast<std::int64_t>(scaled);
    put32(at, static_cast<std::uint32_t>(units));
    put32(at + 4, static_cast<std::uint32_t>(static_cast<std::uint64_t>(units) >> 32));
}

// A number column's value into its place in the fixed area.
void storeFixed(const Cell& cell, const Value& v, u8* at) {
    switch (cell.column.type) {
    case ColumnType::Byte:
        *at = static_cast<u8>(checkedInteger(cell, v, 0, 255));
        return;
    case ColumnType::Integer:
        put16(at, static_cast<std::uint32_t>(checkedInteger(cell, v, -32768, 32767)));
        return;
    case ColumnType::Long:
        put32(at, static_cast<std::uint32_t>(checkedInteger(cell, v, -2147483648LL, 2147483647LL)));
        return;
    case ColumnType::Single:
        storeSingle(cell, checkedNumber(cell, v), at);
        return;
    case ColumnType::Currency:
        storeCurrency(cell, checkedNumber(cell, v), at);
        return;
    default: // Double and Date/Time
        putDouble(at, checkedNumber(cell, v));
        return;
    }
}

// A Text or Memo value as stored: UCS-2, compressed where the column says so.
std::vector<u8> storedColumnText(const Cell& cell, const Value& v) {
    const ColumnDef& c = cell.column;
    const auto* s = std::get_if<std::string>(&v);
    if (!s) throw cell.wrongType();
    std::string why;
    auto text = toUcs2(*s, why);
    if (!text) throw Failure{cell.where() + " " + why};
    if (c.type == ColumnType::Text && static_cast<int>(text->size()) > c.maxChars)
        throw Failure{cell.where() + ": the text has " + std::to_string(text->size()) +
                      " characters; the column holds " + std::to_string(c.maxChars)};
    const bool compress =
        c.compressed && (c.type == ColumnType::Text || text->size() <= kMaxMemoCompressChars);
    auto stored = storedText(*text, compress, why);
    if (!stored) throw Failure{cell.where() + ": the text " + why};
    return std::move(*stored);
}

// A Binary or OLE value, checked against the column's length.
const Bytes& checkedBytes(const Cell& cell, const Value& v) {
    const auto* b = std::get_if<Bytes>(&v);
    if (!b) throw cell.wrongType();
    if (cell.column.type == ColumnType::Binary && static_cast<int>(b->size()) > cell.column.length)
        throw Failure{cell.where() + ": " + std::to_string(b->size()) +
                      " bytes; the column holds " + std::to_string(cell.column.length)};
    return *b;
}

// A variable-length value: its bytes in the variable area, or for memos and
// OLE data a long value still to be placed.
void storeVariable(const Cell& cell, const Value& v, RowParts& parts) {
    const ColumnDef& c = cell.column;
    const bool text = c.type == ColumnType::Text || c.type == ColumnType::Memo;
    std::vector<u8> bytes = text ? storedColumnText(cell, v) : checkedBytes(cell, v);
    if (c.type == ColumnType::Memo || c.type == ColumnType::Ole)
        parts.longValues.push_back({c.varIndex, std::move(bytes)});
    else
        parts.varData[c.varIndex] = std::move(bytes);
}

// Column i's value checked and stored; its bit in the null mask set unless
// it is NULL (or a Yes/No column's No, which the bit itself holds).
void storeValue(const TableDef& t, std::size_t r, std::size_t i, const Value& v, RowParts& parts) {
    const Cell cell{t, r, t.columns[i]};
    const ColumnDef& c = cell.column;
    const bool isNull = std::holds_alternative<Null>(v);
    bool present = !isNull;
    if (c.type == ColumnType::Boolean) {
        if (isNull) throw Failure{cell.where() + " is Yes/No, which cannot hold NULL"};
        const auto* b = std::get_if<bool>(&v);
        if (!b) throw cell.wrongType();
        present = *b;
    } else if (!isNull && c.fixed) {
        storeFixed(cell, v, parts.fixedArea.data() + c.fixedOffset);
    } else if (!isNull) {
        storeVariable(cell, v, parts);
    }
    if (present) parts.mask[i / 8] |= static_cast<u8>(1u << (i % 8));
}

// Every value of row r checked and stored in its part of the row.
RowParts checkedParts(const TableDef& t, std::size_t r) {
    const std::vector<Value>& values = (*t.rows)[r];
    if (values.size() != t.columns.size())
        throw Failure{rowName(t, r) + " has " + std::to_string(values.size()) + " values for " +
                      std::to_string(t.columns.size()) + " columns"};
    RowParts parts;
    parts.mask.assign((t.columns.size() + 7) / 8, 0);
    parts.fixedArea.assign(static_cast<std::size_t>(t.fixedBytes), 0);
    parts.varData.resize(static_cast<std::size_t>(t.varCount));
    for (std::size_t i = 0; i < t.columns.size(); ++i)
        storeValue(t, r, i, values[i], parts);
    return parts;
}

// The row's size once its long values are placed: 12 bytes each, with the
// data itself for those kept inline.
std::size_t rowBytes(const TableDef& t, const RowParts& parts) {
    std::size_t n = 2 + parts.fixedArea.size() + parts.mask.size();
    if (t.varCount > 0) n += 2 + 2 * (t.varCount + 1);
    for (const auto& d : parts.varData)
        n += d.size();
    for (const auto& lv : parts.longValues)
        n += 12 + (lv.inlined ? lv.data.size() : 0);
    return n;
}

// Which long values stay in the row: all that fit in 64 bytes, until the row
// is too long; then the largest inline ones go out first.
void chooseInlineValues(const TableDef& t, std::size_t r, RowParts& parts) {
    for (auto& lv : parts.longValues) {
        if (lv.data.size() > kMaxLongValueBytes)
            throw Failure{rowName(t, r) + ": a memo or OLE value takes " +
                          std::to_string(lv.data.size()) + " bytes; the most is " +
                          std::to_string(kMaxLongValueBytes)};
        lv.inlined = lv.data.size() <= kMaxInlineLongValue;
    }
    while (rowBytes(t, parts) > kMaxRowBytes) {
        LongValue* largest = nullptr;
        for (auto& lv : parts.longValues)
            if (lv.inlined && (!largest || lv.data.size() > largest->data.size())) largest = &lv;
        if (!largest) break;
        largest->inlined = false;
    }
    if (rowBytes(t, parts) > kMaxRowBytes)
        throw Failure{rowName(t, r) + " takes " + std::to_string(rowBytes(t, parts)) +
                      " bytes; a row holds at most " + std::to_string(kMaxRowBytes) +
                      " bytes (Memo columns hold long texts)"};
}

// Fixed area, variable data, its offsets last to first, then the null mask.
std::vector<u8> assembledRow(const TableDef& t, const RowParts& parts, std::size_t bytes) {
    std::vector<u8> row;
    row.reserve(bytes);
    append16(row, static_cast<std::uint32_t>(t.columns.size()));
    row.insert(row.end(), parts.fixedArea.begin(), parts.fixedArea.end());
    if (t.varCount > 0) {
        std::vector<std::uint32_t> offsets;
        for (const auto& d : parts.varData) {
            offsets.push_back(static_cast<std::uint32_t>(row.size()));
            row.insert(row.end(), d.begin(), d.end());
        }
        append16(row, static_cast<std::uint32_t>(row.size())); // end of the variable data
        for (auto it = offsets.rbegin(); it != offsets.rend(); ++it)
            append16(row, *it);
        append16(row, static_cast<std::uint32_t>(t.varCount));
    }
    row.insert(row.end(), parts.mask.begin(), parts.mask.end());
    return row;
}

} // namespace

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

// Each long value's 12-byte field in the variable area: its length and
// either the data after it or where on the long-value pages it went.
void Builder::placeLongValues(RowParts& parts, OpenPage& lval) {
    for (auto& lv : parts.longValues) {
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
        parts.varData[lv.varIndex] = std::move(field);
    }
}

std::vector<u8> Builder::encodeRow(const TableDef& t, std::size_t r, OpenPage& lval) {
    RowParts parts = checkedParts(t, r);
    chooseInlineValues(t, r, parts);
    const std::size_t bytes = rowBytes(t, parts);
    placeLongValues(parts, lval);
    return assembledRow(t, parts, bytes);
}

} // namespace zarn::jet::detail
