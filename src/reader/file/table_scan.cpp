#include "reader/file/table_scan.h"

#include "reader/file/column_values.h"
#include "reader/file/table_walk.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace zarn::reader {
namespace {

using namespace jetvalues;

// A text stored compressed (after its FF FE mark) in printable ASCII
// without a backslash, as most names and short texts are: its bytes are its
// UTF-8 text, and the output needs no escape in it.
bool plainCompressed(const unsigned char* p, std::size_t n) {
    if (n < 3 || p[0] != 0xFF || p[1] != 0xFE) return false;
    bool plain = true;
    for (std::size_t i = 2; i < n; ++i)
        plain &= p[i] >= 0x20 && p[i] < 0x7F && p[i] != '\\';
    return plain;
}

class RowReader {
public:
    RowReader(MdbTableDef* t, const FileImage& image) : t_(t), image_(image), cracker_(t) {}

    // Cracks the row into its fields: false when anything in it is out of place.
    bool crack(const RowPlace& row) { return cracker_.crack(row.page, row.start, row.end); }

    // The cracked row's fields, as the reader's libmdb loop makes them,
    // added to rows.
    // failure: set when a memo's bytes cannot be followed (the value is then Null).
    bool add(const RowPlace& row, StoredRows& rows, std::string& failure) {
        const unsigned char* page = row.page;
        for (unsigned i = 0; i < t_->num_cols; ++i) {
            const MdbColumn* c = cracker_.column(i);
            const FieldPlace& f = cracker_.field(i);
            if (c->col_type == MDB_TEXT || c->col_type == MDB_MEMO) {
                // Access keeps an empty text apart from no value.
                if (f.null) {
                    rows.endField(false);
                } else if (f.size == 0) {
                    rows.endField(true);
                } else if (c->col_type == MDB_TEXT && plainCompressed(page + f.start, f.size)) {
                    rows.text().append(reinterpret_cast<const char*>(page + f.start + 2),
                                       f.size - 2);
                    rows.endPlainField(true);
                } else if (c->col_type == MDB_TEXT) {
                    appendJet4Text(page + f.start, f.size, rows.text());
                    rows.endField(true);
                } else if (memoBytes(image_, page + f.start, f.size, raw_)) {
                    appendJet4Text(reinterpret_cast<const unsigned char*>(raw_.data()), raw_.size(),
                                   rows.text());
                    rows.endField(true);
                } else {
                    rows.endField(false);
                    if (failure.empty())
                        failure = "a memo of " + rowName(row, t_) + " cannot be followed";
                }
                continue;
            }
            // What libmdb leaves in the column: a Yes/No field's null bit, or
            // where its value lies (nothing for none, or an empty one).
            long long start = 0, length = 0;
            if (c->col_type == MDB_BOOL) {
                length = f.null ? 1 : 0;
            } else if (!f.null && f.size > 0) {
                start = static_cast<long long>(f.start);
                length = static_cast<long long>(f.size);
            }
            cell_ = cellAt(page, kJet4PageSize, c, start, length, nullptr, cell_);
            rows.addCell(i, cell_);
        }
        return rows.endRow();
    }

private:
    MdbTableDef* t_;
    const FileImage& image_;
    RowCracker cracker_;
    std::string raw_;
    Cell cell_; // a value of any other kind, its text's storage reused
};

} // namespace

bool directlyRead(MdbHandle* mdb, MdbTableDef* t) {
    return mdb->f->jet_version != MDB_VER_JET3 && mdb->fmt->pg_size == kJet4PageSize &&
           t->num_cols > 0;
}

std::string ScanResult::damageAfter(std::size_t rowsRead, const MdbTableDef* t) const {
    if (!failure.empty()) return failure;
    if (rowsRead >= liveRows) return {};
    if (!undecoded.empty()) return undecoded;
    return "only " + std::to_string(rowsRead) + " of the " + std::to_string(liveRows) +
           " rows of " + t->name + " could be read";
}

std::optional<ScanResult> countTableRows(MdbHandle* mdb, MdbTableDef* t, const FileImage& image) {
    if (!walkable(mdb, t, image)) return std::nullopt;
    // A Jet 4 row is cracked too, so that one libmdb passes over is named.
    std::optional<RowCracker> cracker;
    if (directlyRead(mdb, t)) cracker.emplace(t);
    ScanResult scan;
    const WalkResult walk = walkTable(mdb, t, image, [&](const RowPlace& row) {
        if (cracker && scan.undecoded.empty() && !cracker->crack(row.page, row.start, row.end))
            scan.undecoded = rowName(row, t) + " does not decode";
    });
    scan.liveRows = walk.liveRows;
    scan.failure = walk.failure;
    scan.mapRead = walk.mapRead;
    return scan;
}

std::optional<ScanResult> scanTableRows(MdbHandle* mdb, MdbTableDef* t, const FileImage& image,
                                        StoredRows& rows) {
    if (!directlyRead(mdb, t) || !walkable(mdb, t, image)) return std::nullopt;
    RowReader reader(t, image);
    // Room for the rows the table says it has (within reason: the count
    // of a damaged file may be anything, and need not be exact in a whole
    // one), texts of some 64 bytes each.
    const std::size_t expected = std::min<std::size_t>(t->num_rows, 1u << 20);
    rows.reserve(expected, expected * 64);
    ScanResult scan;
    std::string memoFailure;
    const WalkResult walk = walkTable(mdb, t, image, [&](const RowPlace& row) {
        // After a row that does not decode, libmdb reads the table: only
        // the rows are counted.
        if (!scan.undecoded.empty()) return;
        if (!reader.crack(row) || !reader.add(row, rows, memoFailure))
            scan.undecoded = rowName(row, t) + " does not decode";
    });
    scan.liveRows = walk.liveRows;
    scan.mapRead = walk.mapRead;
    scan.failure = walk.failure.empty() ? memoFailure : walk.failure;
    return scan;
}

} // namespace zarn::reader
