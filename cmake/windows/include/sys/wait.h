#pragma once
// A wait status as POSIX encodes it, which the Windows reader run makes of
// the reader's exit code (src/data/reader_run_windows.cpp): the exit code in
// the second byte, a crash in the low seven bits.
#define WIFEXITED(status) (((status)&0x7f) == 0)
#define WEXITSTATUS(status) (((status) >> 8) & 0xff)
#define WIFSIGNALED(status) (((status)&0x7f) != 0)
#define WTERMSIG(status) ((status)&0x7f)
