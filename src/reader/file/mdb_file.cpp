/*
 * Thin wrappers over libmdb, in the order a caller needs them: open the file with its bind size,
 * read the catalog, find an entry, then open its table.
 */
#include "reader/file/mdb_file.h"

#include "core/ascii_case.h"

namespace zarn::mdbfile {

Handle openFile(const std::string& path, std::size_t bindSize) {
    Handle mdb(mdb_open(path.c_str(), MDB_NOFLAGS));
    if (mdb) mdb_set_bind_size(mdb.get(), bindSize);
    return mdb;
}

bool readCatalog(MdbHandle* mdb) {
    return mdb_read_catalog(mdb, MDB_ANY) && mdb->num_catalog > 0;
}

MdbCatalogEntry* catalogEntry(MdbHandle* mdb, unsigned i) {
    return static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
}

MdbCatalogEntry* findEntry(MdbHandle* mdb, std::string_view name, int type) {
    // The exact pass covers the whole catalog first, so a match differing in case is returned only
    // when no exact one exists.
    for (bool ignoreCase : {false, true})
        for (unsigned i = 0; i < mdb->num_catalog; ++i) {
            MdbCatalogEntry* e = catalogEntry(mdb, i);
            if (e->object_type != type) continue;
            if (ignoreCase ? equalsIgnoringAsciiCase(e->object_name, name) : name == e->object_name)
                return e;
        }
    return nullptr;
}

Table openTable(MdbCatalogEntry* entry) {
    Table table(mdb_read_table(entry));
    // On these early null returns the Table deleter frees the definition libmdb allocated.
    if (!table || !mdb_read_columns(table.get()) || table->num_cols == 0) return nullptr;
    return table;
}

} // namespace zarn::mdbfile
