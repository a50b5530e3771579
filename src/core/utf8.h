#pragma once
// UTF-8, the form every text takes inside the program.

#include <cstddef>
#include <string>
#include <string_view>

namespace zarn {

void appendUtf8(std::string& out, char32_t c);

// Decodes the sequence starting at text[i] into c; returns its length, or 0
// when it is not valid UTF-8 (cut off, overlong, a surrogate, beyond U+10FFFF).
std::size_t utf8At(std::string_view text, std::size_t i, char32_t& c);

} // namespace zarn
