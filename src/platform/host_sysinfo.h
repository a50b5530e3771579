#pragma once
// The host's side of the system information button: its registry, the
// launch of a command line and the file test.
//
// On Windows these are the real registry and process launch. Other hosts
// have no registry, so a stand-in answers the one value that matters: the
// tool's command ("PATH" under the MSINFO key) names the first desktop
// system information program found on PATH, and is absent when there is
// none, so the button then ends in its "unavailable" message.

#include "core/sysinfo.h"

#include <array>
#include <memory>
#include <string_view>

namespace zarn::platform {

std::unique_ptr<Registry> hostRegistry();
std::unique_ptr<SysInfoHost> hostSysInfo();

#ifndef _WIN32
// What the stand-in looks for on PATH, in this order.
inline constexpr std::array<std::string_view, 7> kSysInfoTools = {
    "hardinfo2", "hardinfo", "kinfocenter", "cpu-x", "i-nex", "lshw-gtk", "sysinfo",
};
#endif

} // namespace zarn::platform
