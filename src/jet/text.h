#pragma once
// Text as Jet 4 stores it: UCS-2 little-endian, or Access's "compressed"
// form (FF FE, then one byte per character of 1..255, with a 0 byte toggling
// to two-byte characters and back).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zarn::jet {

// UTF-8 to UCS-2. Fails (with the reason in `error`) on malformed UTF-8, on
// U+0000 (readers end the text there) and on characters beyond U+FFFF, which
// UCS-2 cannot hold.
std::optional<std::u16string> toUcs2(std::string_view utf8, std::string& error);

// The stored bytes. With `compress`, the compressed form is used when it is
// shorter. Fails only for a text that starts with U+FEFF and cannot be
// compressed: its plain bytes would read back as a compressed text.
std::optional<std::vector<std::uint8_t>> storedText(const std::u16string& text, bool compress,
                                                    std::string& error);

} // namespace zarn::jet
