#include "core/sysinfo.h"

#include <charconv>

namespace zarn {

namespace {

// The stored bytes least significant first, read as a signed 32-bit number;
// bytes dropped from the end count as zero.
std::optional<std::string> dwordText(const std::string& kept) {
    if (kept.size() > 4) return std::nullopt;
    std::uint32_t bits = 0;
    for (auto it = kept.rbegin(); it != kept.rend(); ++it)
        bits = (bits << 8) | static_cast<unsigned char>(*it);
    char buf[16];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<std::int32_t>(bits));
    return std::string(buf, end);
}

SysInfoOutcome launchTool(SysInfoHost& host, const std::string& commandLine) {
    if (commandLine.empty()) return SysInfoOutcome::Unavailable;
    return host.launch(commandLine) ? SysInfoOutcome::Launched : SysInfoOutcome::Unavailable;
}

} // namespace

KeyValueResult GetKeyValue(Registry& registry, RegistryRoot KeyRoot, const std::string& KeyName,
                           const std::string& SubKeyRef, std::string& KeyVal) {
    const auto key = registry.openKey(KeyRoot, KeyName, kKeyRead);
    if (!key) {
        KeyVal.clear();
        return KeyValueResult::NotRead;
    }
    auto fail = [&] {
        KeyVal.clear();
        registry.closeKey(*key);
        return KeyValueResult::NotRead;
    };

    const auto data = registry.queryValue(*key, SubKeyRef, kValueBufferSize);
    if (!data || data->bytes.size() > kValueBufferSize) return fail();
    const std::size_t size = data->bytes.size();
    if (size == 0) {
        registry.closeKey(*key); // giving up is no reason to leak the key
        return KeyValueResult::NoData;
    }
    // The data size counts a text's closing NUL; a number's zero top byte
    // goes the same way.
    const std::string kept = data->bytes.substr(0, data->bytes[size - 1] == '\0' ? size - 1 : size);

    switch (data->type) {
    case kRegSz:
        KeyVal = kept;
        break;
    case kRegDword: {
        auto text = dwordText(kept);
        if (!text) return fail();
        KeyVal = *text;
        break;
    }
    default:
        break; // KeyVal stays as passed
    }
    registry.closeKey(*key);
    return KeyValueResult::Read;
}

SysInfoOutcome StartSysInfo(Registry& registry, SysInfoHost& host) {
    std::string keyVal;
    switch (GetKeyValue(registry, kHkeyLocalMachine, kMsinfoKey, kMsinfoValue, keyVal)) {
    case KeyValueResult::Read:
        return launchTool(host, keyVal); // no existence test on this one
    case KeyValueResult::NoData:
        return SysInfoOutcome::Unavailable;
    case KeyValueResult::NotRead:
        break;
    }
    if (GetKeyValue(registry, kHkeyLocalMachine, kToolsLocationKey, kToolsLocationValue, keyVal) !=
        KeyValueResult::Read)
        return SysInfoOutcome::Unavailable;
    const std::string path = keyVal + kMsinfoExe;
    const auto exists = host.fileExists(path);
    if (!exists || !*exists) return SysInfoOutcome::Unavailable;
    return launchTool(host, path);
}

} // namespace zarn
