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

namespace {

// The child reads nothing, writes its rows into the pipe, and its messages
// nowhere; no descriptor of ours goes with it.
void wireChildStreams(posix_spawn_file_actions_t& actions, int rowsEnd) {
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, rowsEnd, 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
}

// The child starts with default signal handling whatever the program set.
void defaultChildSignals(posix_spawnattr_t& attr) {
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(&attr, &all);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
}

// The null-terminated array of pointers that exec takes; the texts stay owned
// by the caller and are not written through.
std::vector<char*> execArray(const std::vector<std::string>& texts) {
    std::vector<char*> array;
    for (const auto& text : texts)
        array.push_back(const_cast<char*>(text.c_str()));
    array.push_back(nullptr);
    return array;
}

struct SpawnedReader {
    pid_t pid = -1;
    int rows = -1; // the read end of its output
    std::string failure;
};

SpawnedReader spawnReader(const ReaderLaunch& launch, const std::string& path,
                          const std::vector<std::string>& queries) {
    SpawnedReader child;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        child.failure = "no pipe for the reader";
        return child;
    }
    // Room for a whole piece of its output: the reader seldom waits for us.
    ::fcntl(fds[0], F_SETPIPE_SZ, 1 << 20);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    wireChildStreams(actions, fds[1]);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    defaultChildSignals(attr);

    const std::vector<char*> envp = execArray(launch.env);
    std::vector<std::string> args = {launch.exe, "--", path};
    args.insert(args.end(), queries.begin(), queries.end());
    const std::vector<char*> argv = execArray(args);

    const int rc =
        ::posix_spawn(&child.pid, launch.exe.c_str(), &actions, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        child.failure = "the reader " + launch.exe + " cannot be started";
        return child;
    }
    child.rows = fds[0];
    return child;
}

struct Deadline {
    Clock::time_point at;
    int remainingMs() const {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(at - Clock::now()).count();
        return left > 0 ? static_cast<int>(left) : 0;
    }
};

struct Drained {
    bool eof = false;
    bool overflow = false;
    bool whole() const { return eof && !overflow; }
};

// Feeds the decoder what the child writes until it closes its end, the
// deadline passes or it has written far too much.
Drained drainOutput(int rows, const Deadline& deadline, RowSetsDecoder& decoder) {
    Drained drained;
    std::size_t received = 0;
    char buf[65536];
    while (!drained.eof && !drained.overflow) {
        const int wait = deadline.remainingMs();
        if (wait == 0) break;
        pollfd p{rows, POLLIN, 0};
        const int ready = ::poll(&p, 1, wait);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        const ssize_t n = ::read(rows, buf, sizeof buf);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) {
            drained.eof = true;
            break;
        }
        decoder.feed(std::string_view(buf, static_cast<std::size_t>(n)));
        received += static_cast<std::size_t>(n);
        drained.overflow = received > kMaxOutput;
    }
    return drained;
}

// Waits for the child to end by the deadline; true with its wait status when
// it did. Its process descriptor wakes us the moment it ends.
bool reapWithin(pid_t pid, const Deadline& deadline, int& status) {
    pid_t waited = 0;
    const int ended = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    while ((waited = ::waitpid(pid, &status, WNOHANG)) == 0 && deadline.remainingMs() > 0) {
        pollfd p{ended, POLLIN, 0};
        if (ended < 0 || ::poll(&p, 1, deadline.remainingMs()) < 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (ended >= 0) ::close(ended);
    return waited == pid;
}

void killAndReap(pid_t pid) {
    ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

// What a child that ended by itself tells: a crash is the file's doing.
void judgeExit(int status, ReaderRunOutput& out) {
    out.finished = true;
    out.status = status;
    out.ending = WIFSIGNALED(status) ? RunEnding::Crashed : RunEnding::Exited;
    if (WIFSIGNALED(status)) {
        // SIGSYS: its system call filter stopped it doing what a reader never does.
        out.failure = WTERMSIG(status) == SIGSYS
                          ? "the reader crashed: it tried a system call it may not make"
                          : "the reader crashed";
        out.fileFault = true;
    }
}

} // namespace

ReaderRunOutput runReader(const ReaderLaunch& launch, const std::string& path,
                          const std::vector<std::string>& queries, RowSetsDecoder& decoder) {
    ReaderRunOutput out;
    const SpawnedReader child = spawnReader(launch, path, queries);
    if (!child.failure.empty()) {
        out.failure = child.failure;
        return out;
    }
    const Deadline deadline{Clock::now() + launch.limit};
    const Drained drained = drainOutput(child.rows, deadline, decoder);
    ::close(child.rows);

    // A child that is still there at the deadline is killed.
    int status = 0;
    if (!drained.whole() || !reapWithin(child.pid, deadline, status)) {
        killAndReap(child.pid);
        out.ending = drained.overflow ? RunEnding::Flooded : RunEnding::TimedOut;
        out.failure = drained.overflow ? "the reader wrote too much" : "the reader took too long";
        out.fileFault = true;
        return out;
    }
    judgeExit(status, out);
    return out;
}

} // namespace zarn::data
