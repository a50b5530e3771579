#pragma once
// A table's rows as the reader read them, kept compactly: every text in one
// block, every value in a slot of its own, so that thousands of rows cost a
// handful of allocations.

#include "data/sql_engine.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zarn::data {

class StoredRows {
public:
    explicit StoredRows(std::size_t columns = 0) : columns_(columns) {}

    // Room for that many rows holding that many bytes of text in all.
    void reserve(std::size_t rows, std::size_t textBytes) {
        slots_.reserve(rows * columns_);
        text_.reserve(textBytes);
    }

    std::size_t columnCount() const { return columns_; }
    std::size_t rowCount() const { return columns_ ? slots_.size() / columns_ : 0; }

    // A row of exactly columnCount() cells; false (and nothing kept) when
    // the texts would outgrow the block's 4 GiB.
    bool add(const std::vector<Cell>& cells) {
        std::size_t more = 0;
        for (const Cell& cell : cells)
            more += cell.kind == Cell::Kind::Text ? cell.text.size() : 0;
        if (text_.size() + more > UINT32_MAX) return false;
        for (const Cell& cell : cells) {
            Slot slot{cell.kind, {}};
            if (cell.kind == Cell::Kind::Integer) slot.integer = cell.integer;
            if (cell.kind == Cell::Kind::Real) slot.real = cell.real;
            if (cell.kind == Cell::Kind::Text) {
                slot.text = {static_cast<std::uint32_t>(text_.size()),
                             static_cast<std::uint32_t>(cell.text.size())};
                text_ += cell.text;
            }
            slots_.push_back(slot);
        }
        return true;
    }

    Cell::Kind kind(std::size_t row, std::size_t column) const { return at(row, column).kind; }
    std::int64_t integer(std::size_t row, std::size_t column) const {
        return at(row, column).integer;
    }
    double real(std::size_t row, std::size_t column) const { return at(row, column).real; }
    std::string_view text(std::size_t row, std::size_t column) const {
        const Slot& s = at(row, column);
        return std::string_view(text_).substr(s.text.begin, s.text.length);
    }

private:
    struct Span {
        std::uint32_t begin, length;
    };
    struct Slot {
        Cell::Kind kind;
        union {
            std::int64_t integer;
            double real;
            Span text;
        };
    };
    std::size_t columns_;
    std::vector<Slot> slots_;
    std::string text_;
    const Slot& at(std::size_t row, std::size_t column) const {
        return slots_[row * columns_ + column];
    }
};

} // namespace zarn::data
