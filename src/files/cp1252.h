#pragma once
// Windows-1252, the 8-bit character set of the files players bring from
// Windows installations. Both directions work on UTF-8 std::strings.

#include <string>
#include <string_view>

namespace zarn::files {

// Every byte decodes; the five bytes Windows-1252 leaves undefined (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) become the control characters of the same number,
// as Windows itself maps them, so they survive a round trip.
std::string decodeCp1252(std::string_view bytes);

// Characters without a Windows-1252 byte become '?'. Invalid UTF-8 bytes
// are taken as Windows-1252 bytes already.
std::string encodeCp1252(std::string_view utf8);

} // namespace zarn::files
