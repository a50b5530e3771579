// The loader behind the runs: libmdb's rows of a table into SQLite, a saved
// select as a view over its sources, a table read straight from the file for
// a select answered without SQLite, and what of a damaged table was left out.

#include "reader/source_loader.h"

#include "core/ascii_case.h"
#include "reader/file/column_values.h"
#include "reader/file/msys_queries.h"
#include "reader/file/table_scan.h"
#include "reader/functions/function_table.h"

#include <algorithm>
#include <cstdio>

namespace zarn::reader {
namespace {

using namespace jetvalues;

using mdbfile::findEntry;

// Access's names ignore case, and so do SQLite's.
std::string foldedName(std::string name) {
    return asciiLowered(std::move(name));
}

} // namespace

std::string Loader::loadSource(const std::string& name, int depth) {
    const std::string key = foldedName(name);
    if (auto seen = loaded_.find(key); seen != loaded_.end()) return seen->second;
    if (depth > 8) return "saved queries nested too deeply";
    loaded_[key] = {}; // a query that reads itself then fails on the missing view
    std::string error = loadFresh(name, depth);
    loaded_[key] = error;
    return error;
}

std::string Loader::damageOf(const std::string& name) const {
    auto found = damage_.find(foldedName(name));
    return found == damage_.end() ? std::string() : found->second;
}
std::string Loader::damageOf(const std::vector<std::string>& names) const {
    std::string all;
    for (const auto& name : names) {
        const std::string one = damageOf(name);
        if (!one.empty() && all.find(one) == std::string::npos)
            all += (all.empty() ? "" : "; ") + one;
    }
    return all;
}

std::string Loader::checkRecordSources(const SelectPlan& plan) const {
    for (const auto& source : plan.recordSources)
        if (!findEntry(mdb_, source, MDB_TABLE))
            return "DISTINCTROW over the saved query " + source + " is not supported";
    return {};
}

Loader::Direct* Loader::direct(const SelectPlan& plan, std::optional<DirectSelect>& select) {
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

const FileImage& Loader::image() {
    if (!image_) image_ = std::make_unique<FileImage>(::fileno(mdb_->f->stream));
    return *image_;
}

// The table of that name as a select answered without SQLite sees it
// (its fields); null when it is no table, or not one read so (the
// general load then tells why).
std::unique_ptr<Loader::Direct> Loader::describeDirect(const std::string& name) {
    MdbCatalogEntry* entry = findEntry(mdb_, name, MDB_TABLE);
    // SQLite keeps names beginning sqlite_ for itself and refuses such a table.
    if (!entry || foldedName(entry->object_name).starts_with("sqlite_")) return nullptr;
    mdbfile::Table table = mdbfile::openTable(entry);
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
    if (folded.front().empty() || std::adjacent_find(folded.begin(), folded.end()) != folded.end())
        return nullptr;
    direct->name = name;
    direct->definition = std::move(table);
    return direct;
}

// Its rows straight from the file; false when they are not read so.
bool Loader::readDirect(Direct& direct) {
    mdbfile::Table table = std::move(direct.definition);
    MdbTableDef* t = table.get();
    std::vector<ColumnKind> kinds;
    for (const auto& column : direct.table.columns)
        kinds.push_back(column.kind);
    direct.table.rows = StoredRows(std::move(kinds));
    const std::optional<ScanResult> scan = scanTableRows(mdb_, t, image(), direct.table.rows);
    // A table whose map cannot be read, or with a row this scan cannot
    // decode, goes the general way, which tells what it could read.
    if (!scan || !scan->mapRead || !scan->undecoded.empty()) return false;
    direct.damage = scan->failure;
    return true;
}

std::string Loader::loadFresh(const std::string& name, int depth) {
    if (MdbCatalogEntry* table = findEntry(mdb_, name, MDB_TABLE)) return loadTable(table, name);
    if (MdbCatalogEntry* query = findEntry(mdb_, name, MDB_QUERY)) {
        const std::string context = "the saved query " + name + " that it reads: ";
        SavedQueryRows definition = savedQueryRows(mdb_, query, image());
        if (!definition.failure.empty()) return context + definition.failure;
        Reconstruction r =
            reconstructSelect(definition.rows, query->flags, nullptr, accessTranslation());
        if (!r.ok() && !r.needsSourceFields) return context + r.error;
        if (auto error = reconstructWithSources(std::move(definition.rows), query->flags, depth + 1,
                                                context, r);
            !error.empty())
            return error;
        if (auto damage = damageOf(r.plan.sources); !damage.empty())
            damage_[foldedName(name)] = damage;
        return engine_.createView(name, r.plan);
    }
    if (findEntry(mdb_, name, MDB_LINKED_TABLE))
        return "the table " + name + " is linked from another file";
    return "the table " + name + " is missing";
}

std::string Loader::reconstructWithSources(std::vector<QueryRow> rows, int objectFlags, int depth,
                                           const std::string& context, Reconstruction& r) {
    for (const auto& source : r.plan.sources)
        if (auto error = loadSource(source, depth); !error.empty()) return error;
    // Once its sources are loaded, it is read knowing their fields' kinds.
    r = reconstructSelect(std::move(rows), objectFlags, &engine_, accessTranslation());
    if (!r.ok()) return context + r.error;
    if (auto why = checkRecordSources(r.plan); !why.empty()) return context + why;
    return {};
}

std::string Loader::loadTable(MdbCatalogEntry* entry, const std::string& name) {
    mdbfile::Table table = mdbfile::openTable(entry);
    if (!table) return "the table " + name + " cannot be read";
    if (auto error = engine_.beginLoad(); !error.empty()) return error;
    std::string error = loadRows(table.get(), entry->object_name, name);
    if (auto ended = engine_.endLoad(error.empty()); error.empty()) error = ended;
    return error;
}

// A Jet 4 text or memo of the current row; NULL when it has no bytes or
// they do not lie where they should.
Cell Loader::ownText(const MdbColumn* c, Cell& reuse) {
    const int len = c->cur_value_len;
    const unsigned char* bytes = pageBytes(mdb_, c->cur_value_start, len);
    if (!bytes) return Cell::null();
    Cell cell = Cell::ofText(std::move(reuse.text));
    if (c->col_type == MDB_TEXT) {
        jet4Text(bytes, static_cast<std::size_t>(len), cell.text);
    } else {
        if (!memoBytes(*image_, bytes, static_cast<std::size_t>(len), raw_)) {
            memoFailed_ = true;
            return Cell::null();
        }
        jet4Text(reinterpret_cast<const unsigned char*>(raw_.data()), raw_.size(), cell.text);
    }
    return cell;
}

// libmdb gives a NULL text and an empty one alike, with no bytes; Access
// keeps them apart (an empty text is no Null), so the row's null mask
// decides. Only rows holding such a text pay for the second look.
void Loader::keepEmptyTexts(MdbTableDef* t, std::vector<Cell>& cells) {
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

std::string Loader::loadRows(MdbTableDef* t, const std::string& storedName,
                             const std::string& name) {
    std::vector<ColumnDef> defs;
    for (unsigned i = 0; i < t->num_cols; ++i) {
        const MdbColumn* c = columnAt(t, i);
        defs.push_back(
            {c->name, kindOf(c->col_type), c->col_type == MDB_BYTE || c->col_type == MDB_INT});
    }
    // The catalog's spelling, so that SQL naming the table in any case finds it.
    if (auto error = engine_.createTable(storedName, defs); !error.empty()) return error;
    // Jet 4 texts (and those of Access 2007 and later, stored alike) are
    // decoded here from the row's bytes; Jet 3 ones are in the file's code
    // page, which libmdb knows.
    const bool jet3 = mdb_->f->jet_version == MDB_VER_JET3;
    const bool ownTexts = !jet3 && image().ok();
    // The checked walk of its pages first: libmdb must not walk a map that
    // cannot be read, and its rows are checked against the live ones.
    const std::optional<ScanResult> walk =
        image().ok() ? countTableRows(mdb_, t, image()) : std::nullopt;
    if (walk && !walk->mapRead) return "the table " + name + ": " + walk->failure;
    Bindings bound(mdb_, t, !ownTexts);
    std::vector<Cell> cells(t->num_cols);
    std::size_t rowsRead = 0;
    memoFailed_ = false;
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
    // a word; the walk tells what failed, or how many rows it found.
    std::string damage = walk ? walk->damageAfter(rowsRead, t) : std::string();
    if (damage.empty() && memoFailed_)
        damage = std::string("a memo of a row of ") + t->name + " cannot be followed";
    if (!damage.empty()) damage_[foldedName(name)] = damage;
    return {};
}

} // namespace zarn::reader
