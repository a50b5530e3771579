#pragma once
// The rows of MSysQueries that hold a saved query's definition, as the file
// keeps them: what the file reader gives and the reconstruction reads.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace zarn::reader {

// One MSysQueries row of a query.
struct QueryRow {
    int attribute = 0;
    std::optional<int> flag;
    std::string name1;
    std::string name2;
    std::string expression;
    std::uint32_t order = 0; // the 4-byte big-endian counter of the Order column
};

// Order as Access numbers it: the bytes of the Order column read big-endian.
std::uint32_t orderCounter(const unsigned char* bytes, std::size_t size);

} // namespace zarn::reader
