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
// Inside a field '\' is written "\\", tab "\t", line feed "\n", carriage
// return "\r" and any other control character "\xHH".

#include "data/sql_engine.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zarn::data {

std::string encodeRows(const ResultTable& table);

// Writes the same text as encodeRows straight from a running query, without
// holding its rows.
class RowsWriter : public RowSink {
public:
    explicit RowsWriter(std::string& out) : out_(out) {}
    void names(const std::vector<std::string>& names) override;
    void row(const std::vector<std::string>& cells) override;
    void end(); // the closing line with the row count

private:
    std::string& out_;
    std::size_t rows_ = 0;
};
std::string encodeError(std::string_view message);

struct DecodedRows {
    std::optional<ResultTable> table; // set for a well-formed list of rows
    std::string error;                // the reader's message, or what was malformed
    bool garbage = false;             // the text broke the format
};

DecodedRows decodeRows(std::string_view text);

// The output for several queries: their lists (or errors) one after the
// other, each from its own header line. One entry per list found; text
// before the first header counts as a list of its own, and garbage.
std::vector<DecodedRows> decodeRowSets(std::string_view text);

} // namespace zarn::data
