// Reading Lastweps.txt and appending to DamageResults.txt, POSIX calls.

#include "files/calculator_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zarn::files {

namespace fs = std::filesystem;

namespace {

FileError errorFor(const fs::path& file, int err) {
    return {file.filename().string(), std::strerror(err)};
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

LastWeaponsLines readLastWeapons(const fs::path& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    std::string bytes;
    char buf[4096];
    // Only five lines matter: stop once they are in.
    for (std::size_t lineEnds = 0; lineEnds < 5;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break; // a folder in its place reads as nothing
        bytes.append(buf, static_cast<std::size_t>(n));
        lineEnds += static_cast<std::size_t>(std::count(buf, buf + n, '\n'));
    }
    ::close(fd);
    return parseLastWeapons(bytes);
}

std::optional<FileError> appendDamageResults(const fs::path& file, std::string_view line) {
    if (auto e = readOnlyError(file)) return e;
    int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return errorFor(file, errno);
    struct stat before {};
    const bool sized = ::fstat(fd, &before) == 0;
    int err = 0;
    if (!writeAll(fd, line) || ::fsync(fd) != 0) err = errno;
    // A line cut short by a full disk is taken back, so the file keeps whole lines.
    if (err != 0 && sized) (void)::ftruncate(fd, before.st_size);
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err != 0) return errorFor(file, err);
    return std::nullopt;
}

} // namespace zarn::files
