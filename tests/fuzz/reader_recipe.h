#pragma once
// A recipe of the reader's fuzz target turned into the damaged file it
// describes (see fuzz_reader.cpp for its form), so that a test can replay one
// as an ordinary case.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zarn::fuzzing {

struct ReaderRecipe {
    std::string seed;      // the seed database's name
    std::uint8_t query;    // which of its saved queries (modulo their count)
    std::string_view rest; // the cut and the patches
};

// The recipe's parts; none when it is too short to name a seed.
inline std::optional<ReaderRecipe> readerRecipe(std::string_view input) {
    const std::size_t end = input.find('\0');
    if (end == std::string_view::npos || end + 3 > input.size()) return std::nullopt;
    return ReaderRecipe{std::string(input.substr(0, end)),
                        static_cast<std::uint8_t>(input[end + 1]), input.substr(end + 2)};
}

// The seed's bytes cut and patched as the recipe says.
inline std::string damagedSeed(std::string bytes, std::string_view rest, std::size_t page) {
    auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(rest[i]); };
    if (!rest.empty() && byte(0) != 0) {
        const std::size_t pages = bytes.size() / page;
        if (byte(0) % 8 != 1)
            bytes.resize(page * std::max<std::size_t>(1, pages * byte(0) / 256));
        else
            bytes.resize(bytes.size() * byte(0) / 256);
    }
    for (std::size_t i = 1; i + 5 <= rest.size() && !bytes.empty();) {
        const std::uint32_t at = byte(i) | byte(i + 1) << 8 | byte(i + 2) << 16 |
                                 static_cast<std::uint32_t>(byte(i + 3)) << 24;
        const std::size_t n = std::min<std::size_t>(byte(i + 4) & 63, rest.size() - i - 5);
        const std::size_t pages = std::max<std::size_t>(1, bytes.size() / page);
        const std::size_t offset =
            byte(i + 4) & 0x80
                ? ((at >> 16) % std::min<std::size_t>(16, pages)) * page + (at & 0xFFFF) % page
                : at % bytes.size();
        for (std::size_t k = 0; k < n && offset + k < bytes.size(); ++k)
            bytes[offset + k] = rest[i + 5 + k];
        i += 5 + n;
    }
    return bytes;
}

} // namespace zarn::fuzzing
