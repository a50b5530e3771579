#pragma once
// What the reader tool does differently on each host (dbread_host_posix.cpp,
// dbread_host_windows.cpp): its arguments, its output descriptor, its memory,
// and the confinement it enters once the file is open.

#include "reader/reader_runs.h"

#include <string>
#include <string_view>

namespace zarn::dbread {

// The arguments as UTF-8 texts (Windows hands them over in UTF-16).
void useHostArguments(int& argc, char**& argv);

// The name under which libmdb's C runtime opens the file named.
std::string openablePath(const std::string& file);

// Writes all of text to the descriptor kept for our output.
bool writeAll(int fd, std::string_view text);

// A short-lived process: keep freed memory for reuse rather than handing
// it back and faulting it in again (large buffers would each be mapped).
void keepFreedMemory();

// libmdb prints warnings to stdout; only our rows may go there. The
// descriptor returned is where they go now (-1 when it could not be kept).
int setStdoutAside();

// The file is opened before the confinement (libmdb opens by path); from
// then on the process can read that file and write its answer, nothing
// else. Returns an error text, empty on success.
std::string confineAround(reader::OpenedDatabase& database, int out);

} // namespace zarn::dbread
