// A stand-in for the reader tool: it confines itself exactly as zarn-dbread
// does, then does the one thing its query names, as code that a crafted file
// had taken over would. Started by the tests through the program's own
// reader client:
//
//   zarn_reader_standin -- FILE WHAT
//
// WHAT "answer" writes one row telling what the process was left with (its
// environment, its descriptors, its limits); "use after free" reads a
// freed block (for the sanitized builds); "print" writes to stdout through
// stdio, as libmdb prints its warnings; anything else is a forbidden call,
// after which the stand-in answers "survived" (so a call the filter lets
// through shows as rows).

#include "reader/sandbox/reader_sandbox.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <string>
#include <sys/mman.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

extern char** environ;

namespace {

void answer(int out, const std::string& names, const std::string& row) {
    const std::string text = "zarn-rows 1\nnames\t" + names + "\nrow\t" + row + "\nend\t1\n";
    if (::write(out, text.data(), text.size()) < 0) _exit(3);
}

int openDescriptors() {
    int n = 0;
    if (DIR* d = ::opendir("/proc/self/fd")) {
        while (const dirent* e = ::readdir(d))
            n += e->d_name[0] != '.';
        ::closedir(d);
        --n; // the directory's own
    }
    return n;
}

std::string limit(int resource) {
    rlimit l{};
    ::getrlimit(resource, &l);
    return l.rlim_cur == RLIM_INFINITY ? "unlimited" : std::to_string(l.rlim_cur);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4 || std::strcmp(argv[1], "--") != 0) return 2;
    const std::string file = argv[2], what = argv[3];
    if (!zarn::reader::limitReaderProcess().empty()) return 1;
    const int out = ::dup(1);
    if (out < 0 || ::dup2(2, 1) < 0) return 1;
    const int database = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);

    // What the process holds, seen before the filter forbids looking.
    int environment = 0;
    for (char** e = environ; e && *e; ++e)
        ++environment;
    const std::string held = std::to_string(environment) + "\t" +
                             std::to_string(openDescriptors()) + "\t" + limit(RLIMIT_FSIZE) + "\t" +
                             limit(RLIMIT_NPROC) + "\t" + limit(RLIMIT_CPU) + "\t" +
                             limit(RLIMIT_CORE);

    if (!zarn::reader::confineReader(database, {out, 1, 2}).empty()) return 1;
    char page[4096];
    const bool readable = ::read(database, page, sizeof page) == sizeof page;

    if (what == "answer") {
        answer(out, "environment\tdescriptors\tfile size\tprocesses\tcpu\tcore\treads",
               held + "\t" + (readable ? "yes" : "no"));
        return 0;
    }
    if (what == "open") {
        ::open("/etc/hostname", O_RDONLY);
    } else if (what == "create") {
        ::open("zarn-standin-was-here", O_WRONLY | O_CREAT, 0600);
    } else if (what == "write database") {
        const ssize_t n = ::write(database, "x", 1); // the descriptor is read-only anyway
        (void)n;
    } else if (what == "read input") {
        const ssize_t n = ::read(0, page, 1);
        (void)n;
    } else if (what == "socket") {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(9);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(s, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    } else if (what == "exec") {
        char* const args[] = {const_cast<char*>("/bin/true"), nullptr};
        ::execve("/bin/true", args, environ);
    } else if (what == "fork") {
        if (::fork() == 0) _exit(0);
    } else if (what == "ptrace") {
        ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    } else if (what == "executable memory") {
        ::mmap(nullptr, 4096, PROT_READ | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    } else if (what == "kill") {
        ::kill(::getppid(), 0);
    } else if (what == "print") {
        std::printf("a warning of the library\n");
        std::fflush(stdout);
    } else if (what == "use after free") {
        // A fault of the kind a crafted file aims at: the sanitizers of a
        // sanitized build must still report it from inside the filter.
        char* volatile block = new char[8]; // volatile: the compiler may not see through it
        delete[] block;
        answer(out, "freed", std::to_string(static_cast<int>(block[what.size() & 7])));
        return 0;
    } else {
        return 2;
    }
    answer(out, "survived", what);
    return 0;
}
