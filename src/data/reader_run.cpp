#include "data/reader_run.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define ZARN_SANITIZED_BUILD 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ZARN_SANITIZED_BUILD 1
#endif
#ifndef ZARN_SANITIZED_BUILD
#define ZARN_SANITIZED_BUILD 0
#endif

namespace zarn::data {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kMaxOutput = 64u << 20; // far beyond any weapon list

std::string besideOwnExecutable() {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "zarn-dbread";
    std::string self(buf, static_cast<std::size_t>(n));
    const std::size_t slash = self.rfind('/');
    return (slash == std::string::npos ? std::string(".") : self.substr(0, slash)) + "/zarn-dbread";
}

// The child starts with an empty environment: libmdb reads MDBPATH and
// friends from it (an empty MDBPATH entry makes it hang), and nothing else in
// it is the reader's business. A sanitized build hands on the sanitizers'
// options, which say where their reports go.
std::vector<std::string> childEnvironment() {
    std::vector<std::string> env;
#if ZARN_SANITIZED_BUILD
    for (char** e = environ; e && *e; ++e)
        for (const char* name : {"ASAN_OPTIONS=", "UBSAN_OPTIONS=", "LSAN_OPTIONS="})
            if (std::strncmp(*e, name, std::strlen(name)) == 0) env.emplace_back(*e);
#endif
    return env;
}

} // namespace

ReaderLaunch ReaderLaunch::of(const std::string& exe, std::chrono::milliseconds limit) {
    return {exe.empty() ? besideOwnExecutable() : exe, childEnvironment(), limit};
}

ReaderRunOutput runReader(const ReaderLaunch& launch, const std::string& path,
                          const std::vector<std::string>& queries, RowSetsDecoder& decoder) {
    const std::string& exe = launch.exe;
    std::size_t received = 0;
    ReaderRunOutput out;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        out.failure = "no pipe for the reader";
        return out;
    }
    // Room for a whole piece of its output: the reader seldom waits for us.
    ::fcntl(fds[0], F_SETPIPE_SZ, 1 << 20);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // The child starts with default signal handling whatever the program set.
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(&attr, &all);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<char*> envp;
    for (const auto& e : launch.env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    std::vector<std::string> args = {exe, "--", path};
    args.insert(args.end(), queries.begin(), queries.end());
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, exe.c_str(), &actions, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        out.failure = "the reader " + exe + " cannot be started";
        return out;
    }

    const auto deadline = Clock::now() + launch.limit;
    auto remainingMs = [&] {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        return left > 0 ? static_cast<int>(left) : 0;
    };
    bool eof = false, overflow = false;
    char buf[65536];
    while (!eof && !overflow) {
        const int wait = remainingMs();
        if (wait == 0) break;
        pollfd p{fds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, wait);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) {
            eof = true;
            break;
        }
        decoder.feed(std::string_view(buf, static_cast<std::size_t>(n)));
        received += static_cast<std::size_t>(n);
        overflow = received > kMaxOutput;
    }
    ::close(fds[0]);

    // Reap the child; one that is still there at the deadline is killed.
    // Its process descriptor wakes us the moment it ends.
    int status = 0;
    pid_t waited = 0;
    const int ended = eof && !overflow ? static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)) : -1;
    while (eof && !overflow && (waited = ::waitpid(pid, &status, WNOHANG)) == 0 &&
           remainingMs() > 0) {
        pollfd p{ended, POLLIN, 0};
        if (ended < 0 || ::poll(&p, 1, remainingMs()) < 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (ended >= 0) ::close(ended);
    if (waited != pid) {
        ::kill(pid, SIGKILL);
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        out.failure = overflow ? "the reader wrote too much" : "the reader took too long";
        out.fileFault = true;
        return out;
    }
    out.finished = true;
    out.status = status;
    if (WIFSIGNALED(status)) {
        // SIGSYS: its system call filter stopped it doing what a reader never does.
        out.failure = WTERMSIG(status) == SIGSYS
                          ? "the reader crashed: it tried a system call it may not make"
                          : "the reader crashed";
        out.fileFault = true;
    }
    return out;
}

} // namespace zarn::data
