#pragma once
// Runs a program as a child process with its output read through a pipe, as
// a program reading it would, and times it: until its first line arrived
// (the start probes print one line the moment their window is painted) and
// until it ended.

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace zarn::bench {

struct ChildRun {
    bool ok = false;       // started, and exited with status 0
    std::string firstLine; // without its line feed
    std::size_t bytes = 0; // all it wrote
    double firstLineSeconds = 0;
    double seconds = 0; // until it ended
};

// Standard error goes to /dev/null: Qt's notes about the offscreen platform
// would drown the benchmark table. `folder`, when given, is its working folder.
inline ChildRun runChild(std::vector<std::string> args, const std::string& folder = {}) {
    using Clock = std::chrono::steady_clock;
    ChildRun run;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto start = Clock::now();
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    bool lineSeen = false;
    char buf[65536];
    for (ssize_t n;
         rc == 0 && ((n = ::read(fds[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR));) {
        if (n <= 0) continue;
        if (!lineSeen) {
            const std::string_view piece(buf, static_cast<std::size_t>(n));
            const std::size_t nl = piece.find('\n');
            run.firstLine.append(piece.substr(0, nl));
            if (nl != std::string_view::npos) {
                lineSeen = true;
                run.firstLineSeconds = std::chrono::duration<double>(Clock::now() - start).count();
            }
        }
        run.bytes += static_cast<std::size_t>(n);
    }
    ::close(fds[0]);
    int status = 0;
    run.ok = rc == 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
             WEXITSTATUS(status) == 0;
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!lineSeen) run.firstLineSeconds = run.seconds;
    return run;
}

} // namespace zarn::bench
