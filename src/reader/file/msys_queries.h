#pragma once
// A saved query's definition as the file keeps it: its rows of the system
// table MSysQueries, read through libmdb.

#include "reader/file/mdb_file.h"
#include "reader/values/query_rows.h"

#include <vector>

namespace zarn::reader {

// The MSysQueries rows of that query, in the file's physical order; none when
// the table or its ObjectId and Attribute fields cannot be read.
std::vector<QueryRow> savedQueryRows(MdbHandle* mdb, MdbCatalogEntry* query);

} // namespace zarn::reader
