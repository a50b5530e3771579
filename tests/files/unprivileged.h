#pragma once
// Running a piece of a test as an ordinary user. Root may create files in
// any folder and write any file, which hides faults that only an ordinary
// user meets; so under root the piece runs in a child process that has
// become the user "nobody", elsewhere it runs as the user running the test.

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace zarn::testing {

class Unprivileged {
public:
    // Why an ordinary user cannot be had here, or nothing when one can.
    std::optional<std::string> unavailable() {
        if (::geteuid() != 0) return std::nullopt;
        const passwd* pw = ::getpwnam("nobody");
        if (!pw) return "running as root, and there is no user \"nobody\" to become";
        uid_ = pw->pw_uid;
        gid_ = pw->pw_gid;
        return std::nullopt;
    }

    // Hands a path to the user the piece runs as, so that it owns it.
    void give(const std::filesystem::path& p) const {
        if (::geteuid() == 0) (void)::lchown(p.c_str(), uid_, gid_);
    }

    // Runs `piece` (an int() callable: 0 when all went as it expects, or the
    // number of the first step that did not) and returns that number, or
    // -1 when the child could not become the user or died.
    template <class Piece> int run(Piece piece) const {
        if (::geteuid() != 0) return piece();
        const pid_t child = ::fork();
        if (child < 0) return -1;
        if (child == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(gid_) != 0 || ::setuid(uid_) != 0)
                ::_exit(255);
            ::_exit(piece());
        }
        int status = 0;
        if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
        return WEXITSTATUS(status) == 255 ? -1 : WEXITSTATUS(status);
    }

private:
    uid_t uid_ = 0;
    gid_t gid_ = 0;
};

} // namespace zarn::testing
