#pragma once
// The program's name and version, as the About box and the message boxes show them.

#include <cstdint>
#include <string>

namespace zarn {

inline constexpr const char* kApplicationTitle = "ZARN";
inline constexpr std::int16_t kVersionMajor = 3;
inline constexpr std::int16_t kVersionMinor = 8;
inline constexpr std::int16_t kVersionRevision = 0;

// "Version 3.8.0": each part as a plain integer, so no leading zeros.
std::string versionText(std::int16_t major, std::int16_t minor, std::int16_t revision);

} // namespace zarn
