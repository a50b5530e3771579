#pragma once
// A table's rows as the reader read them, kept as the texts they show (a
// field's text depends on its value and its kind of field only): every text
// in one block, four bytes for each field besides, so that thousands of rows
// cost a handful of allocations and little memory. Each row lies in the
// block as the line the reader's output gives it ("row", a tab before each
// field, a line feed after them), so that a row whose fields need no escape
// is written out as it lies.

#include "reader/values/cells.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zarn::reader {

class StoredRows {
public:
    StoredRows() = default;
    explicit StoredRows(std::vector<ColumnKind> kinds) : kinds_(std::move(kinds)), text_(kLead) {}

    // Room for that many rows holding that many bytes of text in all.
    void reserve(std::size_t rows, std::size_t textBytes);

    std::size_t columnCount() const { return kinds_.size(); }
    std::size_t rowCount() const { return kinds_.empty() ? 0 : ends_.size() / kinds_.size(); }

    // A row of exactly columnCount() cells; false (and nothing kept) when
    // the texts would outgrow the block's 2 GiB.
    bool add(const std::vector<Cell>& cells);

    // A row field by field, straight into the block: a field's text added
    // to text() (none for no value) and then ended, or a cell added whole;
    // endRow() says false (and keeps nothing of the row) when the texts
    // outgrew the block.
    std::string& text() { return text_; }
    void endField(bool isText);
    // The same for a text known to need no escape in the output.
    void endPlainField(bool isText) {
        ends_.push_back(static_cast<std::uint32_t>(text_.size()) | (isText ? kTextBit : 0));
        text_.push_back('\t');
        fieldStart_ = text_.size();
    }
    void addCell(std::size_t column, const Cell& cell);
    bool endRow();

    // Whether the field holds a text (else a number, Yes/No or no value).
    bool isText(std::size_t row, std::size_t column) const {
        return ends_[row * kinds_.size() + column] & kTextBit;
    }
    // What the field shows: its text, its number as Access writes it, True
    // or False, nothing for no value.
    std::string_view shown(std::size_t row, std::size_t column) const {
        const std::size_t k = row * kinds_.size() + column;
        const std::size_t begin = k == 0        ? kLead.size()
                                  : column == 0 ? end(k - 1) + 1 + kLead.size()
                                                : end(k - 1) + 1;
        return std::string_view(text_).substr(begin, end(k) - begin);
    }
    // Whether no field of the row needs an escape in the output, so that
    // line() is the row's output line, its line feed included.
    bool lineAsIs(std::size_t row) const { return asIs_[row]; }
    std::string_view line(std::size_t row) const {
        const std::size_t n = kinds_.size(), begin = row == 0 ? 0 : end(row * n - 1) + 1;
        return std::string_view(text_).substr(begin, end(row * n + n - 1) + 1 - begin);
    }

    // Ask for a row's fields, or (once they are at hand) the start of its
    // texts, to be brought into the cache: for rows read out of stored order.
    void prefetchFields(std::size_t row) const {
        const std::uint32_t* ends = ends_.data() + row * kinds_.size();
        __builtin_prefetch(ends == ends_.data() ? ends : ends - 1);
        __builtin_prefetch(ends + kinds_.size() - 1);
    }
    void prefetchTexts(std::size_t row) const {
        const char* text = shown(row, 0).data();
        __builtin_prefetch(text);
        __builtin_prefetch(text + 64);
    }

private:
    static constexpr std::uint32_t kTextBit = 0x80000000u;
    static constexpr std::string_view kLead = "row\t"; // before a row's first field
    std::vector<ColumnKind> kinds_;
    std::string text_;                      // the rows' lines
    std::vector<std::uint32_t> ends_;       // where each field ends in text_, and kTextBit
    std::vector<std::uint8_t> asIs_;        // each row's lineAsIs()
    std::size_t fieldStart_ = kLead.size(); // where the field being added begins
    bool rowAsIs_ = true;                   // no field of the row being added needs an escape

    std::size_t end(std::size_t k) const { return ends_[k] & ~kTextBit; }
};

} // namespace zarn::reader
