/*
 * Converts between code points and UTF-8 bytes. appendUtf8 picks one to four bytes by the value's
 * range. utf8Step takes a length from the lead byte, folds six bits from each continuation byte,
 * refuses overlong forms, surrogates and values past U+10FFFF, and reports where the sequence
 * broke. utf8At keeps only the character and length.
 */
#include "core/utf8.h"

namespace zarn {

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        // Example: U+00E9 gives 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

Utf8Step utf8Step(std::string_view text, std::size_t i) {
    Utf8Step step;
    // A bad lead byte or a refused value leaves badByte at the sequence start.
    step.badByte = i;
    if (i >= text.size()) {
        step.cutOff = true;
        return step;
    }
    const auto b0 = static_cast<unsigned char>(text[i]);
    // Stray continuation bytes 0x80 to 0xBF and leads from 0xF8 up get length 0.
    const std::size_t len = b0 < 0x80             ? 1
                            : (b0 & 0xE0) == 0xC0 ? 2
                            : (b0 & 0xF0) == 0xE0 ? 3
                            : (b0 & 0xF8) == 0xF0 ? 4
                                                  : 0;
    if (len == 0) return step;
    if (i + len > text.size()) {
        step.cutOff = true;
        return step;
    }
    char32_t c = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80) {
            step.badByte = i + k;
            return step;
        }
        c = (c << 6) | (b & 0x3F);
    }
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    // kMin catches overlong forms: C0 80 decodes to 0, which is below 0x80.
    if (c < kMin[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return step;
    step.c = c;
    step.length = len;
    return step;
}

std::size_t utf8At(std::string_view text, std::size_t i, char32_t& c) {
    const Utf8Step step = utf8Step(text, i);
    // c is left as passed when the sequence is invalid.
    if (step.length != 0) c = step.c;
    return step.length;
}

} // namespace zarn
