/*
 * Converts between Windows-1252 bytes and UTF-8 text one character at a time. Decoding takes bytes
 * 0x80..0x9F through kHigh and every other byte as the code point of the same number. Encoding
 * reads each code point with utf8At and maps it back through byteFor.
 */
#include "files/cp1252.h"

#include "core/utf8.h"

#include <array>
#include <cstdint>

namespace zarn::files {

namespace {

// Code points of bytes 0x80..0x9F; the rest of the range is Latin-1.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

int byteFor(char32_t c) {
    // Code points 0x80..0x9F are not their own bytes: only those listed in kHigh map back, so
    // U+0081 gives 0x81, U+20AC gives 0x80, and U+0080 gives -1, which is written as '?'.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
    for (std::size_t k = 0; k < kHigh.size(); ++k)
        if (kHigh[k] == c) return static_cast<int>(0x80 + k);
    return -1;
}

} // namespace

std::string decodeCp1252(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        appendUtf8(out, b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char32_t(b));
    }
    return out;
}

std::string encodeCp1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t c = 0;
        std::size_t len = utf8At(utf8, i, c);
        if (len == 0) {
            out.push_back(utf8[i]); // not UTF-8: keep the byte as it is
            ++i;
            continue;
        }
        const int b = byteFor(c);
        out.push_back(b < 0 ? '?' : static_cast<char>(b));
        i += len;
    }
    return out;
}

} // namespace zarn::files
