#include "jet/text.h"

#include <cstdio>

namespace zarn::jet {

std::optional<std::u16string> toUcs2(std::string_view utf8, std::string& error) {
    std::u16string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto b0 = static_cast<unsigned char>(utf8[i]);
        char32_t cp = 0;
        int extra = 0;
        if (b0 < 0x80) {
            cp = b0;
        } else if ((b0 & 0xE0) == 0xC0) {
            cp = b0 & 0x1F;
            extra = 1;
        } else if ((b0 & 0xF0) == 0xE0) {
            cp = b0 & 0x0F;
            extra = 2;
        } else if ((b0 & 0xF8) == 0xF0) {
            cp = b0 & 0x07;
            extra = 3;
        } else {
            error = "is not valid UTF-8 (byte " + std::to_string(i + 1) + ")";
            return std::nullopt;
        }
        if (i + extra >= utf8.size()) {
            error = "is not valid UTF-8 (cut-off sequence at byte " + std::to_string(i + 1) + ")";
            return std::nullopt;
        }
        for (int k = 1; k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(utf8[i + k]);
            if ((b & 0xC0) != 0x80) {
                error = "is not valid UTF-8 (byte " + std::to_string(i + k + 1) + ")";
                return std::nullopt;
            }
            cp = (cp << 6) | (b & 0x3F);
        }
        // Overlong forms and UTF-16 surrogates are not UTF-8.
        static constexpr char32_t kMinOf[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMinOf[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
            error = "is not valid UTF-8 (byte " + std::to_string(i + 1) + ")";
            return std::nullopt;
        }
        if (cp == 0) {
            error = "contains the character U+0000, which readers take for the end of the text";
            return std::nullopt;
        }
        if (cp > 0xFFFF) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(cp));
            error = std::string("contains the character ") + hex +
                    ", beyond the UCS-2 range (U+FFFF) that Jet 4 text can hold";
            return std::nullopt;
        }
        out.push_back(static_cast<char16_t>(cp));
        i += extra + 1;
    }
    return out;
}

namespace {

bool oneByte(char16_t c) {
    return c >= 1 && c <= 0xFF;
}

// Mixed-mode compressed form, or nothing when some character can be written
// in neither mode (a two-byte character whose low byte is 0 would read as a
// mode toggle).
std::optional<std::vector<std::uint8_t>> compressed(const std::u16string& text) {
    std::vector<std::uint8_t> out{0xFF, 0xFE};
    bool compressedMode = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (oneByte(c)) {
            if (!compressedMode) {
                // Back to one-byte mode only when the run pays for the toggle.
                const bool runOfTwo = i + 1 < text.size() && oneByte(text[i + 1]);
                if (runOfTwo || i + 1 == text.size()) {
                    out.push_back(0);
                    compressedMode = true;
                }
            }
            if (compressedMode) {
                out.push_back(static_cast<std::uint8_t>(c));
                continue;
            }
        }
        if ((c & 0xFF) == 0) return std::nullopt;
        if (compressedMode) {
            out.push_back(0);
            compressedMode = false;
        }
        out.push_back(static_cast<std::uint8_t>(c & 0xFF));
        out.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    return out;
}

} // namespace

std::optional<std::vector<std::uint8_t>> storedText(const std::u16string& text, bool compress,
                                                    std::string& error) {
    const bool startsLikeCompressed = !text.empty() && text[0] == 0xFEFF;
    if (compress || startsLikeCompressed) {
        auto packed = compressed(text);
        if (packed && (startsLikeCompressed || packed->size() < text.size() * 2)) return packed;
        if (startsLikeCompressed) {
            error = "starts with U+FEFF and holds a character that the compressed form cannot "
                    "carry, so it cannot be stored unambiguously";
            return std::nullopt;
        }
    }
    std::vector<std::uint8_t> out;
    out.reserve(text.size() * 2);
    for (char16_t c : text) {
        out.push_back(static_cast<std::uint8_t>(c & 0xFF));
        out.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    return out;
}

} // namespace zarn::jet
