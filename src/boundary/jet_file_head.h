#pragma once
// The first bytes of a file and its size, read the way the host reads files
// (jet_file_head_posix.cpp, jet_file_head_windows.cpp), for the file check.

#include <cstddef>
#include <string>

namespace zarn::data {

struct FileHead {
    const char* error = nullptr; // why the file cannot be read, in words
    long long got = 0;           // bytes read into the head, -1 on a failed read
    long long size = 0;          // the file's size
};

FileHead readFileHead(const std::string& path, unsigned char* head, std::size_t bytes);

} // namespace zarn::data
