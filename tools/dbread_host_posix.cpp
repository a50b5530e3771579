#include "dbread_host.h"

#include "reader/engine/sql_engine.h"
#include "reader/sandbox/reader_sandbox.h"
#include "reader/values/fresh_pages.h"

#include <algorithm>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zarn::dbread {

void useHostArguments(int& /*argc*/, char**& /*argv*/) {}

std::string openablePath(const std::string& file) {
    return file;
}

bool writeAll(int fd, std::string_view text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void keepFreedMemory() {
    ::mallopt(M_MMAP_THRESHOLD, 256 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 512 << 20);
}

int setStdoutAside() {
    const int out = ::dup(1);
    if (out < 0 || ::dup2(2, 1) < 0) return -1;
    return out;
}

// Enters the system call filter.
std::string confineAround(reader::OpenedDatabase& database, int out) {
    reader::SqlEngine::seedBeforeConfinement();
    // Room on the heap, in huge pages, for the file's bytes, the rows read
    // from them and their order: for a file of thousands of rows (a small
    // one would pay more for zeroing a huge page than it saves).
    if (struct stat st{}; ::fstat(database.descriptor(), &st) == 0 && st.st_size >= (1 << 20))
        reader::growHeapInHugePages(std::min<std::size_t>(
            3 * static_cast<std::size_t>(st.st_size) + (4u << 20), 128u << 20));
    return reader::confineReader(database.descriptor(), {out, 1, 2});
}

} // namespace zarn::dbread
