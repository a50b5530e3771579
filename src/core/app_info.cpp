/*
 * Builds the version text the program shows, as in "Version 3.8.0".
 */
#include "core/app_info.h"

#include "core/numbers.h"

namespace zarn {

std::string versionText(std::int16_t major, std::int16_t minor, std::int16_t revision) {
    return "Version " + integerText(major) + "." + integerText(minor) + "." + integerText(revision);
}

} // namespace zarn
