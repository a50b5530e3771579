#include "reader/file/table_scan.h"

#include "reader/file/column_values.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace zarn::reader {
namespace {

using namespace jetvalues;

constexpr std::size_t kPage = 4096;
constexpr unsigned kOffsetMask = 0x1FFF, kLookupFlag = 0x8000, kDeletedFlag = 0x4000;

unsigned u16(const unsigned char* p, std::size_t at) {
    return static_cast<unsigned>(p[at] | (p[at + 1] << 8));
}
std::uint32_t u32(const unsigned char* p, std::size_t at) {
    return static_cast<std::uint32_t>(u16(p, at)) |
           (static_cast<std::uint32_t>(u16(p, at + 2)) << 16);
}

// A text stored compressed (after its FF FE mark) in printable ASCII
// without a backslash, as most names and short texts are: its bytes are its
// UTF-8 text, and the output needs no escape in it.
bool plainCompressed(const unsigned char* p, std::size_t n) {
    if (n < 3 || p[0] != 0xFF || p[1] != 0xFE) return false;
    bool plain = true;
    for (std::size_t i = 2; i < n; ++i)
        plain &= p[i] >= 0x20 && p[i] < 0x7F && p[i] != '\\';
    return plain;
}

// Where one field of a row lies, as libmdb's row cracking finds it.
struct Field {
    bool null = true;
    std::size_t start = 0, size = 0; // within the page
};

class RowReader {
public:
    RowReader(MdbTableDef* t, const FileImage& image) : t_(t), image_(image), fields_(t->num_cols) {
        for (unsigned i = 0; i < t->num_cols; ++i)
            columns_.push_back(columnAt(t, i));
    }

    // Cracks the row from start to end (exclusive) of the page into fields_:
    // false when anything in it is out of place.
    bool crack(const unsigned char* page, std::size_t start, std::size_t end) {
        const std::size_t size = end - start;
        if (size < 3) return false;
        const std::size_t last = end - 1; // the row's last byte
        const unsigned rowColumns = u16(page, start);
        const std::size_t maskSize = (rowColumns + 7) / 8;
        if (start + 2 + maskSize >= last) return false;
        const unsigned char* nullMask = page + last - maskSize + 1;
        unsigned varColumns = 0;
        if (t_->num_var_cols > 0) {
            // The count, then the offsets of the variable fields, from the
            // end backwards, all within the row.
            if (last < maskSize + 1 || last - maskSize - 1 < start + 2) return false;
            varColumns = u16(page, last - maskSize - 1);
            const std::size_t needed = maskSize + 3 + std::size_t{varColumns} * 2 + 2;
            if (needed > size) return false;
            varOffsets_.resize(varColumns + 1);
            for (unsigned k = 0; k <= varColumns; ++k)
                varOffsets_[k] = u16(page, last - maskSize - 3 - k * 2);
        }
        if (varColumns > rowColumns) return false;
        const unsigned fixedColumns = rowColumns - varColumns;
        unsigned fixedFound = 0;
        for (unsigned i = 0; i < t_->num_cols; ++i) {
            const MdbColumn* c = columns_[i];
            Field& f = fields_[i];
            const unsigned number = static_cast<unsigned>(c->col_num);
            if (number / 8 >= maskSize) return false; // a field the row does not have yet
            f.null = !(nullMask[number / 8] & (1u << (number % 8)));
            if (c->is_fixed && fixedFound < fixedColumns) {
                f.start = start + static_cast<std::size_t>(c->fixed_offset) + 2;
                f.size = static_cast<std::size_t>(c->col_size);
                ++fixedFound;
            } else if (!c->is_fixed && static_cast<unsigned>(c->var_col_num) < varColumns) {
                const unsigned from = varOffsets_[c->var_col_num],
                               to = varOffsets_[c->var_col_num + 1];
                if (to < from) return false;
                f.start = start + from;
                f.size = to - from;
            } else {
                f = {true, 0, 0};
            }
            if (f.start + f.size > end) return false;
        }
        return true;
    }

    // The cracked row's fields, as the reader's libmdb loop makes them,
    // added to rows.
    bool add(const unsigned char* page, StoredRows& rows) {
        for (unsigned i = 0; i < t_->num_cols; ++i) {
            const MdbColumn* c = columns_[i];
            const Field& f = fields_[i];
            if (c->col_type == MDB_TEXT || c->col_type == MDB_MEMO) {
                // Access keeps an empty text apart from no value.
                if (f.null) {
                    rows.endField(false);
                } else if (f.size == 0) {
                    rows.endField(true);
                } else if (c->col_type == MDB_TEXT && plainCompressed(page + f.start, f.size)) {
                    rows.text().append(reinterpret_cast<const char*>(page + f.start + 2),
                                       f.size - 2);
                    rows.endPlainField(true);
                } else if (c->col_type == MDB_TEXT) {
                    appendJet4Text(page + f.start, f.size, rows.text());
                    rows.endField(true);
                } else if (memoBytes(image_, page + f.start, f.size, raw_)) {
                    appendJet4Text(reinterpret_cast<const unsigned char*>(raw_.data()), raw_.size(),
                                   rows.text());
                    rows.endField(true);
                } else {
                    rows.endField(false);
                }
                continue;
            }
            // What libmdb leaves in the column: a Yes/No field's null bit, or
            // where its value lies (nothing for none, or an empty one).
            long long start = 0, length = 0;
            if (c->col_type == MDB_BOOL) {
                length = f.null ? 1 : 0;
            } else if (!f.null && f.size > 0) {
                start = static_cast<long long>(f.start);
                length = static_cast<long long>(f.size);
            }
            cell_ = cellAt(page, kPage, c, start, length, nullptr, cell_);
            rows.addCell(i, cell_);
        }
        return rows.endRow();
    }

private:
    MdbTableDef* t_;
    const FileImage& image_;
    std::vector<const MdbColumn*> columns_;
    std::vector<Field> fields_;
    std::vector<unsigned> varOffsets_;
    std::string raw_;
    Cell cell_; // a value of any other kind, its text's storage reused
};

// The next page of the table after `after` in its map of pages, as libmdb's
// mdb_map_find_next finds it: 0 when there is none, -1 when the map cannot
// be read. A map is a bitmap of pages from a first one (type 0), or a list
// of pages each a bitmap of a stretch of the file (type 1).
std::int64_t nextPage(const unsigned char* map, std::size_t size, std::uint32_t after,
                      const FileImage& image) {
    if (size == 0) return -1;
    if (map[0] == 0) {
        if (size < 5) return 0;
        const std::uint32_t first = u32(map, 1);
        const std::size_t bits = (size - 5) * 8;
        for (std::size_t i = after >= first ? std::size_t{after} - first + 1 : 0; i < bits; ++i)
            if (map[5 + i / 8] & (1u << (i % 8))) return std::int64_t{first} + std::int64_t(i);
        return 0;
    }
    if (map[0] != 1) return -1;
    const std::size_t bits = (kPage - 4) * 8, maps = (size - 1) / 4;
    std::size_t offset = (std::size_t{after} + 1) % bits;
    for (std::size_t k = (std::size_t{after} + 1) / bits; k < maps; ++k, offset = 0) {
        const std::uint32_t number = u32(map, k * 4 + 1);
        if (number == 0) continue;
        const unsigned char* bitmap = image.page(number);
        if (!bitmap) return -1;
        for (std::size_t i = offset; i < bits; ++i)
            if (bitmap[4 + i / 8] & (1u << (i % 8))) return std::int64_t(k * bits + i);
    }
    return 0;
}

} // namespace

bool scanTableRows(MdbHandle* mdb, MdbTableDef* t, const FileImage& image, StoredRows& rows,
                   std::size_t& rowsRead) {
    rowsRead = 0;
    // Jet 3 pages and texts differ; an encrypted file's pages need decoding.
    if (mdb->f->jet_version == MDB_VER_JET3 || mdb->fmt->pg_size != kPage || mdb->f->db_key != 0 ||
        !image.ok() || t->num_cols == 0 || !t->usage_map)
        return false;
    const std::size_t rowCountAt = static_cast<std::size_t>(mdb->fmt->row_count_offset);
    RowReader reader(t, image);
    // Room for the rows the table says it has (within reason: the count
    // of a damaged file may be anything), texts of some 64 bytes each.
    const std::size_t expected = std::min<std::size_t>(t->num_rows, 1u << 20);
    rows.reserve(expected, expected * 64);
    std::uint32_t current = 0;
    for (;;) {
        // The table's pages as libmdb finds them, from its map of them.
        const std::int64_t next = nextPage(t->usage_map, t->map_sz, current, image);
        if (next < 0 || next > UINT32_MAX) return false;
        if (next == 0 || next == current) break;
        current = static_cast<std::uint32_t>(next);
        const unsigned char* page = image.page(current);
        if (!page || page[0] != 0x01 || u32(page, 4) != t->entry->table_pg) return false;
        const unsigned count = u16(page, rowCountAt);
        if (count > 1000 || rowCountAt + 2 + count * 2 > kPage) return false;
        for (unsigned r = 0; r < count; ++r) {
            const unsigned at = u16(page, rowCountAt + 2 + r * 2);
            const std::size_t start = at & kOffsetMask;
            const std::size_t end = r == 0 ? kPage : u16(page, rowCountAt + r * 2) & kOffsetMask;
            // A row lies between the page's table of rows and its end.
            if (start < rowCountAt + 2 + count * 2 || start > end || end > kPage) return false;
            if (at & kDeletedFlag) continue; // a deleted row, which libmdb passes over
            if ((at & kLookupFlag) || start == end) return false;
            if (!reader.crack(page, start, end) || !reader.add(page, rows)) return false;
            ++rowsRead;
        }
    }
    return true;
}

} // namespace zarn::reader
