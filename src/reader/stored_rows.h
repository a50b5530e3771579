#pragma once
// A table's rows as the reader read them, kept as the texts they show (a
// field's text depends on its value and its kind of field only): every text
// in one block, four bytes for each field besides, so that thousands of rows
// cost a handful of allocations and little memory.

#include "reader/sql_engine.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zarn::data {

class StoredRows {
public:
    StoredRows() = default;
    explicit StoredRows(std::vector<ColumnKind> kinds) : kinds_(std::move(kinds)) {}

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
    void endField(bool isText) {
        ends_.push_back(static_cast<std::uint32_t>(text_.size()) | (isText ? kTextBit : 0));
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
        const std::uint32_t begin = k == 0 ? 0 : ends_[k - 1] & ~kTextBit;
        return std::string_view(text_).substr(begin, (ends_[k] & ~kTextBit) - begin);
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
    std::vector<ColumnKind> kinds_;
    std::string text_;
    std::vector<std::uint32_t> ends_; // where each field ends in text_, and kTextBit
};

} // namespace zarn::data
