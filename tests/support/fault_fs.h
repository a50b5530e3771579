#pragma once
// Folders that fail on purpose: a small tmpfs mounted over a test's folder,
// then made read-only or filled up. Mounting needs privileges (CI runs as
// root); where the machine refuses, the test skips with the reason given here.

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <linux/fs.h>
#include <optional>
#include <string>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

namespace zarn::testing {

class FaultFolder {
public:
    // Mounts a tmpfs of `bytes` over `dir`, which is created when missing.
    // Returns why not when the machine does not allow it.
    std::optional<std::string> mountTmpfs(const std::filesystem::path& dir,
                                          std::size_t bytes = 64 * 1024) {
        std::error_code ec;
        const bool created = std::filesystem::create_directories(dir, ec);
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        if (::mount("zarn-test", dir.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            const int err = errno;
            if (created) std::filesystem::remove(dir, ec);
            return "cannot mount a tmpfs here (" + std::string(std::strerror(err)) + ")";
        }
        dir_ = dir;
        return std::nullopt;
    }

    // Makes the mounted folder read-only, or writable again.
    std::optional<std::string> setReadOnly(bool readOnly) {
        const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
        if (::mount(nullptr, dir_.c_str(), nullptr, flags, nullptr) != 0)
            return "cannot remount the tmpfs (" + std::string(std::strerror(errno)) + ")";
        return std::nullopt;
    }

    // Where no mount is allowed: the immutable attribute of ext4 and others
    // on the folder and on each of its files (which stops root as well).
    std::optional<std::string> makeImmutable(const std::filesystem::path& dir) {
        std::vector<std::filesystem::path> paths{dir};
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            paths.push_back(entry.path());
        for (const auto& p : paths) {
            if (auto why = setImmutable(p, true)) return why;
            immutable_.push_back(p);
        }
        return std::nullopt;
    }

    // Writes until the file system has no byte left.
    std::optional<std::string> fill() {
        const std::string filler = (dir_ / ".filler").string();
        int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return "cannot create the filler (" + std::string(std::strerror(errno)) + ")";
        const std::string chunk(4096, 'x');
        for (;;) {
            const ssize_t n = ::write(fd, chunk.data(), chunk.size());
            if (n > 0) continue;
            const int err = errno;
            ::close(fd);
            if (n < 0 && err == ENOSPC) return std::nullopt;
            return "filling stopped early (" + std::string(std::strerror(err)) + ")";
        }
    }
    void unfill() { ::unlink((dir_ / ".filler").c_str()); }

    ~FaultFolder() {
        for (const auto& p : immutable_)
            setImmutable(p, false);
        if (!dir_.empty()) ::umount2(dir_.c_str(), MNT_DETACH);
    }

private:
    static std::optional<std::string> setImmutable(const std::filesystem::path& p, bool on) {
        const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) return "cannot open " + p.string() + " (" + std::strerror(errno) + ")";
        int attrs = 0;
        int rc = ::ioctl(fd, FS_IOC_GETFLAGS, &attrs);
        if (rc == 0) {
            attrs = on ? (attrs | FS_IMMUTABLE_FL) : (attrs & ~FS_IMMUTABLE_FL);
            rc = ::ioctl(fd, FS_IOC_SETFLAGS, &attrs);
        }
        const int err = errno;
        ::close(fd);
        if (rc != 0)
            return "cannot set the immutable attribute (" + std::string(std::strerror(err)) + ")";
        return std::nullopt;
    }

    std::filesystem::path dir_;
    std::vector<std::filesystem::path> immutable_;
};

} // namespace zarn::testing
