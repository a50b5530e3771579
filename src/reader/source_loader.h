#pragma once
// The sources a saved query reads, made ready for it: a table's rows loaded
// from libmdb into SQLite (Jet 4 texts and memos decoded from the file's own
// bytes), a saved select defined as a view over its own sources, or a table
// read straight from the file for a select answered without SQLite.

#include "reader/direct_select.h"
#include "reader/engine/sql_engine.h"
#include "reader/file/file_image.h"
#include "reader/file/mdb_file.h"
#include "reader/query/saved_query.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zarn::reader {

class Loader {
public:
    Loader(MdbHandle* mdb, SqlEngine& engine) : mdb_(mdb), engine_(engine) {}

    // Loads a table, or defines a saved select query as a view over its own
    // sources, so that a query may read another query. Each source is loaded
    // once; a later query that reads a source that failed gets the same error
    // rather than a half-loaded table.
    std::string loadSource(const std::string& name, int depth);

    // What was left out of the loaded source (and of the sources under a
    // saved query) because the file is damaged there; empty when nothing was.
    std::string damageOf(const std::string& name) const;
    std::string damageOf(const std::vector<std::string>& names) const;

    // DISTINCTROW tells records apart by their identity, which only a
    // table's rows have.
    std::string checkRecordSources(const SelectPlan& plan) const;
    // A saved select read again once the sources its first reading (r)
    // names are loaded (at that depth), knowing their fields' kinds, and its
    // record sources checked; r then holds the second reading. A source's
    // error is returned as it is, the query's own after `context`.
    std::string reconstructWithSources(std::vector<QueryRow> rows, int objectFlags, int depth,
                                       const std::string& context, Reconstruction& r);

    // A table read for the selects answered without SQLite.
    struct Direct {
        DirectTable table;
        std::string damage;        // as loading it would tell
        std::string name;          // as the first select over it names it
        mdbfile::Table definition; // until its rows are read
    };

    // The plan's one table with its rows, and the plan's select over it,
    // when the plan can be answered without SQLite; else null (and the plan
    // goes the general way).
    Direct* direct(const SelectPlan& plan, std::optional<DirectSelect>& select);

private:
    MdbHandle* mdb_;
    SqlEngine& engine_;
    std::map<std::string, std::string> loaded_; // folded name: the load's error, if any
    std::map<std::string, std::string> damage_; // folded name: what was left out
    std::unique_ptr<FileImage> image_;
    std::string raw_;                                       // a memo's stored bytes, reused
    std::map<std::string, std::unique_ptr<Direct>> direct_; // folded name: null when not read so

    const FileImage& image();
    std::unique_ptr<Direct> describeDirect(const std::string& name);
    bool readDirect(Direct& direct);
    std::string loadFresh(const std::string& name, int depth);
    std::string loadTable(MdbCatalogEntry* entry, const std::string& name);
    Cell ownText(const MdbColumn* c, Cell& reuse);
    void keepEmptyTexts(MdbTableDef* t, std::vector<Cell>& cells);
    std::string loadRows(MdbTableDef* t, const std::string& storedName, const std::string& name);
};

} // namespace zarn::reader
