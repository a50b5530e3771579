// Row encoding: a table's row as Jet 4 stores it, with its long values
// (memos and OLE data) inline or on long-value pages.
#include "jet/builder.h"

#include "jet/text.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zarn::jet::detail {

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
        case ColumnType::Single:
        case ColumnType::Currency:
        case ColumnType::DateTime: {
            double d;
            if (const auto* x = std::get_if<double>(&v))
                d = *x;
            else if (const auto* n = std::get_if<std::int64_t>(&v);
                     n && c.type != ColumnType::DateTime)
                d = static_cast<double>(*n);
            else
                throw wrongType();
            if (!std::isfinite(d))
                throw Failure{where(t, r, c) + ": only finite numbers can be stored"};
            if (c.type == ColumnType::Single) {
                if (std::fabs(d) > 3.4028234663852886e38)
                    throw Failure{where(t, r, c) + ": outside the Single range"};
                const float f = static_cast<float>(d);
                std::uint32_t bits = 0;
                std::memcpy(&bits, &f, sizeof bits);
                put32(at, bits);
            } else if (c.type == ColumnType::Currency) {
                const double scaled = std::nearbyint(d * 10000.0);
                if (!(std::fabs(scaled) < 9.2233720368547758e18))
                    throw Failure{where(t, r, c) + ": outside the Currency range"};
                const auto units = static_cast<std::int64_t>(scaled);
                put32(at, static_cast<std::uint32_t>(units));
                put32(at + 4, static_cast<std::uint32_t>(static_cast<std::uint64_t>(units) >> 32));
            } else {
                putDouble(at, d);
            }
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

} // namespace zarn::jet::detail
