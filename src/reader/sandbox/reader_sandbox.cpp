#include "reader/sandbox/reader_sandbox.h"

#include <seccomp.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// AddressSanitizer (the sanitizer and fuzz builds) reserves terabytes of
// address space for its shadow memory, so an address-space limit would stop
// every allocation; its own memory limit stands in there.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZARN_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ZARN_ADDRESS_SANITIZER 1
#endif

#ifdef ZARN_ADDRESS_SANITIZER
extern "C" {
void __sanitizer_sandbox_on_notify(void* arguments);
const char* __sanitizer_get_report_path();
}
#endif

// A call outside the list kills the reader. Built with
// -DZARN_READER_FILTER_DISCOVER it fails with ENOSYS instead, and
// `strace -f zarn-dbread ...` lists every refused call of a run.
#ifdef ZARN_READER_FILTER_DISCOVER
#define ZARN_REFUSED_CALL SCMP_ACT_ERRNO(ENOSYS)
#else
#define ZARN_REFUSED_CALL SCMP_ACT_KILL_PROCESS
#endif

namespace zarn::reader {
namespace {

// Which arguments a call is allowed with.
enum class Scope {
    Any,         // whatever they are
    ReadFd,      // on the database's descriptor only
    WriteFds,    // on the output descriptors only
    OwnFds,      // on the database's or the output descriptors
    OwnFdsEmpty, // fstat through newfstatat: our descriptors, an empty path
    NoExec,      // memory that is never made executable
    ReadOnly,    // open/openat: for reading, creating nothing (flags in the given argument)
    TermGet,     // ioctl: asking whether a descriptor is a terminal
    OwnProcess,  // tgkill: a signal to this process only
    MakePages,   // madvise: only to make the pages of its own memory at once
};

struct Allowed {
    const char* call;
    Scope scope;
    const char* why;
};

// Everything the reader may do once it reads the file. Each call was found
// by running the reader under the filter on every query and table of every
// sample file (see ZARN_READER_FILTER_DISCOVER above); none is here on a guess.
constexpr Allowed kAllowed[] = {
    {"read", Scope::ReadFd, "libmdb reads the database's pages through stdio"},
    {"lseek", Scope::ReadFd, "libmdb seeks to each page it reads"},
    {"fstat", Scope::OwnFds, "stdio sizes its buffers, the file image its map"},
    {"newfstatat", Scope::OwnFdsEmpty, "glibc's fstat, on a descriptor"},
    {"mmap", Scope::NoExec, "malloc's large blocks; the database mapped for its long values"},
    {"munmap", Scope::Any, "freeing what mmap gave"},
    {"mremap", Scope::Any, "realloc of a large block"},
    {"brk", Scope::Any, "malloc's heap"},
    {"madvise", Scope::MakePages, "a table's blocks get their pages in one call, not a fault each"},
    {"write", Scope::WriteFds, "the rows to the program; libmdb's and our messages"},
    {"close", Scope::Any, "libmdb closes the database at the end"},
    {"exit_group", Scope::Any, "the end"},
};

#ifdef ZARN_ADDRESS_SANITIZER
// The sanitized builds (make sanitize, make fuzz) also let the sanitizers'
// runtime report a fault from inside the filter, found the same way (its
// report file is opened before the filter, see confineReader). Opening a file
// for reading is the one relaxation that matters; nothing can leave the
// process but through the answer and the report, and forking, executing,
// sockets and writing files stay forbidden.
constexpr Allowed kSanitizerRuntime[] = {
    {"madvise", Scope::Any, "ASan's allocator marks the memory of its blocks"},
    {"pipe2", Scope::Any, "UBSan's vptr check probes memory through a pipe of its own"},
    {"write", Scope::Any, "... writing into that pipe (no other descriptor can be made)"},
    {"getpid", Scope::Any, "a report names the process"},
    {"readlink", Scope::Any, "a report names the program (/proc/self/exe)"},
    {"open", Scope::ReadOnly, "the symbolizer reads the program and its libraries"},
    {"openat", Scope::ReadOnly, "... on glibc, through openat"},
    {"read", Scope::Any, "... reads what it opened"},
    {"fcntl", Scope::Any, "... marks it close-on-exec"},
    {"fstat", Scope::Any, "... and sizes it"},
    {"newfstatat", Scope::Any, "... through glibc's fstat"},
    {"futex", Scope::Any, "the symbolizer's one-time set-up wakes its (absent) waiters"},
    {"rt_sigprocmask", Scope::Any, "abort_on_error: abort() unblocks SIGABRT"},
    {"rt_sigaction", Scope::Any, "... resets its handler"},
    {"gettid", Scope::Any, "... finds its own thread"},
    {"tgkill", Scope::OwnProcess, "... and raises it there, so a report ends as a crash"},
    {"sigaltstack", Scope::Any, "_exit takes down the runtime's signal stack"},
    {"ioctl", Scope::TermGet, "a report asks whether stderr is a terminal"},
};
#endif

int callNumber(const char* name) {
    return seccomp_syscall_resolve_name(name);
}

// The rules of one allowed call; false when one cannot be added.
bool addRules(scmp_filter_ctx ctx, const Allowed& a, int readFd, const std::vector<int>& writeFds) {
    const int nr = callNumber(a.call);
    if (nr == __NR_SCMP_ERROR) return true; // no such call on this machine: nothing to allow
    auto onFd = [&](int fd) {
        return seccomp_rule_add(ctx, SCMP_ACT_ALLOW, nr, 1,
                                SCMP_A0(SCMP_CMP_EQ, static_cast<scmp_datum_t>(fd))) == 0;
    };
    std::vector<int> own = writeFds;
    own.push_back(readFd);
    std::sort(own.begin(), own.end());
    own.erase(std::unique(own.begin(), own.end()), own.end());
    switch (a.scope) {
    case Scope::Any:
        return seccomp_rule_add(ctx, SCMP_ACT_ALLOW, nr, 0) == 0;
    case Scope::ReadFd:
        return onFd(readFd);
    case Scope::WriteFds:
        return std::all_of(writeFds.begin(), writeFds.end(), onFd);
    case Scope::OwnFds:
        return std::all_of(own.begin(), own.end(), onFd);
    case Scope::OwnFdsEmpty:
        return std::all_of(own.begin(), own.end(), [&](int fd) {
            return seccomp_rule_add(ctx, SCMP_ACT_ALLOW, nr, 2,
                                    SCMP_A0(SCMP_CMP_EQ, static_cast<scmp_datum_t>(fd)),
                                    SCMP_A3(SCMP_CMP_MASKED_EQ, AT_EMPTY_PATH, AT_EMPTY_PATH)) == 0;
        });
    case Scope::NoExec:
        return seccomp_rule_add(ctx, SCMP_ACT_ALLOW, nr, 1,
                                SCMP_A2(SCMP_CMP_MASKED_EQ, PROT_EXEC, 0)) == 0;
    case Scope::ReadOnly: {
        // open(path, flags), openat(dir, path, flags)
        const unsigned flagsArg = std::strcmp(a.call, "open") == 0 ? 1 : 2;
        const scmp_datum_t refused = O_ACCMODE | O_CREAT | O_TRUNC | O_APPEND | O_TMPFILE;
        const scmp_arg_cmp readOnly = {flagsArg, SCMP_CMP_MASKED_EQ, refused, O_RDONLY};
        return seccomp_rule_add_array(ctx, SCMP_ACT_ALLOW, nr, 1, &readOnly) == 0;
    }
    case Scope::OwnProcess:
        return seccomp_rule_add(ctx, SCMP_ACT_ALLOW, nr, 1,
                                SCMP_A0(SCMP_CMP_EQ, static_cast<scmp_datum_t>(::getpid()))) == 0;
    case Scope::MakePages:
        return seccomp_rule_add(ctx, SCMP_ACT_ALLOW, nr, 1,
                                SCMP_A2(SCMP_CMP_EQ, MADV_POPULATE_WRITE)) == 0;
    case Scope::TermGet:
        return seccomp_rule_add(ctx, SCMP_ACT_ALLOW, nr, 1, SCMP_A1(SCMP_CMP_EQ, TCGETS)) == 0;
    }
    return false;
}

#ifdef ZARN_ADDRESS_SANITIZER
bool confined = false;
#endif

bool setLimit(int resource, rlim_t soft, rlim_t hard) {
    const rlimit limit{soft, hard};
    return ::setrlimit(resource, &limit) == 0;
}

// The size a regular file on that descriptor has, or -1 when it is none.
off_t regularFileSize(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? st.st_size : -1;
}

} // namespace

std::string limitReaderProcess() {
    // Whatever the parent left open (its windows' sockets, its files).
    if (::close_range(3, ~0u, 0) != 0)
        for (int fd = 3; fd < 1024; ++fd)
            ::close(fd);
    const int devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (devNull < 0 || ::dup2(devNull, 0) < 0) return "no /dev/null for the reader's input";
    ::close(devNull);
    // An empty MDBPATH entry makes libmdb hang; its other variables change how
    // it reads; nothing else in the environment is ours to use.
    ::clearenv();

    constexpr rlim_t kCpuSeconds = 30; // far beyond the program's wait for a read
    bool ok = setLimit(RLIMIT_CORE, 0, 0) && setLimit(RLIMIT_NPROC, 0, 0) &&
              setLimit(RLIMIT_CPU, kCpuSeconds, kCpuSeconds + 1);
#ifndef ZARN_ADDRESS_SANITIZER
    ok = ok && setLimit(RLIMIT_AS, 2ul << 30, 2ul << 30);
#endif
    // The program hands a pipe and /dev/null, which no size limit touches. A
    // person who runs the reader by hand into a file of their own gets room
    // for as much as the program would ever take.
    constexpr off_t kOutputRoom = 64 << 20;
    const off_t written = std::max(regularFileSize(1), regularFileSize(2));
    rlim_t fileSize = written < 0 ? 0 : static_cast<rlim_t>(written + kOutputRoom);
#ifdef ZARN_ADDRESS_SANITIZER
    fileSize = std::max<rlim_t>(fileSize, kOutputRoom); // the sanitizers' report file
#endif
    ok = ok && setLimit(RLIMIT_FSIZE, fileSize, fileSize);
    return ok ? std::string()
              : std::string("the reader's limits cannot be set: ") + std::strerror(errno);
}

std::string confineReader(int readFd, std::initializer_list<int> writeFds) {
    // stdio sets up a stream's buffer on its first use and asks then
    // whether its descriptor is a terminal (an ioctl, made when it is some
    // other device, /dev/null among them). libmdb prints some warnings to
    // stdout: unbuffered from here, it asks nothing inside the filter.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return "no_new_privs cannot be set";
    scmp_filter_ctx ctx = seccomp_init(ZARN_REFUSED_CALL);
    if (!ctx) return "the system call filter cannot be made";
    std::vector<int> writes(writeFds);
    std::sort(writes.begin(), writes.end());
    writes.erase(std::unique(writes.begin(), writes.end()), writes.end());
    bool ok = seccomp_attr_set(ctx, SCMP_FLTATR_CTL_NNP, 1) == 0;
    for (const Allowed& a : kAllowed)
        ok = ok && addRules(ctx, a, readFd, writes);
#ifdef ZARN_ADDRESS_SANITIZER
    for (const Allowed& a : kSanitizerRuntime)
        ok = ok && addRules(ctx, a, readFd, writes);
    // The runtime reads its memory map now and opens its report file (the
    // log_path of its options) while it still may; and it makes no leak
    // check at the end, which would stop the process with ptrace from a
    // thread of its own (the data tests check the reader's code for leaks in
    // their own process).
    __sanitizer_sandbox_on_notify(nullptr);
    (void)__sanitizer_get_report_path();
    confined = true;
#endif
    ok = ok && seccomp_load(ctx) == 0;
    seccomp_release(ctx);
    return ok ? std::string() : std::string("the system call filter cannot be installed");
}

} // namespace zarn::reader

#ifdef ZARN_ADDRESS_SANITIZER
// Asked by LeakSanitizer at the end of the process.
extern "C" int __lsan_is_turned_off() {
    return zarn::reader::confined ? 1 : 0;
}
#endif
