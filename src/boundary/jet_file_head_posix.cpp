#include "boundary/jet_file_head.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zarn::data {

FileHead readFileHead(const std::string& path, unsigned char* head, std::size_t bytes) {
    FileHead read;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        read.error = "the file does not exist or cannot be reached";
        return read;
    }
    if (!S_ISREG(st.st_mode)) {
        read.error = "not a regular file";
        return read;
    }
    // Non-blocking, so that a file swapped for a pipe in the meantime cannot hang us.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        read.error = "the file cannot be opened for reading";
        return read;
    }
    read.got = ::pread(fd, head, bytes, 0);
    read.size = st.st_size;
    ::close(fd);
    return read;
}

} // namespace zarn::data
