// The reader's output as the program parses it: any bytes decode to rows, a
// message or "garbage", and whatever decodes is exactly what the encoder
// writes for it (one spelling per content, so nothing slips through loosely).
// Any texts, encoded, decode to themselves.

#include "boundary/row_stream.h"

#include "fuzz_check.h"

#include <cstdint>
#include <string>

using namespace zarn::data;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const DecodedRows decoded = decodeRows(text);
    if (decoded.garbage) {
        FUZZ_CHECK(!decoded.table && !decoded.error.empty());
    } else if (decoded.table) {
        FUZZ_CHECK(decoded.error.empty());
        FUZZ_CHECK(!decoded.table->names.empty());
        for (const auto& row : decoded.table->rows())
            FUZZ_CHECK(row.size() == decoded.table->names.size());
        FUZZ_CHECK(encodeRows(ResultTable{decoded.table->names, decoded.table->rows()},
                              decoded.damage) == text);
    } else {
        // The message alone, or after the names and rows of a query that
        // failed on the way: the text ends in the error line as written.
        const std::string alone = encodeError(decoded.error);
        const std::size_t header = alone.find('\n') + 1;
        FUZZ_CHECK(text.substr(0, header) == alone.substr(0, header) &&
                       text.ends_with(alone.substr(header)),
                   decoded.error);
    }

    // The input's bytes as the cells of a two-column table, split at 0xFF.
    ResultTable table;
    std::vector<std::string> cells;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= size; ++i)
        if (i == size || data[i] == 0xFF) {
            cells.emplace_back(text.substr(start, i - start));
            start = i + 1;
        }
    table.names = {cells[0], cells.size() > 1 ? cells[1] : std::string()};
    for (std::size_t k = 2; k + 1 < cells.size(); k += 2)
        table.rows.push_back({cells[k], cells[k + 1]});
    const DecodedRows back = decodeRows(encodeRows(table));
    FUZZ_CHECK(back.table && !back.garbage && back.damage.empty());
    FUZZ_CHECK(back.table->names == table.names && back.table->rows() == table.rows);
    if (!text.empty()) {
        const DecodedRows damaged = decodeRows(encodeRows(table, text));
        FUZZ_CHECK(damaged.table && damaged.damage == text);
    }

    const DecodedRows message = decodeRows(encodeError(text));
    FUZZ_CHECK(!message.table && !message.garbage && message.error == text);
    return 0;
}
