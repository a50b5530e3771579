#pragma once
// One run of the reader tool as a child process: started with an empty
// environment and default signal handling, its output fed to a decoder as it
// comes, killed at the time limit or when it writes far too much.

#include "boundary/row_stream.h"

#include <chrono>
#include <string>
#include <vector>

namespace zarn::data {

// How the reader is started: gathered on the thread that asks for the read,
// so that a read in the background never walks the environment while the
// program changes it.
struct ReaderLaunch {
    std::string exe;
    std::vector<std::string> env;
    std::chrono::milliseconds limit{5000};

    // The reader at exe (beside the running executable when empty), with the
    // environment a reader gets.
    static ReaderLaunch of(const std::string& exe, std::chrono::milliseconds limit);
};

// How a run ended, as the wait for the child tells it: never read from the
// words of a failure, which may quote the file's own names.
enum class RunEnding {
    NotStarted, // no pipe, or the reader could not be started
    Exited,     // exited by itself within the limit: its status says how
    TimedOut,   // killed at the time limit
    Crashed,    // ended by a signal
    Flooded,    // killed for writing far too much
};

struct ReaderRunOutput {
    RunEnding ending = RunEnding::NotStarted;
    bool finished = false; // exited by itself within the limit
    int status = 0;        // its wait status, when finished
    std::string failure;
    bool fileFault = false; // a crash, a hang or a flood: the file's doing
};

// Runs the reader on the file for the queries; always reaps the child.
ReaderRunOutput runReader(const ReaderLaunch& launch, const std::string& path,
                          const std::vector<std::string>& queries, RowSetsDecoder& decoder);

} // namespace zarn::data
