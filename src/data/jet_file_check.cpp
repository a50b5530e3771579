/*
 * Checks a path in order: it must stat, be a regular file and be readable, its first 32 bytes must
 * hold the Jet signature and version, and its size must be whole pages; the first check that fails
 * names the error.
 */
#include "data/jet_file_check.h"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zarn::data {

JetFileCheck checkJetFile(const std::string& path) {
    JetFileCheck check;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        check.error = "the file does not exist or cannot be reached";
        return check;
    }
    if (!S_ISREG(st.st_mode)) {
        check.error = "not a regular file";
        return check;
    }
    // Non-blocking, so that a file swapped for a pipe in the meantime cannot hang us.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        check.error = "the file cannot be opened for reading";
        return check;
    }
    unsigned char head[0x20] = {};
    // A short read, as from a file under 32 bytes, fails the signature test below.
    const ssize_t got = ::pread(fd, head, sizeof head, 0);
    ::close(fd);
    static const unsigned char magic[] = {0x00, 0x01, 0x00, 0x00};
    if (got != static_cast<ssize_t>(sizeof head) || std::memcmp(head, magic, 4) != 0 ||
        std::memcmp(head + 4, "Standard Jet DB", 16) != 0) {
        check.error = "no Access (Jet) database";
        return check;
    }
    // Only versions 0 and 1 pass.
    if (head[0x14] > 1) {
        check.error = "an Access format newer than Jet 4";
        return check;
    }
    check.version = head[0x14];
    check.pageSize = check.version == 0 ? 2048 : 4096;
    // Jet 3 pages are 2048 bytes, so 6144 bytes pass as three pages, while 6000 leave a remainder
    // and are refused.
    if (st.st_size <= 0 || st.st_size % check.pageSize != 0) {
        check.error = "a damaged database (its size is no whole number of pages)";
        return check;
    }
    return check;
}

} // namespace zarn::data
