#include "data/jet_reader.h"

#include "core/utf8.h"
#include "data/access_expr.h"
#include "data/access_text.h"
#include "data/jet_file_check.h"

// glib first: mdbtools.h uses its types without including it.
#include <glib.h>
#include <mdbtools.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zarn::data {
namespace {

struct HandleCloser {
    void operator()(MdbHandle* h) const { mdb_close(h); }
};
struct TableFreer {
    void operator()(MdbTableDef* t) const { mdb_free_tabledef(t); }
};
using Handle = std::unique_ptr<MdbHandle, HandleCloser>;
using Table = std::unique_ptr<MdbTableDef, TableFreer>;

bool sameName(const char* a, const std::string& b, bool ignoreCase) {
    return ignoreCase ? g_ascii_strcasecmp(a, b.c_str()) == 0 : b == a;
}

// The catalog entry of that name and type; an exact match wins over one that
// differs in case only, as Access's names ignore case.
MdbCatalogEntry* findEntry(MdbHandle* mdb, const std::string& name, int type) {
    for (bool ignoreCase : {false, true})
        for (unsigned i = 0; i < mdb->num_catalog; ++i) {
            auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
            if (e->object_type == type && sameName(e->object_name, name, ignoreCase)) return e;
        }
    return nullptr;
}

// The file opened: checked, then opened by libmdb, which reads its first page.
Handle openFile(const std::string& path, std::string& error) {
    const JetFileCheck check = checkJetFile(path);
    if (!check.ok()) {
        error = check.error;
        return nullptr;
    }
    Handle mdb(mdb_open(path.c_str(), MDB_NOFLAGS));
    if (!mdb) {
        error = "the database cannot be opened";
        return nullptr;
    }
    // Room for a memo of Access's 65,535 characters typed in by hand (libmdb
    // cuts texts at this size; its default is a quarter of it).
    mdb_set_bind_size(mdb.get(), 4 * 65536);
    return mdb;
}

bool readCatalog(MdbHandle* mdb, std::string& error) {
    if (!mdb_read_catalog(mdb, MDB_ANY) || mdb->num_catalog == 0) {
        error = "the database's list of objects cannot be read";
        return false;
    }
    return true;
}

Handle openDatabase(const std::string& path, std::string& error) {
    Handle mdb = openFile(path, error);
    if (mdb && !readCatalog(mdb.get(), error)) return nullptr;
    return mdb;
}

Table openTable(MdbCatalogEntry* entry) {
    Table table(mdb_read_table(entry));
    if (!table || !mdb_read_columns(table.get()) || table->num_cols == 0) return nullptr;
    return table;
}

MdbColumn* columnAt(MdbTableDef* t, unsigned i) {
    return static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i));
}

// The bytes of a fixed-size value of the current row, or null when the
// value is empty or does not lie within the page.
const unsigned char* rawValue(MdbHandle* mdb, const MdbColumn* col, int size) {
    const int start = col->cur_value_start, len = col->cur_value_len;
    if (len < size || start < 0 || start + size > mdb->fmt->pg_size) return nullptr;
    return mdb->pg_buf + start;
}

std::int64_t littleEndian(const unsigned char* p, int size) {
    std::uint64_t v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    if (size < 8 && (p[size - 1] & 0x80)) v |= ~std::uint64_t{0} << (size * 8);
    return static_cast<std::int64_t>(v);
}

template <typename T> T readAs(const unsigned char* p) {
    T v;
    std::memcpy(&v, p, sizeof v); // the file is little-endian, as is every host we build for
    return v;
}

double realOfText(const std::string& text) {
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

// Jet 4's Decimal: a sign byte, then a 96-bit magnitude in 32-bit words,
// most significant first, each little-endian.
__extension__ using Wide = unsigned __int128;

std::string decimalText(const unsigned char* p, int scale) {
    Wide magnitude = 0;
    for (int word = 3; word >= 0; --word) {
        std::uint32_t w = 0;
        for (int b = 3; b >= 0; --b)
            w = (w << 8) | p[1 + (3 - word) * 4 + b];
        magnitude = (magnitude << 32) | w;
    }
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude != 0);
    scale = std::clamp(scale, 0, 28);
    if (static_cast<int>(digits.size()) <= scale)
        digits.insert(0, static_cast<std::size_t>(scale) + 1 - digits.size(), '0');
    if (scale > 0) digits.insert(digits.size() - static_cast<std::size_t>(scale), ".");
    return (p[0] & 0x80 ? "-" : "") + digits;
}

std::string guidText(const unsigned char* p) {
    static const int order[] = {3,  2, 1, 0,  -1, 5,  4,  -1, 7,  6,
                                -1, 8, 9, -1, 10, 11, 12, 13, 14, 15};
    std::string out = "{";
    static const char hex[] = "0123456789ABCDEF";
    for (int i : order) {
        if (i < 0) {
            out.push_back('-');
            continue;
        }
        out.push_back(hex[p[i] >> 4]);
        out.push_back(hex[p[i] & 15]);
    }
    return out + "}";
}

ColumnKind kindOf(int type) {
    switch (type) {
    case MDB_BOOL:
        return ColumnKind::YesNo;
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
    case MDB_COMPLEX:
        return ColumnKind::Integer;
    case MDB_MONEY:
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_NUMERIC:
        return ColumnKind::Real;
    case MDB_DATETIME:
        return ColumnKind::Date;
    case MDB_TEXT:
    case MDB_MEMO:
    case MDB_REPID:
        return ColumnKind::Text;
    default:
        return ColumnKind::Other;
    }
}

bool isBound(int type) {
    return type == MDB_TEXT || type == MDB_MEMO;
}

// One value of the current row, read as the typed value it is: libmdb's own
// text of numbers and dates follows the process locale. Texts are written
// into the cell's own string, whose storage is reused row after row.
Cell cellOf(MdbHandle* mdb, const MdbColumn* col, const char* bound, Cell& reuse) {
    switch (col->col_type) {
    case MDB_BOOL:
        // The value lives in the null mask: a set bit (no "null") is Yes.
        return Cell::ofInteger(col->cur_value_len == 0 ? -1 : 0);
    case MDB_TEXT:
    case MDB_MEMO: {
        if (col->cur_value_len == 0) return Cell::null();
        Cell c = Cell::ofText(std::move(reuse.text));
        c.text.assign(bound ? bound : "");
        return c;
    }
    default:
        break;
    }
    const unsigned char* p = nullptr;
    switch (col->col_type) {
    case MDB_BYTE:
        if ((p = rawValue(mdb, col, 1))) return Cell::ofInteger(p[0]);
        break;
    case MDB_INT:
        if ((p = rawValue(mdb, col, 2))) return Cell::ofInteger(littleEndian(p, 2));
        break;
    case MDB_LONGINT:
    case MDB_COMPLEX:
        if ((p = rawValue(mdb, col, 4))) return Cell::ofInteger(littleEndian(p, 4));
        break;
    case MDB_MONEY:
        if ((p = rawValue(mdb, col, 8)))
            return Cell::ofReal(realOfText(displayCurrency(littleEndian(p, 8))));
        break;
    case MDB_FLOAT:
        // Kept as the double nearest the Single's short form, so 0.15 stays 0.15.
        if ((p = rawValue(mdb, col, 4))) {
            const std::string text = displaySingle(readAs<float>(p));
            return text.empty() ? Cell::null() : Cell::ofReal(realOfText(text));
        }
        break;
    case MDB_DOUBLE:
        if ((p = rawValue(mdb, col, 8))) {
            const double v = readAs<double>(p);
            return std::isfinite(v) ? Cell::ofReal(v) : Cell::null();
        }
        break;
    case MDB_DATETIME:
        if ((p = rawValue(mdb, col, 8))) {
            std::string text = displayDate(readAs<double>(p));
            return text.empty() ? Cell::null() : Cell::ofText(std::move(text));
        }
        break;
    case MDB_NUMERIC:
        if ((p = rawValue(mdb, col, 17)))
            return Cell::ofReal(realOfText(decimalText(p, col->col_scale)));
        break;
    case MDB_REPID:
        if ((p = rawValue(mdb, col, 16))) return Cell::ofText(guidText(p));
        break;
    default:
        break;
    }
    return Cell::null();
}

// Binds the text columns of a table to buffers of libmdb's bind size.
struct Bindings {
    std::vector<std::unique_ptr<char[]>> buffers;
    Bindings(MdbHandle* mdb, MdbTableDef* t, bool bindTexts = true) : buffers(t->num_cols) {
        for (unsigned i = 0; i < t->num_cols && bindTexts; ++i)
            if (isBound(columnAt(t, i)->col_type)) {
                // Left uninitialised: libmdb writes a terminated text before
                // each use, and untouched pages cost nothing.
                buffers[i].reset(new char[mdb->bind_size + 1]);
                buffers[i][0] = '\0';
                mdb_bind_column(t, static_cast<int>(i) + 1, buffers[i].get(), nullptr);
            }
    }
    const char* text(unsigned i) const { return buffers[i].get(); }
};

// A Jet 4 text as UTF-8: UCS-2 little-endian, or after the marker FF FE the
// "compressed" form, where a zero byte switches between one byte and two
// bytes per character. Like libmdb's C strings, the text ends at a U+0000.
void jet4Text(const unsigned char* p, std::size_t n, std::string& out) {
    out.clear();
    const bool marked = n >= 2 && p[0] == 0xFF && p[1] == 0xFE;
    bool compressed = marked;
    std::size_t i = marked ? 2 : 0;
    char16_t high = 0; // a high surrogate waiting for its partner
    auto unit = [&](char16_t u) {
        const bool isHigh = u >= 0xD800 && u < 0xDC00, isLow = u >= 0xDC00 && u < 0xE000;
        if (isLow && high) {
            appendUtf8(out, 0x10000 + ((char32_t(high) - 0xD800) << 10) + (u - 0xDC00));
            high = 0;
            return;
        }
        if (high) appendUtf8(out, 0xFFFD);
        high = isHigh ? u : 0;
        if (!isHigh) appendUtf8(out, isLow ? 0xFFFD : u);
    };
    while (i < n) {
        if (marked && p[i] == 0) {
            compressed = !compressed;
            ++i;
        } else if (compressed) {
            if (p[i] < 0x80 && !high)
                out.push_back(static_cast<char>(p[i++])); // most names are plain ASCII
            else
                unit(p[i++]);
        } else if (i + 1 < n) {
            const auto u = static_cast<char16_t>(p[i] | (p[i + 1] << 8));
            i += 2;
            if (u == 0) break;
            unit(u);
        } else {
            break;
        }
    }
    if (high) appendUtf8(out, 0xFFFD);
}

// The file mapped read-only, for the pages that hold long values. libmdb
// reads such a page with three system calls for every memo of every row.
class FileImage {
public:
    // The descriptor libmdb reads through; the map keeps its own reference.
    explicit FileImage(int fd) {
        if (fd < 0) return;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && st.st_size > 0) {
            void* m = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE,
                             fd, 0);
            if (m != MAP_FAILED) {
                data_ = static_cast<const unsigned char*>(m);
                size_ = static_cast<std::size_t>(st.st_size);
            }
        }
    }
    ~FileImage() {
        if (data_) ::munmap(const_cast<unsigned char*>(data_), size_);
    }
    FileImage(const FileImage&) = delete;
    FileImage& operator=(const FileImage&) = delete;
    bool ok() const { return data_ != nullptr; }

    // The bytes of one row of a Jet 4 page, named as a long value's pointer
    // names it (page number << 8 | row); false when it lies outside.
    bool row(std::uint32_t pageRow, const unsigned char*& bytes, std::size_t& length) const {
        constexpr std::size_t kPage = 4096, kRowCount = 12, kOffsetMask = 0x1FFF;
        const std::size_t page = pageRow >> 8, row = pageRow & 0xFF;
        if (!data_ || page == 0 || page >= size_ / kPage) return false;
        const unsigned char* p = data_ + page * kPage;
        auto u16 = [&](std::size_t at) {
            return static_cast<std::size_t>(p[at] | (p[at + 1] << 8));
        };
        if (row >= u16(kRowCount) || kRowCount + 2 + row * 2 + 2 > kPage) return false;
        const std::size_t start = u16(kRowCount + 2 + row * 2) & kOffsetMask;
        const std::size_t end = row == 0 ? kPage : u16(kRowCount + row * 2) & kOffsetMask;
        if (start > end || end > kPage) return false;
        bytes = p + start;
        length = end - start;
        return true;
    }

private:
    const unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
};

// The stored bytes of a Jet 4 memo from its field in the row: inline, on one
// other page, or a chain of pages each naming the next, as libmdb reads them.
bool memoBytes(const FileImage& image, const unsigned char* field, std::size_t fieldLength,
               std::string& raw) {
    raw.clear();
    if (fieldLength < 12) return false;
    auto u32 = [](const unsigned char* q) {
        return static_cast<std::uint32_t>(q[0] | (q[1] << 8) | (q[2] << 16)) |
               (static_cast<std::uint32_t>(q[3]) << 24);
    };
    const std::uint32_t head = u32(field), size = head & 0x3FFFFFFF;
    if (head & 0x80000000) {
        if (size > fieldLength - 12) return false;
        raw.assign(reinterpret_cast<const char*>(field + 12), size);
        return true;
    }
    std::uint32_t pageRow = u32(field + 4);
    const unsigned char* bytes = nullptr;
    std::size_t length = 0;
    if (head & 0x40000000) {
        if (!image.row(pageRow, bytes, length)) return false;
        raw.assign(reinterpret_cast<const char*>(bytes), std::min<std::size_t>(size, length));
        return true;
    }
    for (int hops = 0; pageRow != 0; ++hops) {
        if (hops > 65536 || !image.row(pageRow, bytes, length) || length < 4) return false;
        if (raw.size() + length - 4 > size) break;
        raw.append(reinterpret_cast<const char*>(bytes + 4), length - 4);
        pageRow = u32(bytes);
    }
    return true;
}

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
                if (const unsigned char* o = rawValue(mdb_, oc, len); o && len > 0)
                    row.order = orderCounter(o, static_cast<std::size_t>(len));
            }
            row.name1 = text(name1);
            row.name2 = text(name2);
            row.expression = text(expression);
            rows.push_back(std::move(row));
        }
        return rows;
    }

private:
    MdbHandle* mdb_;
    SqlEngine& engine_;
    std::map<std::string, std::string> loaded_; // folded name: the load's error, if any
    std::unique_ptr<FileImage> image_;
    std::string raw_; // a memo's stored bytes, reused

    // Access's names ignore case, and so do SQLite's.
    static std::string foldedName(std::string name) {
        for (auto& c : name)
            c = static_cast<char>(g_ascii_tolower(c));
        return name;
    }

    std::string loadFresh(const std::string& name, int depth) {
        if (MdbCatalogEntry* table = findEntry(mdb_, name, MDB_TABLE))
            return loadTable(table, name);
        if (MdbCatalogEntry* query = findEntry(mdb_, name, MDB_QUERY)) {
            Reconstruction r = reconstructSelect(queryRows(query), query->flags);
            if (!r.ok()) return "the saved query " + name + " that it reads: " + r.error;
            for (const auto& source : r.plan.sources)
                if (auto error = loadSource(source, depth + 1); !error.empty()) return error;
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
        const int start = c->cur_value_start, len = c->cur_value_len;
        if (len <= 0 || start < 0 || start + len > mdb_->fmt->pg_size) return Cell::null();
        const unsigned char* bytes = mdb_->pg_buf + start;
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
        // Jet 4 texts are decoded here from the row's bytes; Jet 3 ones are in
        // the file's code page, which libmdb knows.
        if (mdb_->f->jet_version == MDB_VER_JET4 && !image_)
            image_ = std::make_unique<FileImage>(::fileno(mdb_->f->stream));
        const bool ownTexts = mdb_->f->jet_version == MDB_VER_JET4 && image_->ok();
        Bindings bound(mdb_, t, !ownTexts);
        std::vector<Cell> cells(t->num_cols);
        mdb_rewind_table(t);
        while (mdb_fetch_row(t)) {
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
        return {};
    }
};

} // namespace

struct OpenedDatabase::Parts {
    Handle mdb;
    std::string error;
    bool catalogRead = false;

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
    parts_->mdb = openFile(path, parts_->error);
}

OpenedDatabase::~OpenedDatabase() = default;

const std::string& OpenedDatabase::error() const {
    return parts_->error;
}

int OpenedDatabase::descriptor() const {
    return parts_->mdb ? ::fileno(parts_->mdb->f->stream) : -1;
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
    // One engine for all: a table that several queries read is loaded once.
    SqlEngine engine;
    std::optional<Loader> loader;
    if (mdb) loader.emplace(mdb, engine);

    // The select of one query, or why there is none.
    auto prepare = [&](const std::string& queryName, QueryOutcome& out) {
        if (!mdb) return error;
        MdbCatalogEntry* query = findEntry(mdb, queryName, MDB_QUERY);
        if (!query) return "the database has no saved query " + queryName;
        std::vector<QueryRow> rows = loader->queryRows(query);
        if (rows.empty()) return "the saved query " + queryName + " has no definition";
        Reconstruction r = reconstructSelect(std::move(rows), query->flags);
        if (!r.ok()) return "the saved query " + queryName + ": " + r.error;
        for (const auto& source : r.plan.sources)
            if (auto failed = loader->loadSource(source, 1); !failed.empty()) return failed;
        engine.indexSortKey(r.plan);
        std::string why;
        out.sql = engine.sqlOf(r.plan, why);
        return why;
    };
    for (std::size_t k = 0; k < queryNames.size(); ++k) {
        QueryOutcome& out = outs[k];
        out.error = prepare(queryNames[k], out);
        if (!emit) {
            if (out.error.empty()) out.error = engine.runSql(out.sql, out.table);
            continue;
        }
        RowsWriter writer(emit);
        if (out.error.empty()) out.error = engine.runSql(out.sql, writer);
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
    MdbCatalogEntry* table = findEntry(mdb, tableName, MDB_TABLE);
    if (!table) {
        out.error = "the database has no table " + tableName;
        return out;
    }
    SqlEngine engine;
    Loader loader(mdb, engine);
    out.error = loader.loadSource(table->object_name, 1);
    if (!out.error.empty()) return out;
    out.sql = "SELECT * FROM " + quoteName(table->object_name);
    out.error = engine.runSql(out.sql, out.table);
    return out;
}

} // namespace zarn::data
