/*
 * Reads at most four bytes big-endian: bytes 0x01 0x02 give 258, and any further bytes are
 * ignored.
 */
#include "reader/values/query_rows.h"

namespace zarn::reader {

std::uint32_t orderCounter(const unsigned char* bytes, std::size_t size) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size && i < 4; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

} // namespace zarn::reader
