#include "reader/jet_reader.h"

#include "core/ascii_case.h"
#include "data/jet_file_check.h"
#include "reader/access_expr.h"
#include "reader/access_text.h"
#include "reader/direct_select.h"
#include "reader/jet_image.h"
#include "reader/jet_table_scan.h"
#include "reader/jet_values.h"
#include "reader/mdb_file.h"
#include "reader/text_order.h"

// glib first: mdbtools.h uses its types without including it.
#include <glib.h>
#include <mdbtools.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>

#include <unistd.h>

namespace zarn::data {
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

// Keeps a result's rows, as SqlEngine::runSql does.
struct TableSink : RowSink {
    ResultTable& table;
    explicit TableSink(ResultTable& t) : table(t) { table = {}; }
    void names(const std::vector<std::string>& names) override { table.names = names; }
    void row(const std::vector<std::string>& cells) override { table.rows.push_back(cells); }
};

class Loader {
public:
    Loader(MdbHandle* mdb, SqlEngine& engine) : mdb_(mdb), engine_(engine) {}

    // Loads a table, or defines a saved select query as a view over its own
    // sources, so that a query may read another query. Each source is loaded
    // once; a later query that reads a source that failed gets the same error
    // rather than a half-loaded table.
    std::string loadSource(const std::string& name, int depth) {
        const std::string key = foldedName(name);
        if (auto seen = loaded_.find(key); seen != loaded_.end()) return seen->second;
        if (depth > 8) return "saved queries nested too deeply";
        loaded_[key] = {}; // a query that reads itself then fails on the missing view
        std::string error = loadFresh(name, depth);
        loaded_[key] = error;
        return error;
    }

    // What was left out of the loaded source (and of the sources under a
    // saved query) because the file is damaged there; empty when nothing was.
    std::string damageOf(const std::string& name) const {
        auto found = damage_.find(foldedName(name));
        return found == damage_.end() ? std::string() : found->second;
    }
    std::string damageOf(const std::vector<std::string>& names) const {
        std::string all;
        for (const auto& name : names) {
            const std::string one = damageOf(name);
            if (!one.empty() && all.find(one) == std::string::npos)
                all += (all.empty() ? "" : "; ") + one;
        }
        return all;
    }

    // DISTINCTROW tells records apart by their identity, which only a
    // table's rows have.
    std::string checkRecordSources(const SelectPlan& plan) const {
        for (const auto& source : plan.recordSources)
            if (!findEntry(mdb_, source, MDB_TABLE))
                return "DISTINCTROW over the saved query " + source + " is not supported";
        return {};
    }

    std::vector<QueryRow> queryRows(MdbCatalogEntry* query) {
        std::vector<QueryRow> rows;
        MdbCatalogEntry* entry = findEntry(mdb_, "MSysQueries", MDB_TABLE);
        if (!entry) return rows;
        Table table = openTable(entry);
        if (!table) return rows;
        MdbTableDef* t = table.get();
        int objectId = -1, attribute = -1, order = -1, name1 = -1, name2 = -1, expression = -1,
            flag = -1;
        for (unsigned i = 0; i < t->num_cols; ++i) {
            const char* n = columnAt(t, i)->name;
            int* slot = !std::strcmp(n, "ObjectId")     ? &objectId
                        : !std::strcmp(n, "Attribute")  ? &attribute
                        : !std::strcmp(n, "Order")      ? &order
                        : !std::strcmp(n, "Name1")      ? &name1
                        : !std::strcmp(n, "Name2")      ? &name2
                        : !std::strcmp(n, "Expression") ? &expression
                        : !std::strcmp(n, "Flag")       ? &flag
                                                        : nullptr;
            if (slot) *slot = static_cast<int>(i);
        }
        if (objectId < 0 || attribute < 0) return rows;
        Bindings bound(mdb_, t);
        auto text = [&](int i) {
            const char* value = i < 0 ? nullptr : bound.text(static_cast<unsigned>(i));
            return value ? std::string(value) : std::string();
        };
        mdb_rewind_table(t);
        while (mdb_fetch_row(t)) {
            const unsigned char* id = rawValue(mdb_, columnAt(t, objectId), 4);
            const unsigned char* attr = rawValue(mdb_, columnAt(t, attribute), 1);
            if (!id || !attr) continue;
            if ((static_cast<unsigned long>(littleEndian(id, 4)) & 0x00FFFFFF) != query->table_pg)
                continue;
            QueryRow row;
            row.attribute = attr[0];
            if (flag >= 0)
                if (const unsigned char* f = rawValue(mdb_, columnAt(t, flag), 2))
                    row.flag = static_cast<int>(littleEndian(f, 2));
            if (order >= 0) {
                const MdbColumn* oc = columnAt(t, order);
                const int len = std::min(oc->cur_value_len, 4);
                if (const unsigned char* o = len > 0 ? rawValue(mdb_, oc, len) : nullptr)
                    row.order = orderCounter(o, static_cast<std::size_t>(len));
            }
            row.name1 = text(name1);
            row.name2 = text(name2);
            row.expression = text(expression);
            rows.push_back(std::move(row));
        }
        return rows;
    }

    // A table read for the selects answered without SQLite.
    struct Direct {
        DirectTable table;
        std::string damage; // as loading it would tell
        std::string name;   // as the first select over it names it
        Table definition;   // until its rows are read
    };

    // The plan's one table with its rows, and the plan's select over it,
    // when the plan can be answered without SQLite; else null (and the plan
    // goes the general way).
    Direct* direct(const SelectPlan& plan, std::optional<DirectSelect>& select) {
        select.reset();
        if (plan.sources.size() != 1) return nullptr;
        const std::string& name = plan.sources[0];
        auto [slot, fresh] = direct_.try_emplace(foldedName(name));
        if (fresh) slot->second = describeDirect(name);
        if (!slot->second) return nullptr;
        // Its rows are read for the first select that is answered so.
        select = directSelectOf(plan, slot->second->table.columns);
        if (select && slot->second->definition && !readDirect(*slot->second)) slot->second.reset();
        if (!slot->second) select.reset();
        return select ? slot->second.get() : nullptr;
    }

private:
    MdbHandle* mdb_;
    SqlEngine& engine_;
    std::map<std::string, std::string> loaded_; // folded name: the load's error, if any
    std::map<std::string, std::string> damage_; // folded name: what was left out
    std::unique_ptr<FileImage> image_;
    std::string raw_;                                       // a memo's stored bytes, reused
    std::map<std::string, std::unique_ptr<Direct>> direct_; // folded name: null when not read so

    const FileImage& image() {
        if (!image_) image_ = std::make_unique<FileImage>(::fileno(mdb_->f->stream));
        return *image_;
    }

    // The table of that name read straight from the file; null when it is
    // no table, or not one read so (the general load then tells why).
    // The table of that name as a select answered without SQLite sees it
    // (its fields); null when it is no table, or not one read so (the
    // general load then tells why).
    std::unique_ptr<Direct> describeDirect(const std::string& name) {
        MdbCatalogEntry* entry = findEntry(mdb_, name, MDB_TABLE);
        // SQLite keeps names beginning sqlite_ for itself and refuses such a table.
        if (!entry || foldedName(entry->object_name).starts_with("sqlite_")) return nullptr;
        Table table = openTable(entry);
        if (!table) return nullptr;
        MdbTableDef* t = table.get();
        auto direct = std::make_unique<Direct>();
        std::vector<std::string> folded;
        for (unsigned i = 0; i < t->num_cols; ++i) {
            const MdbColumn* c = columnAt(t, i);
            direct->table.columns.push_back({c->name, kindOf(c->col_type)});
            folded.push_back(foldedName(c->name));
        }
        // SQLite would refuse a table with two fields of one name, or one without a name.
        std::sort(folded.begin(), folded.end());
        if (folded.front().empty() ||
            std::adjacent_find(folded.begin(), folded.end()) != folded.end())
            return nullptr;
        direct->name = name;
        direct->definition = std::move(table);
        return direct;
    }

    // Its rows straight from the file; false when they are not read so.
    bool readDirect(Direct& direct) {
        Table table = std::move(direct.definition);
        MdbTableDef* t = table.get();
        std::vector<ColumnKind> kinds;
        for (const auto& column : direct.table.columns)
            kinds.push_back(column.kind);
        direct.table.rows = StoredRows(std::move(kinds));
        std::size_t rowsRead = 0;
        if (!scanTableRows(mdb_, t, image(), direct.table.rows, rowsRead)) return false;
        if (rowsRead < t->num_rows)
            direct.damage = "the table " + direct.name + ": " + std::to_string(rowsRead) +
                            " of its " + std::to_string(t->num_rows) + " rows could be read";
        return true;
    }

    // Access's names ignore case, and so do SQLite's.
    static std::string foldedName(std::string name) { return asciiLowered(std::move(name)); }

    std::string loadFresh(const std::string& name, int depth) {
        if (MdbCatalogEntry* table = findEntry(mdb_, name, MDB_TABLE))
            return loadTable(table, name);
        if (MdbCatalogEntry* query = findEntry(mdb_, name, MDB_QUERY)) {
            Reconstruction r = reconstructSelect(queryRows(query), query->flags);
            if (!r.ok()) return "the saved query " + name + " that it reads: " + r.error;
            for (const auto& source : r.plan.sources)
                if (auto error = loadSource(source, depth + 1); !error.empty()) return error;
            // Once its sources are loaded, it is read knowing their fields' kinds.
            r = reconstructSelect(queryRows(query), query->flags, &engine_);
            if (!r.ok()) return "the saved query " + name + " that it reads: " + r.error;
            if (auto why = checkRecordSources(r.plan); !why.empty())
                return "the saved query " + name + " that it reads: " + why;
            if (auto damage = damageOf(r.plan.sources); !damage.empty())
                damage_[foldedName(name)] = damage;
            return engine_.createView(name, r.plan);
        }
        if (findEntry(mdb_, name, MDB_LINKED_TABLE))
            return "the table " + name + " is linked from another file";
        return "the table " + name + " is missing";
    }

    std::string loadTable(MdbCatalogEntry* entry, const std::string& name) {
        Table table = openTable(entry);
        if (!table) return "the table " + name + " cannot be read";
        if (auto error = engine_.beginLoad(); !error.empty()) return error;
        std::string error = loadRows(table.get(), entry->object_name, name);
        if (auto ended = engine_.endLoad(error.empty()); error.empty()) error = ended;
        return error;
    }

    // A Jet 4 text or memo of the current row; NULL when it has no bytes or
    // they do not lie where they should.
    Cell ownText(const MdbColumn* c, Cell& reuse) {
        const int len = c->cur_value_len;
        const unsigned char* bytes = pageBytes(mdb_, c->cur_value_start, len);
        if (!bytes) return Cell::null();
        Cell cell = Cell::ofText(std::move(reuse.text));
        if (c->col_type == MDB_TEXT) {
            jet4Text(bytes, static_cast<std::size_t>(len), cell.text);
        } else {
            if (!memoBytes(*image_, bytes, static_cast<std::size_t>(len), raw_))
                return Cell::null();
            jet4Text(reinterpret_cast<const unsigned char*>(raw_.data()), raw_.size(), cell.text);
        }
        return cell;
    }

    // libmdb gives a NULL text and an empty one alike, with no bytes; Access
    // keeps them apart (an empty text is no Null), so the row's null mask
    // decides. Only rows holding such a text pay for the second look.
    void keepEmptyTexts(MdbTableDef* t, std::vector<Cell>& cells) {
        int start = 0;
        std::size_t size = 0;
        if (t->cur_row == 0 || mdb_find_row(mdb_, static_cast<int>(t->cur_row) - 1, &start, &size))
            return;
        std::vector<MdbField> fields(t->num_cols);
        const int n = mdb_crack_row(t, start, size, fields.data());
        for (int k = 0; k < n && k < static_cast<int>(t->num_cols); ++k) {
            const int i = fields[k].colnum;
            if (i < 0 || i >= static_cast<int>(t->num_cols)) continue;
            if (isBound(columnAt(t, static_cast<unsigned>(i))->col_type) && !fields[k].is_null &&
                fields[k].siz == 0 && cells[static_cast<std::size_t>(i)].kind == Cell::Kind::Null)
                cells[static_cast<std::size_t>(i)] = Cell::ofText({});
        }
    }

    std::string loadRows(MdbTableDef* t, const std::string& storedName, const std::string& name) {
        std::vector<ColumnDef> defs;
        for (unsigned i = 0; i < t->num_cols; ++i) {
            const MdbColumn* c = columnAt(t, i);
            defs.push_back({c->name, kindOf(c->col_type)});
        }
        // The catalog's spelling, so that SQL naming the table in any case finds it.
        if (auto error = engine_.createTable(storedName, defs); !error.empty()) return error;
        // Jet 4 texts (and those of Access 2007 and later, stored alike) are
        // decoded here from the row's bytes; Jet 3 ones are in the file's code
        // page, which libmdb knows.
        const bool jet3 = mdb_->f->jet_version == MDB_VER_JET3;
        const bool ownTexts = !jet3 && image().ok();
        Bindings bound(mdb_, t, !ownTexts);
        std::vector<Cell> cells(t->num_cols);
        std::size_t rowsRead = 0;
        mdb_rewind_table(t);
        while (mdb_fetch_row(t)) {
            ++rowsRead;
            bool emptyText = false;
            for (unsigned i = 0; i < t->num_cols; ++i) {
                const MdbColumn* c = columnAt(t, i);
                if (ownTexts && isBound(c->col_type))
                    cells[i] = ownText(c, cells[i]);
                else
                    cells[i] = cellOf(mdb_, c, bound.text(i), cells[i]);
                emptyText = emptyText || (isBound(c->col_type) && c->cur_value_len == 0);
            }
            if (emptyText) keepEmptyTexts(t, cells);
            if (auto error = engine_.insertRow(cells); !error.empty())
                return "the table " + name + ": " + error;
        }
        // libmdb passes over a page or a row it cannot make sense of without
        // a word; the table's own count of its rows tells that some are gone.
        if (rowsRead < t->num_rows)
            damage_[foldedName(name)] = "the table " + name + ": " + std::to_string(rowsRead) +
                                        " of its " + std::to_string(t->num_rows) +
                                        " rows could be read";
        return {};
    }
};

} // namespace

struct OpenedDatabase::Parts {
    Handle mdb;
    std::string error;
    JetFileCheck check; // what the file check found: its format and text order
    bool catalogRead = false;
    bool direct = true; // plain selects answered without SQLite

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

QueryDefinition readQueryDefinition(const std::string& path, const std::string& queryName) {
    QueryDefinition def;
    Handle mdb = openDatabase(path, def.error);
    if (!mdb) return def;
    MdbCatalogEntry* query = findEntry(mdb.get(), queryName, MDB_QUERY);
    if (!query) {
        def.error = "the database has no saved query " + queryName;
        return def;
    }
    SqlEngine unused;
    def.rows = Loader(mdb.get(), unused).queryRows(query);
    def.objectFlags = query->flags;
    if (def.rows.empty()) def.error = "the saved query " + queryName + " has no definition";
    return def;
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
    const std::string& error = database.error();
    const JetFileCheck& check = database.parts().check;
    // One engine for all: a table that several queries read is loaded once.
    SqlEngine engine;
    const DatabaseTextOrder textOrder =
        textOrderOf(check.version, check.sortOrderId, check.sortOrderVersion);
    engine.setTextOrder(textOrder);
    std::optional<Loader> loader;
    if (mdb) loader.emplace(mdb, engine);
    // A query answered without SQLite: its table and what it asks of it.
    Loader::Direct* direct = nullptr;
    std::optional<DirectSelect> select;

    // The select of one query, or why there is none.
    auto prepare = [&](const std::string& queryName, QueryOutcome& out) {
        direct = nullptr;
        if (!mdb) return error;
        MdbCatalogEntry* query = findEntry(mdb, queryName, MDB_QUERY);
        if (!query) return "the database has no saved query " + queryName;
        std::vector<QueryRow> rows = loader->queryRows(query);
        if (rows.empty()) return "the saved query " + queryName + " has no definition";
        Reconstruction r = reconstructSelect(rows, query->flags);
        if (!r.ok()) return "the saved query " + queryName + ": " + r.error;
        if (textOrder.order && database.parts().direct &&
            (direct = loader->direct(r.plan, select))) {
            out.direct = true;
            out.damage = direct->damage;
            out.sql = sqlText(r.plan, 0);
            return std::string();
        }
        for (const auto& source : r.plan.sources)
            if (auto failed = loader->loadSource(source, 1); !failed.empty()) return failed;
        // Once its sources are loaded, it is read knowing their fields' kinds.
        r = reconstructSelect(std::move(rows), query->flags, &engine);
        if (!r.ok()) return "the saved query " + queryName + ": " + r.error;
        if (auto why = loader->checkRecordSources(r.plan); !why.empty())
            return "the saved query " + queryName + ": " + why;
        out.damage = loader->damageOf(r.plan.sources);
        engine.indexSortKey(r.plan);
        std::string why;
        out.sql = engine.sqlOf(r.plan, why);
        return why;
    };
    for (std::size_t k = 0; k < queryNames.size(); ++k) {
        QueryOutcome& out = outs[k];
        out.error = prepare(queryNames[k], out);
        if (!emit) {
            if (out.error.empty() && direct) {
                TableSink sink(out.table);
                direct->table.run(*select, *textOrder.order, sink);
            } else if (out.error.empty()) {
                out.error = engine.runSql(out.sql, out.table);
            }
            continue;
        }
        RowsWriter writer(emit);
        if (out.error.empty() && direct)
            direct->table.run(*select, *textOrder.order, writer);
        else if (out.error.empty())
            out.error = engine.runSql(out.sql, writer);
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
    SqlEngine engine;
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

} // namespace zarn::data

namespace zarn::data {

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

} // namespace zarn::data
