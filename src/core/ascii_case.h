#pragma once
// The one case fold of names and keywords: ASCII letters only, whatever the
// user's locale (Access and SQLite fold their names so, and a byte of UTF-8
// must never change).

#include <string>
#include <string_view>

namespace zarn {

// 'A'..'Z' to 'a'..'z'; every other unit unchanged (char, char16_t, char32_t).
template <class Unit> constexpr Unit asciiLower(Unit c) {
    return c >= Unit('A') && c <= Unit('Z') ? static_cast<Unit>(c - Unit('A') + Unit('a')) : c;
}

template <class Unit> std::basic_string<Unit> asciiLowered(std::basic_string<Unit> s) {
    for (auto& c : s)
        c = asciiLower(c);
    return s;
}
inline std::string asciiLowered(std::string_view s) {
    return asciiLowered(std::string(s));
}
inline std::string asciiLowered(const char* s) {
    return asciiLowered(std::string(s));
}

constexpr bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (asciiLower(a[k]) != asciiLower(b[k])) return false;
    return true;
}

} // namespace zarn
