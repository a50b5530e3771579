#pragma once
// Strict reading of comma-separated text as spreadsheets write it: a record
// per line (LF or CR LF), fields quoted with '"' where they hold commas,
// quotes or line breaks, '""' for a quote inside a quoted field, UTF-8 with an
// optional byte-order mark. Anything else is an error naming its place.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zarn::csv {

struct Field {
    std::string text;
    bool quoted = false; // "" (a quoted empty field) differs from an empty one
};

struct Record {
    std::size_t line = 0; // line on which the record starts, from 1
    std::vector<Field> fields;
};

struct ParseError {
    std::size_t line = 0;
    std::size_t column = 0; // field number within its record, from 1
    std::string message;
};

struct Parsed {
    std::vector<Record> records;
    std::optional<ParseError> error; // records is empty when set
};

Parsed parse(std::string_view text);

// A field as written back: quoted when it must be or when `always` says so.
std::string field(std::string_view text, bool always = false);

} // namespace zarn::csv
