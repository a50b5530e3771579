#pragma once
// The live rows of a table found page by page from its usage map, every
// step checked: the map read, each mapped page a data page of this table,
// each row within its page, each moved row's pointer leading to the row's
// new place. What fails is named; a row is read where its bytes lie (a
// moved row at its new place, in page order, as libmdb reads it).

#include "reader/file/file_image.h"
#include "reader/file/page_rows.h"

// glib first: mdbtools.h uses its types without including it.
#include <glib.h>
#include <mdbtools.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zarn::reader {

// One live row: its page and the row's bytes from start to end (exclusive).
struct RowPlace {
    const unsigned char* page;
    std::uint32_t pageNumber;
    unsigned row;
    std::size_t start, end;
};

struct WalkResult {
    std::size_t liveRows = 0; // rows found, each visited once
    std::string failure;      // the first step that failed; empty when none did
    bool mapRead = true;      // false: no page could be found at all
};

// Whether the table's pages can be walked in this file (a Jet 3 or Jet 4
// page size, the file's bytes at hand, pages not encrypted).
bool walkable(MdbHandle* mdb, MdbTableDef* table, const FileImage& image);

// Visits every live row in stored order. A page or row that fails a check
// is passed over (and named in the result), as libmdb passes over them; an
// unreadable map ends the walk.
WalkResult walkTable(MdbHandle* mdb, MdbTableDef* table, const FileImage& image,
                     const std::function<void(const RowPlace&)>& visit);

// Where one field of a row lies, within its page.
struct FieldPlace {
    bool null = true;
    std::size_t start = 0, size = 0;
};

// A row of a Jet 4 page cracked into its fields, as libmdb's row cracking
// finds them: false when anything in it is out of place.
class RowCracker {
public:
    explicit RowCracker(MdbTableDef* table);
    bool crack(const unsigned char* page, std::size_t start, std::size_t end);
    const FieldPlace& field(unsigned column) const { return fields_[column]; }
    const MdbColumn* column(unsigned i) const { return columns_[i]; }

private:
    MdbTableDef* t_;
    std::vector<const MdbColumn*> columns_;
    std::vector<FieldPlace> fields_;
    std::vector<unsigned> varOffsets_;
};

// "row 3 of page 56 of Customers", for the messages.
std::string rowName(const RowPlace& row, const MdbTableDef* table);

} // namespace zarn::reader
