#pragma once
// Where a run of bytes lies in a buffer, checked without overflow: the
// offsets and lengths of a damaged file's rows can be anything.

#include <cstddef>
#include <optional>

namespace zarn::reader {

// The offset of the `length` bytes at `start` in a buffer of `size` bytes,
// or nothing when the run is empty, starts before the buffer or reaches
// past its end.
constexpr std::optional<std::size_t> bytesWithin(std::size_t size, long long start,
                                                 long long length) {
    if (start < 0 || length <= 0) return std::nullopt;
    const auto from = static_cast<unsigned long long>(start);
    const auto count = static_cast<unsigned long long>(length);
    if (from > size || count > size - from) return std::nullopt;
    return static_cast<std::size_t>(from);
}

} // namespace zarn::reader
