#pragma once
// The values the reader moves between the file, SQLite and its output: a
// cell of a row and the kind and name of a column.

#include <cstdint>
#include <string>
#include <utility>

namespace zarn::reader {

// Currency is kept as the double nearest its decimal, and summed exactly; a
// Single as the double nearest its shortest text, which casting back to a
// float turns into the Single again.
enum class ColumnKind { Integer, Real, Single, Currency, YesNo, Text, Date, Other };

struct Cell {
    enum class Kind { Null, Integer, Real, Text } kind = Kind::Null;
    std::int64_t integer = 0;
    double real = 0;
    std::string text;

    static Cell null() { return {}; }
    static Cell ofInteger(std::int64_t v) { return {Kind::Integer, v, 0, {}}; }
    static Cell ofReal(double v) { return {Kind::Real, 0, v, {}}; }
    static Cell ofText(std::string v) { return {Kind::Text, 0, 0, std::move(v)}; }
};

struct ColumnDef {
    std::string name;
    ColumnKind kind = ColumnKind::Text;
    bool narrow = false; // of Integer kind: a Byte or an Integer field (16 bits at most)
};

} // namespace zarn::reader
