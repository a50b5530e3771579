// Windows: the new contents go to a temporary file beside the target, which
// ReplaceFile puts in the target's place (keeping the old file's attributes
// and permissions), or MoveFileEx where there was no file yet.

#include "files/file_replace.h"

#include "boundary/windows_text.h"

#include <algorithm>
#include <string>

namespace zarn::files {

namespace fs = std::filesystem;

namespace {

FileError errorFor(const fs::path& file, DWORD err) {
    return {file.filename().string(), windows_text::errorText(err)};
}

FileError readOnlyErrorFor(const fs::path& file) {
    return {file.filename().string(), "the file is read-only"};
}

bool writeAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD n = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        if (!WriteFile(file, bytes.data(), chunk, &n, nullptr)) return false;
        bytes.remove_prefix(n);
    }
    return true;
}

// The file a link names (as Windows resolves it), else the name itself.
fs::path finalPath(const fs::path& file) {
    const HANDLE handle =
        CreateFileW(file.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return file;
    std::wstring name(32768, L'\0');
    const DWORD n = GetFinalPathNameByHandleW(handle, name.data(), static_cast<DWORD>(name.size()),
                                              FILE_NAME_NORMALIZED);
    CloseHandle(handle);
    if (n == 0 || n >= name.size()) return file;
    name.resize(n);
    return fs::path(name);
}

// The contents go over the old ones from the start and the rest is cut off;
// a write that fails puts the old contents back as far as the disk allows.
DWORD rewriteInPlace(const fs::path& target, std::string_view bytes) {
    const HANDLE file = CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return GetLastError();
    std::string old;
    char buf[4096];
    DWORD n = 0;
    DWORD err = 0;
    while (ReadFile(file, buf, sizeof buf, &n, nullptr) && n > 0)
        old.append(buf, n);
    const auto rewrite = [&](std::string_view contents) {
        LARGE_INTEGER start{};
        return SetFilePointerEx(file, start, nullptr, FILE_BEGIN) && writeAll(file, contents) &&
               SetEndOfFile(file);
    };
    if (!rewrite(bytes) || !FlushFileBuffers(file)) {
        err = GetLastError();
        rewrite(old);
    }
    CloseHandle(file);
    return err;
}

// A new file beside the target, named after it, that no one else has.
HANDLE createTemporary(const fs::path& target, fs::path& temp) {
    const fs::path folder = target.parent_path();
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        temp = folder /
               (L"." + target.filename().wstring() + L"." + std::to_wstring(GetCurrentProcessId()) +
                L"." + std::to_wstring(GetTickCount64() + attempt));
        const HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
    }
    return INVALID_HANDLE_VALUE;
}

} // namespace

std::optional<FileError> readOnlyError(const fs::path& file) {
    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) ||
        !(attributes & FILE_ATTRIBUTE_READONLY))
        return std::nullopt;
    return readOnlyErrorFor(file);
}

std::optional<FileError> replaceFile(const fs::path& file, std::string_view bytes,
                                     void (*beforeRename)()) {
    const fs::path target = finalPath(file);
    const DWORD attributes = GetFileAttributesW(target.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return FileError{file.filename().string(), "it is a folder"};
    if (exists && (attributes & FILE_ATTRIBUTE_READONLY)) return readOnlyErrorFor(file);

    fs::path temp;
    const HANDLE out = createTemporary(target, temp);
    if (out == INVALID_HANDLE_VALUE) {
        const DWORD err = GetLastError();
        // A folder that takes no new file: the file itself may still be writable.
        if (exists && err == ERROR_ACCESS_DENIED) {
            const DWORD inPlace = rewriteInPlace(target, bytes);
            if (inPlace == 0) return std::nullopt;
            return errorFor(file, inPlace == ERROR_ACCESS_DENIED ? err : inPlace);
        }
        return errorFor(file, err);
    }
    DWORD err = 0;
    if (!writeAll(out, bytes) || !FlushFileBuffers(out)) err = GetLastError();
    CloseHandle(out);
    if (err == 0 && beforeRename) beforeRename();
    if (err == 0) {
        const bool replaced =
            (exists && ReplaceFileW(target.c_str(), temp.c_str(), nullptr,
                                    REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) ||
            MoveFileExW(temp.c_str(), target.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        if (!replaced) err = GetLastError();
    }
    // What ReplaceFile keeps, and MoveFileEx does not, the old file's attributes.
    if (err == 0 && exists) SetFileAttributesW(target.c_str(), attributes);
    if (err != 0) {
        DeleteFileW(temp.c_str());
        return errorFor(file, err);
    }
    return std::nullopt;
}

} // namespace zarn::files
