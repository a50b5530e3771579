#pragma once
// A saved query's definition as the file keeps it: its rows of the system
// table MSysQueries, read through the checked walk of the table's pages
// (table_walk.h), and through libmdb only where that walk cannot decode a
// row (or the file is a Jet 3 one).

#include "reader/file/file_image.h"
#include "reader/file/mdb_file.h"
#include "reader/values/query_rows.h"

#include <string>
#include <vector>

namespace zarn::reader {

struct SavedQueryRows {
    std::vector<QueryRow> rows; // in the file's physical order
    // Why MSysQueries could not be read (its map, a page, a row's place);
    // the rows are then empty, as a part of a definition is no definition.
    std::string failure;
};

// The MSysQueries rows of that query; none when the table or its ObjectId
// and Attribute fields cannot be read.
SavedQueryRows savedQueryRows(MdbHandle* mdb, MdbCatalogEntry* query, const FileImage& image);

} // namespace zarn::reader
