/*
 * Reads up to the given number of bytes from the start of a file, with the file's size, or says in
 * words why it cannot. The file is opened with every sharing mode, then turned down unless it is a
 * disk file and not a directory.
 */
#include "boundary/jet_file_head.h"

#include "boundary/windows_text.h"

namespace zarn::data {

FileHead readFileHead(const std::string& path, unsigned char* head, std::size_t bytes) {
    FileHead read;
    const std::wstring name = windows_text::wide(path);
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        read.error = "the file does not exist or cannot be reached";
        return read;
    }
    // Others may go on writing it, as Access does with a database it holds open.
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // Opening a directory this way fails, so that failure is told as not a regular file.
        read.error = (attributes & FILE_ATTRIBUTE_DIRECTORY)
                         ? "not a regular file"
                         : "the file cannot be opened for reading";
        return read;
    }
    LARGE_INTEGER size{};
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) || GetFileType(file) != FILE_TYPE_DISK ||
        !GetFileSizeEx(file, &size)) {
        CloseHandle(file);
        read.error = "not a regular file";
        return read;
    }
    DWORD got = 0;
    // A failed ReadFile gives -1, and a file shorter than asked gives fewer bytes.
    read.got = ReadFile(file, head, static_cast<DWORD>(bytes), &got, nullptr) ? got : -1;
    read.size = size.QuadPart;
    CloseHandle(file);
    return read;
}

} // namespace zarn::data
