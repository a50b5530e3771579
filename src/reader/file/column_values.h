#pragma once
// The values of a row as libmdb leaves them in its page buffer, read as typed
// cells (never through libmdb's own text of numbers and dates, which follows
// the process locale), and Jet 4's text form. The reader's own; nothing else
// links libmdb.

#include "reader/file/little_endian.h"
#include "reader/values/cells.h"

// glib first: mdbtools.h uses its types without including it.
#include <glib.h>
#include <mdbtools.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zarn::reader::jetvalues {

MdbColumn* columnAt(MdbTableDef* t, unsigned i);

// length bytes from start in the page libmdb read last, or null when they
// do not all lie within it.
const unsigned char* pageBytes(const MdbHandle* mdb, long long start, long long length);
// The bytes of a fixed-size value of the current row, or null when the
// value is shorter or does not lie within the page.
const unsigned char* rawValue(MdbHandle* mdb, const MdbColumn* col, int size);

// Jet 4's Decimal (sign byte, 96-bit magnitude) as text with its scale.
std::string decimalText(const unsigned char* p, int scale);
// A GUID's 16 bytes as {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}.
std::string guidText(const unsigned char* p);
// What a binary value shows: its size.
std::string binaryMarker(std::uint64_t bytes);

ColumnKind kindOf(int type);
// Texts and memos, which libmdb decodes into bound buffers.
bool isBound(int type);
// How many bytes a value of the type takes in its row, for the types of a
// fixed size (numbers, dates, GUIDs, an OLE object's reference); else 0.
int fixedSize(int type);
// Such a value from its fixedSize(type) stored bytes, as the typed cell the
// reader loads: whole numbers as integers, Currency, Single and Decimal as
// the double nearest their text, a date as its text (Null out of Access's
// range), a GUID as its text, an OLE object as its size. scale: a Decimal's.
Cell fixedCell(int type, const unsigned char* p, int scale);
// One value of the current row; a text reuses the storage of `reuse`.
Cell cellOf(MdbHandle* mdb, const MdbColumn* col, const char* bound, Cell& reuse);
// The same from a page of pageSize bytes, the value at start of length
// bytes as libmdb would leave them in the column (length 0: no value; a
// Yes/No field's length is its null bit).
Cell cellAt(const unsigned char* page, std::size_t pageSize, const MdbColumn* col, long long start,
            long long length, const char* bound, Cell& reuse);

// A Jet 4 text (UCS-2, or its compressed form after FF FE) as UTF-8.
void jet4Text(const unsigned char* p, std::size_t n, std::string& out);
// The same added to the end of out.
void appendJet4Text(const unsigned char* p, std::size_t n, std::string& out);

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

} // namespace zarn::reader::jetvalues
