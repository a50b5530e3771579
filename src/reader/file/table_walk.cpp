#include "reader/file/table_walk.h"

#include "reader/file/column_values.h"

#include <algorithm>

namespace zarn::reader {
namespace {

// The next page of the table after `after` in its map of pages, as libmdb's
// mdb_map_find_next finds it: 0 when there is none, -1 when the map cannot
// be read. A map is a bitmap of pages from a first one (type 0), or a list
// of pages each a bitmap of a stretch of the file (type 1).
std::int64_t nextPage(const unsigned char* map, std::size_t size, std::uint32_t after,
                      const FileImage& image, std::size_t pageSize) {
    if (size == 0) return -1;
    if (map[0] == 0) {
        if (size < 5) return 0;
        const std::uint32_t first = le32(map + 1);
        const std::size_t bits = (size - 5) * 8;
        for (std::size_t i = after >= first ? std::size_t{after} - first + 1 : 0; i < bits; ++i)
            if (map[5 + i / 8] & (1u << (i % 8))) return std::int64_t{first} + std::int64_t(i);
        return 0;
    }
    if (map[0] != 1) return -1;
    const std::size_t bits = (pageSize - 4) * 8, maps = (size - 1) / 4;
    std::size_t offset = (std::size_t{after} + 1) % bits;
    for (std::size_t k = (std::size_t{after} + 1) / bits; k < maps; ++k, offset = 0) {
        const std::uint32_t number = le32(map + k * 4 + 1);
        if (number == 0) continue;
        const unsigned char* bitmap = image.page(number, pageSize);
        if (!bitmap) return -1;
        for (std::size_t i = offset; i < bits; ++i)
            if (bitmap[4 + i / 8] & (1u << (i % 8))) return std::int64_t(k * bits + i);
    }
    return 0;
}

// The walk of one table: its format, and the moved rows it meets.
class Walk {
public:
    Walk(MdbHandle* mdb, MdbTableDef* t, const FileImage& image)
        : t_(t), image_(image), layout_{static_cast<std::size_t>(mdb->fmt->pg_size),
                                        static_cast<std::size_t>(mdb->fmt->row_count_offset)} {}

    WalkResult run(const std::function<void(const RowPlace&)>& visit) {
        if (!t_->usage_map) return mapFailed();
        std::uint32_t current = 0;
        for (;;) {
            const std::int64_t next =
                nextPage(t_->usage_map, t_->map_sz, current, image_, layout_.pageSize);
            if (next < 0 || next > UINT32_MAX) return mapFailed();
            if (next == 0 || next == current) break;
            current = static_cast<std::uint32_t>(next);
            walkPage(current, visit);
        }
        // Every moved row's new place must have been met on the way.
        std::sort(movedTo_.begin(), movedTo_.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        std::sort(metHere_.begin(), metHere_.end());
        for (const auto& [place, from] : movedTo_)
            if (!std::binary_search(metHere_.begin(), metHere_.end(), place)) {
                fail(rowName(from, t_) + " was moved to a page outside the table's map");
                break;
            }
        return result_;
    }

private:
    MdbTableDef* t_;
    const FileImage& image_;
    PageLayout layout_;
    WalkResult result_;
    std::vector<std::pair<std::uint32_t, RowPlace>> movedTo_; // new place (page << 8 | row)
    std::vector<std::uint32_t> metHere_;

    WalkResult mapFailed() {
        result_.mapRead = false;
        fail(std::string("the usage map of ") + t_->name + " cannot be read");
        return result_;
    }
    void fail(std::string why) {
        if (result_.failure.empty()) result_.failure = std::move(why);
    }

    // The page if it is a data page of this table, else null.
    const unsigned char* dataPage(std::uint32_t number) const {
        const unsigned char* page = image_.page(number, layout_.pageSize);
        if (!page || page[0] != 0x01 || le32(page + 4) != t_->entry->table_pg) return nullptr;
        return page;
    }

    void walkPage(std::uint32_t number, const std::function<void(const RowPlace&)>& visit) {
        const unsigned char* page = dataPage(number);
        if (!page)
            return fail("page " + std::to_string(number) + " is not a data page of " + t_->name);
        const PageRows rows(page, layout_);
        if (!rows.fits())
            return fail("the rows of page " + std::to_string(number) + " of " + t_->name +
                        " run past it");
        for (unsigned r = 0; r < rows.count(); ++r) {
            RowPlace place{page, number, r, 0, 0};
            const bool inside = rows.place(r, place.start, place.end);
            const unsigned flags = rows.entry(r) & kDeletedFlags;
            if (flags == kDeletedFlags) continue;
            if (!inside) {
                fail(rowName(place, t_) + " runs past its page");
                continue;
            }
            if (flags == kMovedAwayFlag) {
                checkMove(place);
                continue;
            }
            if (flags == kMovedHereFlag) metHere_.push_back(number << 8 | r);
            ++result_.liveRows;
            visit(place);
        }
    }

    // A moved row's first 4 bytes name its new place: a row flagged as such
    // on a data page of this table.
    void checkMove(const RowPlace& from) {
        const std::uint32_t to = from.end - from.start >= 4 ? le32(from.page + from.start) : 0;
        const unsigned char* page = to > 0xFF ? dataPage(to >> 8) : nullptr;
        bool found = false;
        if (page) {
            const PageRows rows(page, layout_);
            std::size_t start = 0, end = 0;
            found = rows.place(to & 0xFF, start, end) &&
                    (rows.entry(to & 0xFF) & kDeletedFlags) == kMovedHereFlag;
        }
        if (!found) return fail(rowName(from, t_) + " was moved to where no moved row lies");
        movedTo_.emplace_back(to, from);
    }
};

} // namespace

bool walkable(MdbHandle* mdb, MdbTableDef* t, const FileImage& image) {
    const auto pageSize = mdb->fmt->pg_size;
    return (pageSize == 2048 || pageSize == kJet4PageSize) && mdb->f->db_key == 0 && image.ok() &&
           t->entry != nullptr;
}

WalkResult walkTable(MdbHandle* mdb, MdbTableDef* t, const FileImage& image,
                     const std::function<void(const RowPlace&)>& visit) {
    return Walk(mdb, t, image).run(visit);
}

std::string rowName(const RowPlace& row, const MdbTableDef* t) {
    return "row " + std::to_string(row.row) + " of page " + std::to_string(row.pageNumber) +
           " of " + t->name;
}

RowCracker::RowCracker(MdbTableDef* t) : t_(t), fields_(t->num_cols) {
    for (unsigned i = 0; i < t->num_cols; ++i)
        columns_.push_back(jetvalues::columnAt(t, i));
}

bool RowCracker::crack(const unsigned char* page, std::size_t start, std::size_t end) {
    const std::size_t size = end - start;
    if (size < 3) return false;
    const std::size_t last = end - 1; // the row's last byte
    const unsigned rowColumns = le16(page + start);
    const std::size_t maskSize = (rowColumns + 7) / 8;
    if (start + 2 + maskSize >= last) return false;
    const unsigned char* nullMask = page + last - maskSize + 1;
    unsigned varColumns = 0;
    if (t_->num_var_cols > 0) {
        // The count, then the offsets of the variable fields, from the
        // end backwards, all within the row.
        if (last < maskSize + 1 || last - maskSize - 1 < start + 2) return false;
        varColumns = le16(page + last - maskSize - 1);
        const std::size_t needed = maskSize + 3 + std::size_t{varColumns} * 2 + 2;
        if (needed > size) return false;
        varOffsets_.resize(varColumns + 1);
        for (unsigned k = 0; k <= varColumns; ++k)
            varOffsets_[k] = le16(page + last - maskSize - 3 - k * 2);
    }
    if (varColumns > rowColumns) return false;
    const unsigned fixedColumns = rowColumns - varColumns;
    unsigned fixedFound = 0;
    for (unsigned i = 0; i < t_->num_cols; ++i) {
        const MdbColumn* c = columns_[i];
        FieldPlace& f = fields_[i];
        const unsigned number = static_cast<unsigned>(c->col_num);
        if (number / 8 >= maskSize) return false; // a field the row does not have yet
        f.null = !(nullMask[number / 8] & (1u << (number % 8)));
        if (c->is_fixed && fixedFound < fixedColumns) {
            f.start = start + static_cast<std::size_t>(c->fixed_offset) + 2;
            f.size = static_cast<std::size_t>(c->col_size);
            ++fixedFound;
        } else if (!c->is_fixed && static_cast<unsigned>(c->var_col_num) < varColumns) {
            const unsigned from = varOffsets_[c->var_col_num], to = varOffsets_[c->var_col_num + 1];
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

} // namespace zarn::reader
