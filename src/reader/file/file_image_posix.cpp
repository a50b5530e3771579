// Reading or mapping the database file, POSIX calls.

#include "reader/file/file_image.h"

#include "reader/values/fresh_pages.h"

#include <memory>

#include <unistd.h>

#include <sys/mman.h>
#include <sys/stat.h>

namespace zarn::reader {
namespace {

constexpr std::size_t kReadWhole = 64u << 20;

} // namespace

FileImage::FileImage(int fd) {
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size <= 0) return;
    const auto size = static_cast<std::size_t>(st.st_size);
    // A weapon database of some megabytes is read nearly whole: read at
    // once into memory of our own, which costs less than a map of it (each
    // page of a map is a fault of its own the first time it is touched).
    // A large file is mapped and read as it is touched.
    if (size <= kReadWhole && readWhole(fd, size)) return;
    void* m = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (m != MAP_FAILED) {
        data_ = static_cast<const unsigned char*>(m);
        size_ = size;
        mapped_ = true;
    }
}

bool FileImage::readWhole(int fd, std::size_t size) {
    // Read from the start, then back where libmdb left the descriptor.
    const off_t was = ::lseek(fd, 0, SEEK_CUR);
    if (was < 0 || ::lseek(fd, 0, SEEK_SET) != 0) return false;
    std::unique_ptr<unsigned char[]> bytes(new unsigned char[size]);
    // Its pages in one call rather than a fault for each as the read fills
    // them: the block is the first large one of a run, and where it lies
    // below the heap's huge pages each of its 4 KB pages would be a fault.
    makePagesNow(bytes.get(), size);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, bytes.get() + done, size - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    if (::lseek(fd, was, SEEK_SET) != was || done != size) return false;
    data_ = bytes.release();
    size_ = size;
    return true;
}

FileImage::~FileImage() {
    if (mapped_)
        ::munmap(const_cast<unsigned char*>(data_), size_);
    else
        delete[] data_;
}

} // namespace zarn::reader
