// Reading Lastweps.txt and appending to DamageResults.txt, Windows calls
// (the bytes as they are: no text mode between us and the file).

#include "files/calculator_files.h"

#include "boundary/windows_text.h"

#include <algorithm>

namespace zarn::files {

namespace fs = std::filesystem;

namespace {

FileError errorFor(const fs::path& file, DWORD err) {
    return {file.filename().string(), windows_text::errorText(err)};
}

} // namespace

LastWeaponsLines readLastWeapons(const fs::path& file) {
    const HANDLE in = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (in == INVALID_HANDLE_VALUE) return {};
    std::string bytes;
    char buf[4096];
    // Only five lines matter: stop once they are in.
    for (std::size_t lineEnds = 0; lineEnds < 5;) {
        DWORD n = 0;
        if (!ReadFile(in, buf, sizeof buf, &n, nullptr) || n == 0) break;
        bytes.append(buf, n);
        lineEnds += static_cast<std::size_t>(std::count(buf, buf + n, '\n'));
    }
    CloseHandle(in);
    return parseLastWeapons(bytes);
}

std::optional<FileError> appendDamageResults(const fs::path& file, std::string_view line) {
    if (auto e = readOnlyError(file)) return e;
    const HANDLE out = CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                   nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) return errorFor(file, GetLastError());
    LARGE_INTEGER before{};
    const LARGE_INTEGER none{};
    const bool sized = SetFilePointerEx(out, none, &before, FILE_END);
    DWORD err = 0;
    DWORD written = 0;
    if (!sized ||
        !WriteFile(out, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) ||
        written != line.size() || !FlushFileBuffers(out))
        err = GetLastError() != 0 ? GetLastError() : ERROR_DISK_FULL;
    // A line cut short by a full disk is taken back, so the file keeps whole lines.
    if (err != 0 && sized && SetFilePointerEx(out, before, nullptr, FILE_BEGIN)) SetEndOfFile(out);
    CloseHandle(out);
    if (err != 0) return errorFor(file, err);
    return std::nullopt;
}

} // namespace zarn::files
