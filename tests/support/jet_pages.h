#pragma once
// Where a test damages a Jet 4 file on purpose: the data pages of its
// largest table.

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace zarn::testing {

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
