#pragma once
// The reader process confines itself before it reads a database: a file
// crafted to exploit a fault in libmdb then finds a process that can read the
// one file it was given and write its answer, and nothing else. Linked only
// by the reader tool (and the stand-in the tests confine in its place).
//
// The order in the reader's main():
//   limitReaderProcess();          // first: descriptors, environment, limits
//   ... open the output and the database (libmdb opens by path) ...
//   confineReader(database, {output, 1, 2});
//   ... read, answer, exit ...

#include <initializer_list>
#include <string>

namespace zarn::reader {

// Closes every inherited descriptor but 0, 1 and 2 (0 reads /dev/null), empties
// the environment (libmdb reads MDBPATH and friends from it), and sets the
// limits: no core dump, no child process, CPU time, address space, and no
// file growth (a person who sends the output to a file of their own by hand
// gets room for it). Returns an error text, empty on success.
std::string limitReaderProcess();

// Enters the system call filter (with no_new_privs): from here on the
// process may read, seek and map only `readFd`, write only to `writeFds`,
// manage its memory and exit; any other call kills it with SIGSYS. stdout is
// unbuffered from then on (its first use asks nothing). Returns an
// error text (the filter could not be installed), empty on success.
std::string confineReader(int readFd, std::initializer_list<int> writeFds);

} // namespace zarn::reader
