#pragma once
// Where a test damages a Jet 4 file on purpose: its little-endian numbers,
// the data pages of its largest table, a table's usage map.

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace zarn::testing {

// The little-endian numbers of a file's bytes, read and written.
inline unsigned u16(const std::string& b, std::size_t at) {
    return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
}
inline std::uint32_t u32(const std::string& b, std::size_t at) {
    return u16(b, at) | static_cast<std::uint32_t>(u16(b, at + 2)) << 16;
}
inline void put16(std::string& b, std::size_t at, unsigned v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>(v >> 8 & 0xFF);
}
inline void put32(std::string& b, std::size_t at, std::uint32_t v) {
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}

// The first byte of the usage map of the table whose definition lies on
// that page: the definition names the map's row (page << 8 | row).
inline std::size_t usageMapAt(const std::string& b, std::uint32_t definition) {
    constexpr std::size_t kPage = 4096;
    const std::uint32_t row = u32(b, definition * kPage + 55);
    const std::size_t page = (row >> 8) * kPage;
    return page + (u16(b, page + 14 + (row & 0xFF) * 2) & 0x1FFF);
}

// The offsets of the data pages (type 1) of the table that owns the most of
// them, in file order; empty when the file has none.
inline std::vector<std::size_t> dataPagesOfLargestTable(const std::string& bytes) {
    constexpr std::size_t kPage = 4096;
    std::map<std::uint32_t, std::vector<std::size_t>> byOwner;
    for (std::size_t at = kPage; at + kPage <= bytes.size(); at += kPage) {
        std::uint32_t owner = 0;
        std::memcpy(&owner, bytes.data() + at + 4, 4);
        if (bytes[at] == 1) byOwner[owner].push_back(at);
    }
    std::vector<std::size_t> most;
    for (auto& [owner, pages] : byOwner)
        if (pages.size() > most.size()) most = std::move(pages);
    return most;
}

} // namespace zarn::testing
