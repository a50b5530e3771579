// Reading the database file, the C runtime's calls on Windows: read whole
// whatever its size (the reader's memory is capped from outside).

#include "reader/file/file_image.h"

#include <algorithm>
#include <climits>
#include <io.h>
#include <memory>
#include <new>

namespace zarn::reader {

FileImage::FileImage(int fd) {
    if (fd < 0) return;
    const __int64 size = ::_filelengthi64(fd);
    if (size <= 0 || static_cast<unsigned long long>(size) > SIZE_MAX) return;
    readWhole(fd, static_cast<std::size_t>(size));
}

bool FileImage::readWhole(int fd, std::size_t size) {
    // Read from the start, then back where libmdb left the descriptor.
    const __int64 was = ::_lseeki64(fd, 0, SEEK_CUR);
    if (was < 0 || ::_lseeki64(fd, 0, SEEK_SET) != 0) return false;
    std::unique_ptr<unsigned char[]> bytes(new (std::nothrow) unsigned char[size]);
    if (!bytes) return false;
    std::size_t done = 0;
    while (done < size) {
        const unsigned chunk = static_cast<unsigned>(std::min<std::size_t>(size - done, INT_MAX));
        const int n = ::_read(fd, bytes.get() + done, chunk);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    if (::_lseeki64(fd, was, SEEK_SET) != was || done != size) return false;
    data_ = bytes.release();
    size_ = size;
    return true;
}

FileImage::~FileImage() {
    delete[] data_;
}

} // namespace zarn::reader
