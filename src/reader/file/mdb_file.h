#pragma once
// An Access file opened through libmdb (mdbtools): the handle and a table
// definition as owned pointers, the file opened and its list of objects read,
// an object found by name. The reader and the weapon database tool, the only
// two that link libmdb, open files through these.

// glib first: mdbtools.h uses its types without including it.
#include <glib.h>
#include <mdbtools.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace zarn::mdbfile {

struct HandleCloser {
    void operator()(MdbHandle* h) const { mdb_close(h); }
};
struct TableFreer {
    void operator()(MdbTableDef* t) const { mdb_free_tabledef(t); }
};
using Handle = std::unique_ptr<MdbHandle, HandleCloser>;
using Table = std::unique_ptr<MdbTableDef, TableFreer>;

// The file opened by libmdb, which reads its first page, with room for texts
// of bindSize bytes (libmdb cuts longer ones); null when libmdb cannot open it.
Handle openFile(const std::string& path, std::size_t bindSize);

// Reads the file's list of objects; false when it cannot be read or is empty.
bool readCatalog(MdbHandle* mdb);

MdbCatalogEntry* catalogEntry(MdbHandle* mdb, unsigned i);

// The catalog entry of that name and type (MDB_TABLE, MDB_QUERY...); an exact
// match wins over one that differs in case only, as Access's names ignore case.
MdbCatalogEntry* findEntry(MdbHandle* mdb, std::string_view name, int type);

// The table with its columns read; null when either cannot be read or it has
// no columns.
Table openTable(MdbCatalogEntry* entry);

} // namespace zarn::mdbfile
