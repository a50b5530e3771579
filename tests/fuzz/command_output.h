#pragma once
// A command's whole standard output, read through a pipe to its true end. A
// read that a signal cuts short (libFuzzer's SIGALRM timer among them, whose
// handler does not restart system calls) is taken up again, never taken for
// the end: a reader that stopped there would close the pipe under the
// command, which then dies of a broken pipe with its answer half given.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zarn::fuzz {

struct CommandOutput {
    std::string text;
    int status = -1;   // as pclose gives it; -1: not started, or not waited for
    int readError = 0; // errno of a read that failed for good; 0: none did

    // Read to the end, and the command exited with 0.
    bool ok() const {
        return readError == 0 && status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    // How the command ended, in words: "exited with 0", "killed by signal 13
    // (Broken pipe)", with "; reading failed: ..." when the read did.
    std::string ending() const {
        std::string words;
        if (status == -1)
            words = "could not be started or waited for";
        else if (WIFEXITED(status))
            words = "exited with " + std::to_string(WEXITSTATUS(status));
        else if (WIFSIGNALED(status))
            words = "killed by signal " + std::to_string(WTERMSIG(status)) + " (" +
                    ::strsignal(WTERMSIG(status)) + ")";
        else
            words = "ended with status " + std::to_string(status);
        if (readError != 0) words += std::string("; reading failed: ") + std::strerror(readError);
        return words;
    }
};

// Everything `fd` gives until its end; a failing read (EINTR aside) stops it
// and leaves its errno in `error`.
inline std::string readToEnd(int fd, int& error) {
    std::string text;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            text.append(buf, static_cast<std::size_t>(n));
        } else if (n == 0) {
            return text;
        } else if (errno != EINTR) {
            error = errno;
            return text;
        }
    }
}

// Runs `command` through the shell and reads all it prints (pclose itself
// waits through interruptions).
inline CommandOutput commandOutput(const std::string& command) {
    CommandOutput out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        out.readError = errno;
        return out;
    }
    out.text = readToEnd(::fileno(pipe), out.readError);
    out.status = ::pclose(pipe);
    return out;
}

} // namespace zarn::fuzz
