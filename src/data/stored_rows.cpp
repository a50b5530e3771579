#include "data/stored_rows.h"

#include "data/access_text.h"

namespace zarn::data {

void StoredRows::reserve(std::size_t rows, std::size_t textBytes) {
    ends_.reserve(rows * kinds_.size());
    text_.reserve(textBytes);
}

bool StoredRows::add(const std::vector<Cell>& cells) {
    const std::size_t before = text_.size();
    for (std::size_t c = 0; c < kinds_.size(); ++c) {
        const Cell& cell = cells[c];
        std::uint32_t text = 0;
        switch (cell.kind) {
        case Cell::Kind::Null:
            break;
        case Cell::Kind::Integer:
            // As SQLite gives them back and the query's output shows them.
            if (kinds_[c] == ColumnKind::YesNo)
                text_ += cell.integer != 0 ? "True" : "False";
            else
                text_ += displayInteger(cell.integer);
            break;
        case Cell::Kind::Real:
            text_ += displayDouble(cell.real);
            break;
        case Cell::Kind::Text:
            text_ += cell.text;
            text = kTextBit;
            break;
        }
        if (text_.size() >= kTextBit) {
            text_.resize(before);
            ends_.resize(ends_.size() - c);
            return false;
        }
        ends_.push_back(static_cast<std::uint32_t>(text_.size()) | text);
    }
    return true;
}

} // namespace zarn::data
