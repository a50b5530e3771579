#include "data/reader_client.h"

#include "data/jet_file_check.h"
#include "data/row_stream.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <map>
#include <mutex>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <vector>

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

struct FileIdentity {
    std::string path;
    long long size = 0;
    long long mtimeSec = 0;
    long long mtimeNsec = 0;
    auto tie() const { return std::tie(path, size, mtimeSec, mtimeNsec); }
    bool operator<(const FileIdentity& o) const { return tie() < o.tie(); }
    friend bool same(const FileIdentity& a, const FileIdentity& b) { return a.tie() == b.tie(); }
};

// What one run of the reader gave for its queries.
struct ReadRun {
    std::vector<std::pair<std::string, ReaderResult>> results; // empty when the run failed
    std::string failure;                                       // why the run gave nothing
    bool fileFault = false; // the failure is the file's doing: it fails every query
};

// A read started in the background, not yet taken into the kept results.
struct PendingRead {
    std::vector<std::string> queries;
    std::shared_future<ReadRun> run;
};

struct State {
    std::mutex mutex;
    std::string executable;
    std::chrono::milliseconds limit{5000};
    std::map<std::pair<FileIdentity, std::string>, ReaderResult> results;
    std::map<FileIdentity, std::string> brokenFiles; // the reader crashed or hung on them
    std::map<FileIdentity, PendingRead> pending;
    int runs = 0;
};

State& state() {
    static State s;
    return s;
}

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

struct RunOutput {
    bool finished = false; // exited by itself within the limit
    int status = 0;
    std::string failure;
    bool fileFault = false; // a crash, a hang or a flood: the file's doing
};

// How the reader is started: gathered on the calling thread, so that a read
// in the background never walks the environment while the program changes it.
struct Launch {
    std::string exe;
    std::vector<std::string> env;
    std::chrono::milliseconds limit;
};

RunOutput runReader(const Launch& launch, const std::string& path,
                    const std::vector<std::string>& queries, RowSetsDecoder& decoder) {
    const std::string& exe = launch.exe;
    std::size_t received = 0;
    RunOutput out;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        out.failure = "no pipe for the reader";
        return out;
    }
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
    int status = 0;
    pid_t waited = 0;
    while (eof && !overflow && (waited = ::waitpid(pid, &status, WNOHANG)) == 0 &&
           remainingMs() > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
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

bool identify(const std::string& path, FileIdentity& id) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    char real[PATH_MAX];
    id.path = ::realpath(path.c_str(), real) ? std::string(real) : path;
    id.size = st.st_size;
    id.mtimeSec = st.st_mtim.tv_sec;
    id.mtimeNsec = st.st_mtim.tv_nsec;
    return true;
}

// One run of the reader for the queries, decoded while it still works.
ReadRun readQueries(const Launch& launch, const std::string& path, const std::string& realPath,
                    const std::vector<std::string>& queries) {
    ReadRun result;
    RowSetsDecoder decoder;
    RunOutput run = runReader(launch, realPath, queries, decoder);
    if (!run.failure.empty()) {
        result.failure = path + ": " + run.failure;
        result.fileFault = run.fileFault;
        return result;
    }
    // Exit status 1: some query was refused, and its list says why; 3: rows
    // came from a damaged file, and their lists say where.
    std::vector<DecodedRows> sets = decoder.finish();
    const int exitStatus = WIFEXITED(run.status) ? WEXITSTATUS(run.status) : -1;
    const bool damageTold = std::any_of(sets.begin(), sets.end(),
                                        [](const DecodedRows& d) { return !d.damage.empty(); });
    const bool cleanExit = exitStatus == 0 || exitStatus == 1 || (exitStatus == 3 && damageTold);
    const bool garbage =
        sets.size() != queries.size() ||
        std::any_of(sets.begin(), sets.end(), [](const DecodedRows& d) { return d.garbage; });
    if (garbage) {
        std::string why = "the reader's output is malformed: a list for each query was expected";
        for (const auto& d : sets)
            if (d.garbage) why = d.error;
        result.failure = path + ": " + why;
        result.fileFault = true;
        return result;
    }
    for (std::size_t k = 0; k < queries.size(); ++k) {
        ReaderResult one;
        if (sets[k].table && cleanExit) {
            one.table = std::make_shared<const TextTable>(std::move(*sets[k].table));
            one.damage = std::move(sets[k].damage);
        } else
            one.reason =
                path + ": " + (sets[k].error.empty() ? "the reader failed" : sets[k].error);
        result.results.emplace_back(queries[k], std::move(one));
    }
    return result;
}

// Keeps what a run gave. A file that made the reader crash, hang or babble
// would do so for every query, so it is remembered as broken.
// What was kept of an earlier state of the same file is dropped: a file
// changed while the program runs would otherwise pile up its old rows
// (cursors that still show them hold their own reference).
void keep(State& s, const FileIdentity& id, const ReadRun& run) {
    // A background read of an older state that ends late changes nothing.
    auto newer = [&](const FileIdentity& other) {
        return other.path == id.path &&
               std::tie(other.mtimeSec, other.mtimeNsec) > std::tie(id.mtimeSec, id.mtimeNsec);
    };
    for (const auto& kept : s.results)
        if (newer(kept.first.first)) return;
    for (const auto& kept : s.brokenFiles)
        if (newer(kept.first)) return;
    std::erase_if(s.results, [&](const auto& kept) {
        return kept.first.first.path == id.path && !same(kept.first.first, id);
    });
    std::erase_if(s.brokenFiles, [&](const auto& kept) {
        return kept.first.path == id.path && !same(kept.first, id);
    });
    if (run.fileFault) s.brokenFiles[id] = run.failure;
    for (const auto& [query, result] : run.results)
        s.results[{id, query}] = result;
}

// Takes the background reads that have ended into the kept results.
void takeFinishedReads(State& s) {
    for (auto it = s.pending.begin(); it != s.pending.end();) {
        if (it->second.run.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            ++it;
            continue;
        }
        keep(s, it->first, it->second.run.get());
        it = s.pending.erase(it);
    }
}

// How the reader is started now; called with the state's lock held, on the
// thread that asks for the read.
Launch launchOf(const State& s) {
    return {s.executable.empty() ? besideOwnExecutable() : s.executable, childEnvironment(),
            s.limit};
}

} // namespace

void setReaderExecutable(std::string path) {
    std::lock_guard lock(state().mutex);
    state().executable = std::move(path);
}

std::string readerExecutable() {
    std::lock_guard lock(state().mutex);
    return state().executable.empty() ? besideOwnExecutable() : state().executable;
}

void setReaderTimeLimit(std::chrono::milliseconds limit) {
    std::lock_guard lock(state().mutex);
    state().limit = limit;
}

void clearReaderCache() {
    std::map<FileIdentity, PendingRead> pending;
    {
        std::lock_guard lock(state().mutex);
        state().results.clear();
        state().brokenFiles.clear();
        pending.swap(state().pending);
    }
    for (auto& [id, read] : pending)
        read.run.wait();
}

void waitForBackgroundReads() {
    std::vector<std::shared_future<ReadRun>> runs;
    {
        std::lock_guard lock(state().mutex);
        for (const auto& [id, read] : state().pending)
            runs.push_back(read.run);
    }
    for (const auto& run : runs)
        run.wait();
}

std::size_t keptResultCount() {
    std::lock_guard lock(state().mutex);
    return state().results.size();
}

int readerRunCount() {
    std::lock_guard lock(state().mutex);
    return state().runs;
}

void prefetchSavedQueries(const std::string& path, const std::vector<std::string>& queries) {
    FileIdentity id;
    if (queries.empty() || !identify(path, id) || !checkJetFile(path).ok()) return;
    std::lock_guard lock(state().mutex);
    State& s = state();
    takeFinishedReads(s);
    if (s.brokenFiles.count(id) || s.pending.count(id)) return;
    std::vector<std::string> wanted;
    for (const auto& q : queries)
        if (std::find(wanted.begin(), wanted.end(), q) == wanted.end() && !s.results.count({id, q}))
            wanted.push_back(q);
    if (wanted.empty()) return;
    ++s.runs;
    s.pending[id] = {
        wanted,
        std::async(std::launch::async, readQueries, launchOf(s), path, id.path, wanted).share()};
}

ReaderResult readSavedQuery(const std::string& path, const std::string& queryName,
                            const std::vector<std::string>& readAlong) {
    FileIdentity id;
    if (!identify(path, id)) return {nullptr, "the file " + path + " does not exist", {}};
    const JetFileCheck check = checkJetFile(path);
    if (!check.ok()) return {nullptr, path + ": " + check.error, {}};

    std::unique_lock lock(state().mutex);
    State& s = state();
    takeFinishedReads(s);
    // A read of this query already under way: its result is waited for.
    if (auto p = s.pending.find(id);
        p != s.pending.end() && std::find(p->second.queries.begin(), p->second.queries.end(),
                                          queryName) != p->second.queries.end()) {
        const std::shared_future<ReadRun> run = p->second.run;
        lock.unlock();
        run.wait();
        lock.lock();
        takeFinishedReads(s);
    }
    if (auto broken = s.brokenFiles.find(id); broken != s.brokenFiles.end())
        return {nullptr, broken->second, {}};
    if (auto hit = s.results.find({id, queryName}); hit != s.results.end()) return hit->second;

    std::vector<std::string> queries = {queryName};
    for (const auto& other : readAlong)
        if (std::find(queries.begin(), queries.end(), other) == queries.end() &&
            !s.results.count({id, other}))
            queries.push_back(other);

    ++s.runs;
    const ReadRun run = readQueries(launchOf(s), path, id.path, queries);
    keep(s, id, run);
    if (!run.failure.empty()) return {nullptr, run.failure, {}};
    return s.results[{id, queryName}];
}

} // namespace zarn::data
