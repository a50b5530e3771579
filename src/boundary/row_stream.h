#pragma once
// The reader tool's output: a line-based text that people can read and the
// program parses strictly (anything off the format is garbage, i.e. no rows).
//
//   zarn-rows 1
//   names<TAB>Weapon Name<TAB>Damage
//   row<TAB>Axe<TAB>12
//   end<TAB>1
//
// or, when the query cannot be read:
//
//   zarn-rows 1
//   error<TAB>the saved query X: a crosstab query is not supported
//
// A query that fails after some rows were written ends with the error line
// in place of the end line. Rows read from a damaged file (pages or rows
// that could not be read were left out) carry one line before the end line:
//
//   damaged<TAB>the table Weapons: 143 of its 168 rows could be read
//
// Inside a field '\' is written "\\", tab "\t", line feed "\n", carriage
// return "\r" and any other control character "\xHH".

#include "boundary/growing_block.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zarn::data {

// Rows of display texts under their field names.
struct ResultTable {
    std::vector<std::string> names;
    std::vector<std::vector<std::string>> rows;
};

// Receives a result as it is stepped through: the names once, then each row.
// The row's strings are reused for the next row (no allocation per row).
class RowSink {
public:
    virtual ~RowSink() = default;
    virtual void names(const std::vector<std::string>& names) = 0;
    virtual void row(const std::vector<std::string>& cells) = 0;
    // The same from views of texts kept elsewhere.
    virtual void rowOfViews(const std::vector<std::string_view>& cells) {
        views_.resize(cells.size());
        for (std::size_t k = 0; k < cells.size(); ++k)
            views_[k].assign(cells[k]);
        row(views_);
    }

    // Whether the sink takes rows already written as row lines.
    virtual bool takesLines() const { return false; }
    // count rows already written as the lines RowsWriter writes ("row",
    // then each field after a tab, none of them escaped, then a line feed),
    // one after the other; only for a sink that takes them.
    virtual void lines(std::string_view, std::size_t) {}

private:
    std::vector<std::string> views_; // reused row after row
};

// Whether a field is written as it is, with nothing in it escaped.
bool writtenAsIs(std::string_view field);

// damage: empty, or what the damage line says.
std::string encodeRows(const ResultTable& table, std::string_view damage = {});

// Writes the same text as encodeRows straight from a running query, without
// holding its rows: the text goes to `emit` whenever a good piece of it is
// ready. A query that fails after its first rows ends its list with an error
// line instead of the end line.
class RowsWriter : public RowSink {
public:
    using Emit = std::function<void(std::string_view)>;
    explicit RowsWriter(Emit out) : emit_(std::move(out)) {}
    void names(const std::vector<std::string>& names) override;
    void row(const std::vector<std::string>& cells) override;
    void rowOfViews(const std::vector<std::string_view>& cells) override;
    bool takesLines() const override { return true; }
    void lines(std::string_view text, std::size_t count) override;
    void end();                          // the closing line with the row count
    void damaged(std::string_view what); // before end(): rows are missing, and why
    void fail(std::string_view message); // the query's error, in place of its rows

private:
    Emit emit_;
    std::string buffer_;
    std::size_t rows_ = 0;
    bool started_ = false;
    void flush();
    void rowDone();
};
std::string encodeError(std::string_view message);

// Rows of display texts under their field names, as the program keeps what
// the reader gave: every cell's text in one block, so that thousands of rows
// cost a handful of allocations. The lists of one run of the reader share
// their blocks; a copy shares them too, until rows are added to it.
class TextTable {
public:
    std::vector<std::string> names;

    std::size_t rowCount() const { return names.empty() ? 0 : cells_ / names.size(); }
    // Valid for row < rowCount() and column < names.size().
    std::string_view cell(std::size_t row, std::size_t column) const {
        const std::size_t k = row * names.size() + column;
        const std::uint32_t* ends = storage_->ends.data() + endsBase_;
        const std::size_t begin = k == 0 ? 0 : ends[k - 1];
        return std::string_view(storage_->text.data() + textBase_ + begin, ends[k] - begin);
    }
    // A row of exactly names.size() cells.
    void addRow(const std::vector<std::string>& cells);
    // The rows as texts of their own, for comparisons.
    std::vector<std::vector<std::string>> rows() const;

private:
    friend class RowSetsDecoder;
    struct Storage {
        // Both grow in place as rows arrive (thousands of rows, a few MiB).
        GrowingBlock<char> text;
        // Where each cell ends, from the start of its table's text; four
        // bytes each, as the reader's output is far smaller than 4 GiB (a
        // read stops at 64 MiB).
        GrowingBlock<std::uint32_t> ends;
    };
    // Rows added next go at the end of blocks of this table's own.
    void ownStorage();
    std::size_t textSize() const {
        return cells_ == 0 ? 0 : storage_->ends[endsBase_ + cells_ - 1];
    }

    std::shared_ptr<Storage> storage_;
    std::size_t textBase_ = 0; // where this table's text starts in the storage's
    std::size_t endsBase_ = 0; // where its cell ends start in the storage's
    std::size_t cells_ = 0;
};

struct DecodedRows {
    std::optional<TextTable> table; // set for a well-formed list of rows
    std::string damage;             // set when the rows came from a damaged file
    std::string error;              // the reader's message, or what was malformed
    bool garbage = false;           // the text broke the format
};

// Exactly one list (or error); anything more or less is garbage.
DecodedRows decodeRows(std::string_view text);

// Decodes the output for several queries as it arrives, line by line, so
// that the program decodes while the reader still works.
class RowSetsDecoder {
public:
    void feed(std::string_view chunk);
    // One entry per list (or error) found; after garbage the last entry says
    // what was malformed and nothing more is read.
    std::vector<DecodedRows> finish();

private:
    enum class Expect { Header, Names, Rows } expect_ = Expect::Header;
    std::string partial_; // a line not yet ended
    std::vector<DecodedRows> sets_;
    TextTable table_;
    // The blocks every list of this output goes into, one after the other.
    std::shared_ptr<TextTable::Storage> storage_;
    std::string damage_;
    std::vector<std::string> fields_;
    bool broken_ = false;
    void line(std::string_view text);
    bool addRow(std::string_view fields);
    void startTable();
    void dropTable();
    void garbage(const std::string& why);
};

// The output for several queries: their lists (or errors) one after the
// other, each from its own header line.
std::vector<DecodedRows> decodeRowSets(std::string_view text);

} // namespace zarn::data
