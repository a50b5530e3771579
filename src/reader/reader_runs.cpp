// The reader's entry points: a file opened and checked, its saved queries
// run one after another over one engine (each answered without SQLite when
// it can be, else through the loader), a table read whole, an index's keys.

#include "reader/reader_runs.h"

#include "boundary/jet_file_check.h"
#include "reader/direct_select.h"
#include "reader/file/column_values.h"
#include "reader/file/file_image.h"
#include "reader/file/mdb_file.h"
#include "reader/file/msys_queries.h"
#include "reader/functions/function_table.h"
#include "reader/query/expression.h"
#include "reader/source_loader.h"
#include "reader/values/text_order.h"

// glib first: mdbtools.h uses its types without including it.
#include <glib.h>
#include <mdbtools.h>

#include <cstdio>
#include <map>
#include <memory>
#include <optional>

#include <unistd.h>

namespace zarn::reader {

using data::checkJetFile;
using data::JetFileCheck;

namespace {

using namespace jetvalues;

using mdbfile::findEntry;
using mdbfile::Handle;
using mdbfile::openTable;
using mdbfile::Table;

// The file opened: checked, then opened by libmdb, which reads its first page.
// checked: when given, receives what the file check found.
Handle openFile(const std::string& path, std::string& error, JetFileCheck* checked = nullptr) {
    const JetFileCheck check = checkJetFile(path);
    if (checked) *checked = check;
    if (!check.ok()) {
        error = check.error;
        return nullptr;
    }
    // Room for a memo of Access's 65,535 characters typed in by hand (libmdb's
    // default is a quarter of it).
    Handle mdb = mdbfile::openFile(path, 4 * 65536);
    if (!mdb) error = "the database cannot be opened";
    return mdb;
}

bool readCatalog(MdbHandle* mdb, std::string& error) {
    if (!mdbfile::readCatalog(mdb)) {
        error = "the database's list of objects cannot be read";
        return false;
    }
    return true;
}

Handle openDatabase(const std::string& path, std::string& error, JetFileCheck* checked = nullptr) {
    Handle mdb = openFile(path, error, checked);
    if (mdb && !readCatalog(mdb.get(), error)) return nullptr;
    return mdb;
}

} // namespace

struct OpenedDatabase::Parts {
    Handle mdb;
    std::string error;
    JetFileCheck check; // what the file check found: its format and text order
    bool catalogRead = false;
    bool direct = true; // plain selects answered without SQLite
    // Read as the file is opened, before the reader confines itself: the
    // clock of Now, Date and Time for all the file's queries.
    QueryClock clock = readQueryClock();

    // The handle with its list of objects read (once), or null with error set.
    MdbHandle* catalogued() {
        if (mdb && !catalogRead) {
            catalogRead = true;
            if (!readCatalog(mdb.get(), error)) mdb.reset();
        }
        return mdb.get();
    }
};

OpenedDatabase::OpenedDatabase(const std::string& path) : parts_(std::make_unique<Parts>()) {
    parts_->mdb = openFile(path, parts_->error, &parts_->check);
}

OpenedDatabase::~OpenedDatabase() = default;

const std::string& OpenedDatabase::error() const {
    return parts_->error;
}

int OpenedDatabase::descriptor() const {
    return parts_->mdb ? ::fileno(parts_->mdb->f->stream) : -1;
}

void OpenedDatabase::answerPlainSelectsDirectly(bool on) {
    parts_->direct = on;
}

namespace {

// The MSysQueries rows of the saved query of that name, or why there are
// none: no such query, rows that cannot be read, or none at all.
QueryDefinition definitionOf(MdbHandle* mdb, const std::string& queryName, const FileImage& image) {
    QueryDefinition def;
    MdbCatalogEntry* query = findEntry(mdb, queryName, MDB_QUERY);
    if (!query) {
        def.error = "the database has no saved query " + queryName;
        return def;
    }
    SavedQueryRows definition = savedQueryRows(mdb, query, image);
    def.rows = std::move(definition.rows);
    def.objectFlags = query->flags;
    if (!definition.failure.empty())
        def.error = "the saved query " + queryName + " cannot be read: " + definition.failure;
    else if (def.rows.empty())
        def.error = "the saved query " + queryName + " has no definition";
    return def;
}

// The file's queries run one after another over one engine: a table that
// several of them read is loaded once.
struct FileQueries {
    MdbHandle* mdb;           // null when the file could not be opened
    const std::string& error; // why not
    const DatabaseTextOrder& textOrder;
    bool direct; // plain selects answered without SQLite
    SqlEngine& engine;
    std::optional<Loader>& loader; // when the file is open
};

// How a saved query is answered: from its one table without SQLite, by the
// select, when direct is set; else by the SQL of its outcome. Or why not.
struct Answer {
    std::string error;
    Loader::Direct* direct = nullptr;
    std::optional<DirectSelect> select;
};

// The answer to one query; its outcome's SQL, damage and way are set.
Answer prepareQuery(FileQueries& file, const std::string& queryName, QueryOutcome& out) {
    Answer answer;
    if (!file.mdb) {
        answer.error = file.error;
        return answer;
    }
    QueryDefinition def = definitionOf(file.mdb, queryName, file.loader->image());
    if (!def.error.empty()) {
        answer.error = std::move(def.error);
        return answer;
    }
    Reconstruction r = reconstructSelect(def.rows, def.objectFlags, nullptr, accessTranslation());
    if (!r.ok() && !r.needsSourceFields) {
        answer.error = "the saved query " + queryName + ": " + r.error;
        return answer;
    }
    if (r.ok() && file.textOrder.order && file.direct &&
        (answer.direct = file.loader->direct(r.plan, answer.select))) {
        out.direct = true;
        out.damage = answer.direct->damage;
        out.sql = sqlText(r.plan, 0);
        return answer;
    }
    answer.error = file.loader->reconstructWithSources(std::move(def.rows), def.objectFlags, 1,
                                                       "the saved query " + queryName + ": ", r);
    if (!answer.error.empty()) return answer;
    out.damage = file.loader->damageOf(r.plan.sources);
    file.engine.indexSortKey(r.plan);
    out.sql = file.engine.sqlOf(r.plan, answer.error);
    return answer;
}

// The answer's rows into the sink; the error when its run fails.
std::string runAnswer(FileQueries& file, const Answer& answer, const QueryOutcome& out,
                      RowSink& sink) {
    if (!answer.direct) return file.engine.runSql(out.sql, sink);
    answer.direct->table.run(*answer.select, *file.textOrder.order, sink);
    return {};
}

} // namespace

QueryDefinition readQueryDefinition(const std::string& path, const std::string& queryName) {
    QueryDefinition def;
    Handle mdb = openDatabase(path, def.error);
    if (!mdb) return def;
    const FileImage image(::fileno(mdb->f->stream));
    return definitionOf(mdb.get(), queryName, image);
}

std::vector<QueryOutcome> runSavedQueries(const std::string& path,
                                          const std::vector<std::string>& queryNames,
                                          const RowsWriter::Emit& emit) {
    OpenedDatabase database(path);
    return runSavedQueries(database, queryNames, emit);
}

std::vector<QueryOutcome> runSavedQueries(OpenedDatabase& database,
                                          const std::vector<std::string>& queryNames,
                                          const RowsWriter::Emit& emit) {
    std::vector<QueryOutcome> outs(queryNames.size());
    MdbHandle* mdb = database.parts().catalogued();
    const JetFileCheck& check = database.parts().check;
    SqlEngine engine(database.parts().clock);
    const DatabaseTextOrder textOrder =
        textOrderOf(check.version, check.sortOrderId, check.sortOrderVersion);
    engine.setTextOrder(textOrder);
    std::optional<Loader> loader;
    if (mdb) loader.emplace(mdb, engine);
    FileQueries file{mdb, database.error(), textOrder, database.parts().direct, engine, loader};
    for (std::size_t k = 0; k < queryNames.size(); ++k) {
        QueryOutcome& out = outs[k];
        const Answer answer = prepareQuery(file, queryNames[k], out);
        out.error = answer.error;
        if (!emit) {
            TableSink sink(out.table);
            if (out.error.empty()) out.error = runAnswer(file, answer, out, sink);
            if (!out.error.empty()) out.table = {};
            continue;
        }
        RowsWriter writer(emit);
        if (out.error.empty()) out.error = runAnswer(file, answer, out, writer);
        if (out.error.empty() && !out.damage.empty()) writer.damaged(out.damage);
        if (out.error.empty())
            writer.end();
        else
            writer.fail(out.error);
    }
    return outs;
}

QueryOutcome runSavedQuery(const std::string& path, const std::string& queryName) {
    return std::move(runSavedQueries(path, {queryName}).front());
}

QueryOutcome readTable(const std::string& path, const std::string& tableName) {
    OpenedDatabase database(path);
    return readTable(database, tableName);
}

QueryOutcome readTable(OpenedDatabase& database, const std::string& tableName) {
    QueryOutcome out;
    MdbHandle* mdb = database.parts().catalogued();
    if (!mdb) {
        out.error = database.error();
        return out;
    }
    const JetFileCheck& check = database.parts().check;
    MdbCatalogEntry* table = findEntry(mdb, tableName, MDB_TABLE);
    if (!table) {
        out.error = "the database has no table " + tableName;
        return out;
    }
    SqlEngine engine(database.parts().clock);
    engine.setTextOrder(textOrderOf(check.version, check.sortOrderId, check.sortOrderVersion));
    Loader loader(mdb, engine);
    SelectPlan all;
    all.sources = {table->object_name};
    all.from = quoteName(table->object_name);
    all.columns = {"*"};
    std::optional<DirectSelect> select;
    Loader::Direct* direct = database.parts().direct ? loader.direct(all, select) : nullptr;
    if (direct) {
        out.direct = true;
        out.damage = direct->damage;
        out.sql = "SELECT * FROM " + quoteName(table->object_name);
        TableSink sink(out.table);
        direct->table.run(*select, TextOrder::GeneralLegacy, sink); // no text is compared
        return out;
    }
    out.error = loader.loadSource(table->object_name, 1);
    if (!out.error.empty()) return out;
    out.damage = loader.damageOf(table->object_name);
    out.sql = "SELECT * FROM " + quoteName(table->object_name);
    out.error = engine.runSql(out.sql, out.table);
    return out;
}

} // namespace zarn::reader

namespace zarn::reader {

std::vector<IndexKeys> readIndexKeys(const std::string& path, const std::string& tableName,
                                     std::string& error) {
    std::vector<IndexKeys> out;
    Handle mdb = openDatabase(path, error);
    if (!mdb) return out;
    MdbCatalogEntry* entry = findEntry(mdb.get(), tableName, MDB_TABLE);
    Table table = entry ? openTable(entry) : nullptr;
    // mdb_read_indices answers NULL even when it succeeds: its table tells.
    if (table) mdb_read_indices(table.get());
    if (!table || (table->num_idxs > 0 && !table->indices)) {
        error = "the table " + tableName + " or its indexes cannot be read";
        return out;
    }
    MdbTableDef* t = table.get();
    // Every row's fields as texts, by where the row lies (page << 8 | row).
    std::map<std::uint32_t, std::vector<std::string>> rows;
    {
        Bindings bound(mdb.get(), t);
        std::vector<Cell> cells(t->num_cols);
        mdb_rewind_table(t);
        while (mdb_fetch_row(t)) {
            std::vector<std::string> texts;
            for (unsigned i = 0; i < t->num_cols; ++i) {
                const Cell c = cellOf(mdb.get(), columnAt(t, i), bound.text(i), cells[i]);
                texts.push_back(c.kind == Cell::Kind::Text      ? c.text
                                : c.kind == Cell::Kind::Integer ? std::to_string(c.integer)
                                                                : std::string());
            }
            rows[(t->cur_phys_pg << 8) | (t->cur_row - 1)] = std::move(texts);
        }
    }
    for (unsigned k = 0; k < t->num_idxs; ++k) {
        auto* idx = static_cast<MdbIndex*>(g_ptr_array_index(t->indices, k));
        if (idx->index_type == 2 || idx->num_keys == 0) continue; // a relationship's reference
        IndexKeys keys;
        keys.name = idx->name;
        for (unsigned f = 0; f < idx->num_keys; ++f) {
            const MdbColumn* col = columnAt(t, static_cast<unsigned>(idx->key_col_num[f] - 1));
            keys.textField.push_back(isBound(col->col_type));
            keys.descending.push_back(idx->key_col_order[f] == MDB_DESC);
        }
        auto chain = std::make_unique<MdbIndexChain>();
        guint32 page = 0;
        guint16 row = 0;
        while (mdb_index_find_next(mdb.get(), idx, chain.get(), &page, &row)) {
            // An entry of a row that is gone (a deleted record) has no key to read.
            auto found = rows.find((page << 8) | row);
            if (found == rows.end()) continue;
            std::vector<std::string> key;
            for (unsigned f = 0; f < idx->num_keys; ++f)
                key.push_back(found->second[static_cast<std::size_t>(idx->key_col_num[f] - 1)]);
            keys.keys.push_back(std::move(key));
        }
        out.push_back(std::move(keys));
    }
    return out;
}

} // namespace zarn::reader
