#include "reader/values/stored_rows.h"

#include "boundary/row_stream.h"
#include "reader/values/fresh_pages.h"
#include "reader/values/number_text.h"

namespace zarn::reader {

void StoredRows::reserve(std::size_t rows, std::size_t textBytes) {
    ends_.reserve(rows * kinds_.size());
    asIs_.reserve(rows);
    // Each row's line besides its texts: its lead, a tab or line feed after each field.
    text_.reserve(textBytes + rows * (kLead.size() + kinds_.size()) + kLead.size());
    makePagesNow(ends_.data(), ends_.capacity() * sizeof(std::uint32_t));
    makePagesNow(text_.data(), text_.capacity());
}

void StoredRows::endField(bool isText) {
    rowAsIs_ = rowAsIs_ && zarn::data::writtenAsIs(std::string_view(text_).substr(fieldStart_));
    endPlainField(isText);
}

void StoredRows::addCell(std::size_t column, const Cell& cell) {
    std::string& out = text_;
    switch (cell.kind) {
    case Cell::Kind::Null:
        break;
    case Cell::Kind::Integer:
        // As SQLite gives them back and the query's output shows them.
        if (kinds_[column] == ColumnKind::YesNo)
            out += cell.integer != 0 ? "True" : "False";
        else
            out += displayInteger(cell.integer);
        break;
    case Cell::Kind::Real:
        out += displayDouble(cell.real);
        break;
    case Cell::Kind::Text:
        out += cell.text;
        return endField(true);
    }
    endPlainField(false); // numbers, True and False are written as they are
}

bool StoredRows::endRow() {
    const bool kept = text_.size() < kTextBit;
    if (kept) {
        text_.back() = '\n'; // in place of the tab after its last field
        asIs_.push_back(rowAsIs_);
    } else {
        // The row's fields are the last of ends_; the block ends where the
        // row before ended.
        const std::size_t fields = ends_.size() % kinds_.size();
        const std::size_t row = ends_.size() - (fields ? fields : kinds_.size());
        text_.resize(row == 0 ? 0 : end(row - 1) + 1);
        ends_.resize(row);
    }
    text_ += kLead;
    fieldStart_ = text_.size();
    rowAsIs_ = true;
    return kept;
}

bool StoredRows::add(const std::vector<Cell>& cells) {
    for (std::size_t c = 0; c < kinds_.size(); ++c)
        addCell(c, cells[c]);
    return endRow();
}

} // namespace zarn::reader
