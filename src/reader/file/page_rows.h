#pragma once
// Where the rows of a data page lie: the page's table of rows holds their
// count, then an entry for each (its start within the page and its flags).
// Row 0 ends at the page's end and each next row ends where the one before
// it starts. The one reading of it, for the walk of a table's pages and for
// the rows of long values alike.

#include "reader/file/little_endian.h"

#include <cstddef>
#include <cstdint>

namespace zarn::reader {

// The flags of a row's entry in its page's table of rows.
inline constexpr unsigned kRowOffsetMask = 0x1FFF;
inline constexpr unsigned kMovedAwayFlag = 0x4000; // its first 4 bytes name the new place
inline constexpr unsigned kMovedHereFlag = 0x8000; // a moved row's bytes at its new place
inline constexpr unsigned kDeletedFlags = 0xC000;  // both together

// A format's pages: their size and where the count of rows lies in a data
// page (libmdb's pg_size and row_count_offset).
struct PageLayout {
    std::size_t pageSize;
    std::size_t rowCountAt;
};
inline constexpr PageLayout kJet4Layout{4096, 12};
inline constexpr std::size_t kJet4PageSize = kJet4Layout.pageSize;

class PageRows {
public:
    // A data page of the layout's size.
    PageRows(const unsigned char* page, PageLayout layout) : page_(page), layout_(layout) {}

    unsigned count() const { return le16(page_ + layout_.rowCountAt); }
    // Whether the table of rows ends within the page.
    bool fits() const { return tableEnd() <= layout_.pageSize; }
    // Row r's entry: its start and flags. Only for r below count() on a
    // page whose table fits.
    unsigned entry(unsigned r) const { return le16(page_ + layout_.rowCountAt + 2 + r * 2); }

    // Where row r lies (from start to end, exclusive), set whatever it
    // finds; true when the row lies between the table of rows and the
    // page's end. A row past the count, or on a page whose table does not
    // fit, lies nowhere.
    bool place(unsigned r, std::size_t& start, std::size_t& end) const {
        start = end = 0;
        if (!fits() || r >= count()) return false;
        start = entry(r) & kRowOffsetMask;
        end = r == 0 ? layout_.pageSize : entry(r - 1) & kRowOffsetMask;
        return start >= tableEnd() && start <= end && end <= layout_.pageSize;
    }

private:
    const unsigned char* page_;
    PageLayout layout_;
    std::size_t tableEnd() const { return layout_.rowCountAt + 2 + std::size_t{count()} * 2; }
};

} // namespace zarn::reader
