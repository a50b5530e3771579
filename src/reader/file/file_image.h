#pragma once
// The database file's bytes, read at once (or mapped, for a large file):
// the reader takes the pages of long values, and of the tables it reads
// itself, straight from them (libmdb reads each page with three system
// calls).

#include "reader/file/page_rows.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace zarn::reader {

class FileImage {
public:
    // The descriptor the file is read through; the map keeps its own reference.
    explicit FileImage(int fd);
    ~FileImage();
    FileImage(const FileImage&) = delete;
    FileImage& operator=(const FileImage&) = delete;
    bool ok() const { return data_ != nullptr; }

    // The 4096-byte Jet 4 page of that number (or of pageSize bytes, 2048
    // for Jet 3), or null when the file ends before it.
    const unsigned char* page(std::uint32_t number, std::size_t pageSize = kJet4PageSize) const;

    // The bytes of one row of a Jet 4 page, named as a long value's pointer
    // names it (page number << 8 | row); false when it does not lie between
    // its page's table of rows and the page's end, as the walk of a table's
    // pages checks its rows.
    bool row(std::uint32_t pageRow, const unsigned char*& bytes, std::size_t& length) const;

private:
    const unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
    bool mapped_ = false; // else read into memory of its own
    bool readWhole(int fd, std::size_t size);
};

// The stored bytes of a Jet 4 memo from its field in the row: inline, on one
// other page, or a chain of pages each naming the next, as libmdb reads them.
bool memoBytes(const FileImage& image, const unsigned char* field, std::size_t fieldLength,
               std::string& raw);

} // namespace zarn::reader
