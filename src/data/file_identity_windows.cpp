#include "data/reader_cache.h"

#include "boundary/windows_text.h"

namespace zarn::data {

// The full path of the file (links are not followed: Windows programs see
// the name they were given), its size and its last write time in 100 ns
// steps since 1601.
std::optional<FileIdentity> FileIdentity::of(const std::string& path) {
    const std::wstring name = windows_text::wide(path);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    FileIdentity id;
    std::wstring full(32768, L'\0');
    const DWORD n =
        GetFullPathNameW(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    id.path = n > 0 && n < full.size() ? windows_text::utf8(full.substr(0, n)) : path;
    id.size = static_cast<long long>((ULONGLONG{data.nFileSizeHigh} << 32) | data.nFileSizeLow);
    const ULONGLONG written =
        (ULONGLONG{data.ftLastWriteTime.dwHighDateTime} << 32) | data.ftLastWriteTime.dwLowDateTime;
    id.mtimeSec = static_cast<long long>(written / 10000000);
    id.mtimeNsec = static_cast<long long>(written % 10000000) * 100;
    return id;
}

} // namespace zarn::data
