#pragma once
// The file's numbers as it stores them, little-endian, read byte by byte
// whatever order the host keeps its own in.

#include <bit>
#include <cstdint>

namespace zarn::reader {

inline unsigned le16(const unsigned char* p) {
    return static_cast<unsigned>(p[0] | (p[1] << 8));
}

inline std::uint32_t le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(le16(p)) | (static_cast<std::uint32_t>(le16(p + 2)) << 16);
}

inline std::uint64_t le64(const unsigned char* p) {
    return static_cast<std::uint64_t>(le32(p)) | (static_cast<std::uint64_t>(le32(p + 4)) << 32);
}

// A little-endian integer of 1 to 8 bytes, sign-extended.
inline std::int64_t littleEndian(const unsigned char* p, int size) {
    std::uint64_t v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    if (size < 8 && (p[size - 1] & 0x80)) v |= ~std::uint64_t{0} << (size * 8);
    return static_cast<std::int64_t>(v);
}

// A Single and a Double as stored (IEEE 754, little-endian).
inline float leFloat(const unsigned char* p) {
    return std::bit_cast<float>(le32(p));
}
inline double leDouble(const unsigned char* p) {
    return std::bit_cast<double>(le64(p));
}

} // namespace zarn::reader
