#include "reader/file/column_values.h"

#include "core/utf8.h"
#include "reader/file/page_bytes.h"
#include "reader/values/date_text.h"
#include "reader/values/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <type_traits>

namespace zarn::reader::jetvalues {

namespace {

double realOfText(const std::string& text) {
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

} // namespace

MdbColumn* columnAt(MdbTableDef* t, unsigned i) {
    return static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i));
}

// The page libmdb read last: its buffer holds MDB_PGSIZE bytes, of which a
// Jet 3 page fills the first 2048 (the rest is left over from another page).
// A damaged row's values may start anywhere up to 73,000 bytes in and have
// a negative length, as libmdb takes them from the row's offset table.
static_assert(std::is_array_v<decltype(MdbHandle::pg_buf)>, "the page buffer has a fixed size");
const unsigned char* pageBytes(const MdbHandle* mdb, long long start, long long length) {
    const std::size_t page = std::min(
        static_cast<std::size_t>(std::max<ssize_t>(mdb->fmt->pg_size, 0)), sizeof mdb->pg_buf);
    const std::optional<std::size_t> at = bytesWithin(page, start, length);
    return at ? mdb->pg_buf + *at : nullptr;
}

// The bytes of a fixed-size value of the current row, or null when the
// value is shorter or does not lie within the page.
const unsigned char* rawValue(MdbHandle* mdb, const MdbColumn* col, int size) {
    if (col->cur_value_len < size) return nullptr;
    return pageBytes(mdb, col->cur_value_start, size);
}

// Jet 4's Decimal: a sign byte, then a 96-bit magnitude in 32-bit words,
// most significant first, each little-endian.
__extension__ using Wide = unsigned __int128;

std::string decimalText(const unsigned char* p, int scale) {
    Wide magnitude = 0;
    for (int word = 3; word >= 0; --word)
        magnitude = (magnitude << 32) | le32(p + 1 + (3 - word) * 4);
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude != 0);
    scale = std::clamp(scale, 0, 28);
    if (static_cast<int>(digits.size()) <= scale)
        digits.insert(0, static_cast<std::size_t>(scale) + 1 - digits.size(), '0');
    if (scale > 0) digits.insert(digits.size() - static_cast<std::size_t>(scale), ".");
    return (p[0] & 0x80 ? "-" : "") + digits;
}

std::string guidText(const unsigned char* p) {
    static const int order[] = {3,  2, 1, 0,  -1, 5,  4,  -1, 7,  6,
                                -1, 8, 9, -1, 10, 11, 12, 13, 14, 15};
    std::string out = "{";
    static const char hex[] = "0123456789ABCDEF";
    for (int i : order) {
        if (i < 0) {
            out.push_back('-');
            continue;
        }
        out.push_back(hex[p[i] >> 4]);
        out.push_back(hex[p[i] & 15]);
    }
    return out + "}";
}

// What a binary value (an OLE object, a Binary field) shows: its size, as
// there is no text to show.
std::string binaryMarker(std::uint64_t bytes) {
    return "<binary data, " + std::to_string(bytes) + (bytes == 1 ? " byte>" : " bytes>");
}

ColumnKind kindOf(int type) {
    switch (type) {
    case MDB_BOOL:
        return ColumnKind::YesNo;
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
    case MDB_COMPLEX:
        return ColumnKind::Integer;
    case MDB_MONEY:
        return ColumnKind::Currency;
    case MDB_FLOAT:
        return ColumnKind::Single;
    case MDB_DOUBLE:
    case MDB_NUMERIC:
        return ColumnKind::Real;
    case MDB_DATETIME:
        return ColumnKind::Date;
    case MDB_TEXT:
    case MDB_MEMO:
    case MDB_REPID:
        return ColumnKind::Text;
    default:
        return ColumnKind::Other;
    }
}

bool isBound(int type) {
    return type == MDB_TEXT || type == MDB_MEMO;
}

int fixedSize(int type) {
    switch (type) {
    case MDB_BYTE:
        return 1;
    case MDB_INT:
        return 2;
    case MDB_LONGINT:
    case MDB_COMPLEX:
    case MDB_FLOAT:
        return 4;
    case MDB_MONEY:
    case MDB_DOUBLE:
    case MDB_DATETIME:
        return 8;
    case MDB_OLE:
        return 12;
    case MDB_REPID:
        return 16;
    case MDB_NUMERIC:
        return 17;
    default:
        return 0;
    }
}

Cell fixedCell(int type, const unsigned char* p, int scale) {
    switch (type) {
    case MDB_BYTE:
        return Cell::ofInteger(p[0]);
    case MDB_INT:
        return Cell::ofInteger(littleEndian(p, 2));
    case MDB_LONGINT:
    case MDB_COMPLEX:
        return Cell::ofInteger(littleEndian(p, 4));
    case MDB_MONEY:
        return Cell::ofReal(realOfText(displayCurrency(littleEndian(p, 8))));
    case MDB_FLOAT: {
        // Kept as the double nearest the Single's short form, so 0.15 stays 0.15.
        const std::string text = displaySingle(leFloat(p));
        return text.empty() ? Cell::null() : Cell::ofReal(realOfText(text));
    }
    case MDB_DOUBLE: {
        const double v = leDouble(p);
        return std::isfinite(v) ? Cell::ofReal(v) : Cell::null();
    }
    case MDB_DATETIME: {
        std::string text = displayDate(leDouble(p));
        return text.empty() ? Cell::null() : Cell::ofText(std::move(text));
    }
    case MDB_NUMERIC:
        return Cell::ofReal(realOfText(decimalText(p, scale)));
    case MDB_REPID:
        return Cell::ofText(guidText(p));
    case MDB_OLE:
        // The field holds where the object lies and, in its first four
        // bytes, its size: shown without reading the object itself.
        return Cell::ofText(
            binaryMarker(static_cast<std::uint64_t>(littleEndian(p, 4)) & 0x3FFFFFFF));
    default:
        return Cell::null();
    }
}

// One value of the current row, read as the typed value it is: libmdb's own
// text of numbers and dates follows the process locale. Texts are written
// into the cell's own string, whose storage is reused row after row.
Cell cellOf(MdbHandle* mdb, const MdbColumn* col, const char* bound, Cell& reuse) {
    const std::size_t page = std::min(
        static_cast<std::size_t>(std::max<ssize_t>(mdb->fmt->pg_size, 0)), sizeof mdb->pg_buf);
    return cellAt(mdb->pg_buf, page, col, col->cur_value_start, col->cur_value_len, bound, reuse);
}

Cell cellAt(const unsigned char* pageBuffer, std::size_t pageSize, const MdbColumn* col,
            long long start, long long length, const char* bound, Cell& reuse) {
    switch (col->col_type) {
    case MDB_BOOL:
        // The value lives in the null mask: a set bit (no "null") is Yes.
        return Cell::ofInteger(length == 0 ? -1 : 0);
    case MDB_TEXT:
    case MDB_MEMO: {
        if (length == 0) return Cell::null();
        Cell c = Cell::ofText(std::move(reuse.text));
        c.text.assign(bound ? bound : "");
        return c;
    }
    case MDB_BINARY:
        if (length > 0) return Cell::ofText(binaryMarker(static_cast<std::uint64_t>(length)));
        return Cell::null();
    default:
        break;
    }
    // A fixed-size value: null when it is shorter or does not lie within
    // the page.
    const int size = fixedSize(col->col_type);
    if (size <= 0 || length < size) return Cell::null();
    const std::optional<std::size_t> at = bytesWithin(pageSize, start, size);
    return at ? fixedCell(col->col_type, pageBuffer + *at, col->col_scale) : Cell::null();
}

// A Jet 4 text as UTF-8: UCS-2 little-endian, or after the marker FF FE the
// "compressed" form, where a zero byte switches between one byte and two
// bytes per character. Like libmdb's C strings, the text ends at a U+0000.
void jet4Text(const unsigned char* p, std::size_t n, std::string& out) {
    out.clear();
    appendJet4Text(p, n, out);
}

void appendJet4Text(const unsigned char* p, std::size_t n, std::string& out) {
    const bool marked = n >= 2 && p[0] == 0xFF && p[1] == 0xFE;
    bool compressed = marked;
    std::size_t i = marked ? 2 : 0;
    char16_t high = 0; // a high surrogate waiting for its partner
    auto unit = [&](char16_t u) {
        const bool isHigh = u >= 0xD800 && u < 0xDC00, isLow = u >= 0xDC00 && u < 0xE000;
        if (isLow && high) {
            appendUtf8(out, 0x10000 + ((char32_t(high) - 0xD800) << 10) + (u - 0xDC00));
            high = 0;
            return;
        }
        if (high) appendUtf8(out, 0xFFFD);
        high = isHigh ? u : 0;
        if (!isHigh) appendUtf8(out, isLow ? 0xFFFD : u);
    };
    while (i < n) {
        if (marked && p[i] == 0) {
            compressed = !compressed;
            ++i;
        } else if (compressed) {
            if (p[i] < 0x80 && !high) {
                // Most names are plain ASCII: a run of it goes over at once,
                // up to the zero byte that switches form.
                std::size_t end = i + 1;
                while (end < n && p[end] != 0 && p[end] < 0x80)
                    ++end;
                out.append(reinterpret_cast<const char*>(p + i), end - i);
                i = end;
            } else {
                unit(p[i++]);
            }
        } else if (i + 1 < n) {
            const auto u = static_cast<char16_t>(le16(p + i));
            i += 2;
            if (u == 0) break;
            unit(u);
        } else {
            break;
        }
    }
    if (high) appendUtf8(out, 0xFFFD);
}

} // namespace zarn::reader::jetvalues
