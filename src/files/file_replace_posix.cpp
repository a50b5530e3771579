#include "files/file_replace.h"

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

bool writeAllAt(int fd, std::string_view bytes, off_t offset) {
    while (!bytes.empty()) {
        const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
        offset += n;
    }
    return true;
}

bool readAll(int fd, std::string& out) {
    char buf[4096];
    for (off_t offset = 0;;) {
        const ssize_t n = ::pread(fd, buf, sizeof buf, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        out.append(buf, static_cast<std::size_t>(n));
        offset += n;
    }
}

// Follows symbolic links, a link that points nowhere included (writing
// through it creates the file it names, as a plain rewrite would).
std::optional<fs::path> linkTarget(fs::path file, int& err) {
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(file, ec))) return file;
        const fs::path next = fs::read_symlink(file, ec);
        if (ec) {
            err = ec.value();
            return std::nullopt;
        }
        file = next.is_absolute() ? next : file.parent_path() / next;
    }
    err = ELOOP;
    return std::nullopt;
}

// The contents go over the old ones from the start and the rest is cut off,
// so the file is never seen empty; a write that fails puts the old contents
// back as far as the disk allows.
int rewriteInPlace(const fs::path& target, std::string_view bytes) {
    const int fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return errno;
    std::string old;
    int err = readAll(fd, old) ? 0 : errno;
    if (err == 0 && (!writeAllAt(fd, bytes, 0) ||
                     ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0 || ::fsync(fd) != 0)) {
        err = errno;
        if (writeAllAt(fd, old, 0)) (void)::ftruncate(fd, static_cast<off_t>(old.size()));
    }
    if (::close(fd) != 0 && err == 0) err = errno;
    return err;
}

// Gives the new file the old one's owner (as far as this process may) and
// mode, or the mode an ordinary new file would get.
void takeOverOwnerAndMode(int fd, const struct stat* old) {
    if (!old) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
        return;
    }
    // Owner first: changing it may clear set-id bits that the mode then restores.
    if (::fchown(fd, old->st_uid, old->st_gid) != 0)
        (void)::fchown(fd, static_cast<uid_t>(-1), old->st_gid);
    ::fchmod(fd, old->st_mode & 07777);
}

bool isReadOnly(const struct stat& st) {
    return S_ISREG(st.st_mode) && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

FileError readOnlyErrorFor(const fs::path& file) {
    return {file.filename().string(), "the file is read-only"};
}

} // namespace

std::optional<FileError> readOnlyError(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || !isReadOnly(st)) return std::nullopt;
    return readOnlyErrorFor(file);
}

std::optional<FileError> replaceFile(const fs::path& file, std::string_view bytes,
                                     void (*beforeRename)()) {
    int err = 0;
    const std::optional<fs::path> target = linkTarget(file, err);
    if (!target) return errorFor(file, err);

    struct stat st {};
    const bool exists = ::stat(target->c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) return errorFor(file, EISDIR);
    if (exists && isReadOnly(st)) return readOnlyErrorFor(file);

    std::string temp =
        (target->has_parent_path() ? target->parent_path() / "" : fs::path()).string() + "." +
        target->filename().string() + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        err = errno;
        // A folder that takes no new file: the file itself may still be writable.
        if (exists && S_ISREG(st.st_mode) && (err == EACCES || err == EPERM)) {
            const int inPlace = rewriteInPlace(*target, bytes);
            if (inPlace == 0) return std::nullopt;
            return errorFor(file, inPlace == EACCES || inPlace == EPERM ? err : inPlace);
        }
        return errorFor(file, err);
    }
    takeOverOwnerAndMode(fd, exists && S_ISREG(st.st_mode) ? &st : nullptr);

    if (!writeAllAt(fd, bytes, 0) || ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err == 0 && beforeRename) beforeRename();
    if (err == 0 && ::rename(temp.c_str(), target->c_str()) != 0) err = errno;
    if (err != 0) {
        ::unlink(temp.c_str());
        return errorFor(file, err);
    }
    return std::nullopt;
}

} // namespace zarn::files
