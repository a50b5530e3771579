#pragma once
// UTF-8, the form every text takes inside the program. The one decoder:
// every reader of UTF-8 in the program goes through utf8Step or utf8At.

#include <cstddef>
#include <string>
#include <string_view>

namespace zarn {

void appendUtf8(std::string& out, char32_t c);

// One sequence read from a text: its character and length, or a length of 0
// when it is not valid UTF-8 (cut off, overlong, a surrogate, beyond
// U+10FFFF). Then cutOff says the text ends within the sequence, and
// otherwise badByte is the offset of the first byte that makes it invalid.
struct Utf8Step {
    char32_t c = 0;
    std::size_t length = 0;
    bool cutOff = false;
    std::size_t badByte = 0;
};

Utf8Step utf8Step(std::string_view text, std::size_t i);

// Decodes the sequence starting at text[i] into c; returns its length, or 0
// when it is not valid UTF-8.
std::size_t utf8At(std::string_view text, std::size_t i, char32_t& c);

} // namespace zarn
