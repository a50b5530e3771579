#pragma once
// Finding and starting the system information tool. Two registry values
// name it; the registry itself, the launch and the file test belong to the
// host, while the rules that turn a value's bytes into text live here so
// that they hold, and are tested, on every host.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace zarn {

using RegistryRoot = std::uint32_t;
inline constexpr RegistryRoot kHkeyLocalMachine = 0x80000002u;
// Query, enumerate, notify and read control: we only ever read these keys.
inline constexpr std::uint32_t kKeyRead = 0x20019u;
inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegDword = 4;
inline constexpr std::size_t kValueBufferSize = 1024;

inline constexpr const char* kMsinfoKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
inline constexpr const char* kMsinfoValue = "PATH";
inline constexpr const char* kToolsLocationKey = "SOFTWARE\\Microsoft\\Shared Tools Location";
inline constexpr const char* kToolsLocationValue = "MSINFO";
inline constexpr const char* kMsinfoExe = "\\MSINFO32.EXE";

inline constexpr const char* kSysInfoUnavailable = "System Information Is Unavailable At This Time";

struct RegistryData {
    std::uint32_t type = 0;
    std::string bytes; // as stored, in the system's 8-bit code page; its size is the data size
};

class Registry {
public:
    using Key = std::uintptr_t;
    virtual ~Registry() = default;
    virtual std::optional<Key> openKey(RegistryRoot root, const std::string& keyName,
                                       std::uint32_t access) = 0;
    // Nothing when the value is missing, access is denied or it holds more
    // than capacity bytes.
    virtual std::optional<RegistryData> queryValue(Key key, const std::string& valueName,
                                                   std::size_t capacity) = 0;
    virtual void closeKey(Key key) = 0;
};

// Read: true, KeyVal holds the value's text. NotRead: false, KeyVal is
// empty. NoData: the value exists but holds no data at all; KeyVal is left
// as passed and the caller gives up at once.
enum class KeyValueResult { Read, NotRead, NoData };

// A text value loses its closing NUL; a 32-bit number becomes its signed
// decimal text; a value of any other type leaves KeyVal as passed.
KeyValueResult GetKeyValue(Registry& registry, RegistryRoot KeyRoot, const std::string& KeyName,
                           const std::string& SubKeyRef, std::string& KeyVal);

// What the host offers besides its registry.
class SysInfoHost {
public:
    virtual ~SysInfoHost() = default;
    // Starts the command line as it is, shown normally, without waiting for
    // it; false when it cannot be started.
    virtual bool launch(const std::string& commandLine) = 0;
    // Whether a plain file (not hidden, not system) is there; nothing when
    // the path is refused.
    virtual std::optional<bool> fileExists(const std::string& path) = 0;
};

enum class SysInfoOutcome { Launched, Unavailable };

// The About box's "System Info..." button: the tool named by "PATH", else
// the one in the folder named by "MSINFO"; Unavailable means the caller shows
// kSysInfoUnavailable.
SysInfoOutcome StartSysInfo(Registry& registry, SysInfoHost& host);

} // namespace zarn
