#pragma once
// Every row of a table of a Jet 4 or Access 2007+ file read straight from
// the mapped file, row by row as libmdb's own loop gives them, without its
// row calls (a page read and a few allocations for every row).
//
// Only a plainly well-formed table is read so: an encrypted file, a row
// that continues elsewhere, a page or row that does not lie where it should
// make it decline, and the caller reads the table through libmdb, which
// knows what to do with (or pass over) each of those.

#include "reader/file/file_image.h"
#include "reader/values/stored_rows.h"

// glib first: mdbtools.h uses its types without including it.
#include <glib.h>
#include <mdbtools.h>

namespace zarn::reader {

// Fills rows (a fresh StoredRows of the table's column count) and rowsRead;
// false when the table is not read this way.
bool scanTableRows(MdbHandle* mdb, MdbTableDef* table, const FileImage& image, StoredRows& rows,
                   std::size_t& rowsRead);

} // namespace zarn::reader
