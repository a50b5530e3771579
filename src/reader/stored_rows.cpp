#include "reader/stored_rows.h"

#include "reader/access_text.h"

namespace zarn::data {

void StoredRows::reserve(std::size_t rows, std::size_t textBytes) {
    ends_.reserve(rows * kinds_.size());
    text_.reserve(textBytes);
}

void StoredRows::addCell(std::size_t column, const Cell& cell) {
    switch (cell.kind) {
    case Cell::Kind::Null:
        break;
    case Cell::Kind::Integer:
        // As SQLite gives them back and the query's output shows them.
        if (kinds_[column] == ColumnKind::YesNo)
            text_ += cell.integer != 0 ? "True" : "False";
        else
            text_ += displayInteger(cell.integer);
        break;
    case Cell::Kind::Real:
        text_ += displayDouble(cell.real);
        break;
    case Cell::Kind::Text:
        text_ += cell.text;
        break;
    }
    endField(cell.kind == Cell::Kind::Text);
}

bool StoredRows::endRow() {
    if (text_.size() < kTextBit) return true;
    // The row's fields are the last of ends_; the block ends where the row before ended.
    const std::size_t fields = ends_.size() % kinds_.size();
    const std::size_t row = ends_.size() - (fields ? fields : kinds_.size());
    text_.resize(row == 0 ? 0 : ends_[row - 1] & ~kTextBit);
    ends_.resize(row);
    return false;
}

bool StoredRows::add(const std::vector<Cell>& cells) {
    for (std::size_t c = 0; c < kinds_.size(); ++c)
        addCell(c, cells[c]);
    return endRow();
}

} // namespace zarn::data
