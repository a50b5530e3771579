#pragma once
// Every row of a table of a Jet 4 or Access 2007+ file read straight from
// the file through the checked walk of its pages (table_walk.h), row by row
// as libmdb's own loop gives them, without its row calls (a page read and a
// few allocations for every row).
//
// A step of the walk that fails is damage, named; a row that does not
// decode leaves the table to libmdb, which knows some shapes of rows this
// scan does not, and whose rows are then checked against the live rows
// counted here. The count the table's definition keeps is never a measure:
// Access does not keep it exact.

#include "reader/file/file_image.h"
#include "reader/values/stored_rows.h"

// glib first: mdbtools.h uses its types without including it.
#include <glib.h>
#include <mdbtools.h>

#include <cstddef>
#include <optional>
#include <string>

namespace zarn::reader {

struct ScanResult {
    std::size_t liveRows = 0; // the rows the walk found
    std::string failure;      // a step that failed (the map, a page, a row's place, a memo)
    std::string undecoded;    // the first row that did not decode: the rows are not all read
    bool mapRead = true;      // false: no row was found, and libmdb must not walk the map either

    // Why the table is damaged when libmdb read rowsRead of its rows after
    // this walk; empty when it is whole.
    std::string damageAfter(std::size_t rowsRead, const MdbTableDef* table) const;
};

// Whether the table's rows can be decoded straight from its pages: a Jet 4
// or later file's (Jet 3 rows and texts differ), a table with fields.
bool directlyRead(MdbHandle* mdb, MdbTableDef* table);

// Fills rows (a fresh StoredRows of the table's column count); none when
// the table is not read this way (Jet 3, an encrypted file). The rows are
// all there when the result's undecoded is empty and its map was read.
std::optional<ScanResult> scanTableRows(MdbHandle* mdb, MdbTableDef* table, const FileImage& image,
                                        StoredRows& rows);

// The walk alone, for a table whose rows libmdb reads: its live rows and
// what failed; none when its pages cannot be walked here.
std::optional<ScanResult> countTableRows(MdbHandle* mdb, MdbTableDef* table,
                                         const FileImage& image);

} // namespace zarn::reader
