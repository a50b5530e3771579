// Windows: the real registry (8-bit "A" calls, so values arrive in the
// system's code page) and CreateProcessA with the command line as stored.

#include "platform/host_sysinfo.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <vector>

namespace zarn::platform {

namespace {

// Predefined root keys are sign-extended 32-bit values.
HKEY rootKey(RegistryRoot root) {
    return reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG>(root)));
}

class WindowsRegistry : public Registry {
public:
    std::optional<Key> openKey(RegistryRoot root, const std::string& keyName,
                               std::uint32_t access) override {
        HKEY key = nullptr;
        if (RegOpenKeyExA(rootKey(root), keyName.c_str(), 0, access, &key) != ERROR_SUCCESS)
            return std::nullopt;
        return reinterpret_cast<Key>(key);
    }

    std::optional<RegistryData> queryValue(Key key, const std::string& valueName,
                                           std::size_t capacity) override {
        std::string buffer(capacity, '\0');
        DWORD type = 0;
        DWORD size = static_cast<DWORD>(capacity);
        // A value larger than the buffer answers ERROR_MORE_DATA.
        if (RegQueryValueExA(reinterpret_cast<HKEY>(key), valueName.c_str(), nullptr, &type,
                             reinterpret_cast<LPBYTE>(buffer.data()), &size) != ERROR_SUCCESS)
            return std::nullopt;
        buffer.resize(size);
        return RegistryData{type, std::move(buffer)};
    }

    void closeKey(Key key) override { RegCloseKey(reinterpret_cast<HKEY>(key)); }
};

class WindowsHost : public SysInfoHost {
public:
    bool launch(const std::string& commandLine) override {
        if (commandLine.empty() || commandLine.find('\0') != std::string::npos) return false;
        std::vector<char> line(commandLine.begin(), commandLine.end());
        line.push_back('\0'); // CreateProcessA may write into its command line
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_SHOWNORMAL;
        PROCESS_INFORMATION process{};
        if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &startup, &process))
            return false;
        // Not waited for, not watched.
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        return true;
    }

    std::optional<bool> fileExists(const std::string& path) override {
        if (path.find('\0') != std::string::npos) return std::nullopt;
        const DWORD attributes = GetFileAttributesA(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            const DWORD error = GetLastError();
            if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return false;
            return std::nullopt; // a name the file system refuses
        }
        return (attributes &
                (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) == 0;
    }
};

} // namespace

std::unique_ptr<Registry> hostRegistry() {
    return std::make_unique<WindowsRegistry>();
}
std::unique_ptr<SysInfoHost> hostSysInfo() {
    return std::make_unique<WindowsHost>();
}

} // namespace zarn::platform
