/*
 * Converts UTF-8 text to UCS-2 and encodes UCS-2 text as the bytes Jet stores. toUcs2 decodes one
 * step at a time through utf8Step, stopping at the first malformed sequence, U+0000 or character
 * past U+FFFF and reporting the reason in error. storedText picks between plain little-endian
 * bytes and the compressed form built by compressed, which switches between one-byte and two-byte
 * modes with zero bytes.
 */
#include "jet/text.h"

#include "core/utf8.h"

#include <cstdio>

namespace zarn::jet {

std::optional<std::u16string> toUcs2(std::string_view utf8, std::string& error) {
    std::u16string out;
    // Each UTF-8 byte yields at most one UCS-2 unit, so the input size is an upper bound.
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const Utf8Step step = utf8Step(utf8, i);
        if (step.length == 0) {
            error =
                step.cutOff
                    ? "is not valid UTF-8 (cut-off sequence at byte " + std::to_string(i + 1) + ")"
                    : "is not valid UTF-8 (byte " + std::to_string(step.badByte + 1) + ")";
            return std::nullopt;
        }
        if (step.c == 0) {
            error = "contains the character U+0000, which readers take for the end of the text";
            return std::nullopt;
        }
        if (step.c > 0xFFFF) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(step.c));
            error = std::string("contains the character ") + hex +
                    ", beyond the UCS-2 range (U+FFFF) that Jet 4 text can hold";
            return std::nullopt;
        }
        out.push_back(static_cast<char16_t>(step.c));
        i += step.length;
    }
    return out;
}

namespace {

bool oneByte(char16_t c) {
    // 0 is excluded because a zero byte is the mode toggle.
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
        // Any character whose low byte is 0, such as U+0100, cannot be written in two-byte mode,
        // so compression fails.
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
    // Plain bytes of U+FEFF start with FF FE and would read back as compressed, so such text must
    // be compressed.
    const bool startsLikeCompressed = !text.empty() && text[0] == 0xFEFF;
    if (compress || startsLikeCompressed) {
        auto packed = compressed(text);
        // When compress is asked for, the packed form is kept only if strictly shorter: "ab" packs
        // to 4 bytes, as many as plain, so plain is used; empty text gives no bytes.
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
