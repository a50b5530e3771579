// zarn-dbread FILE QUERY...: prints the rows of saved queries of an Access
// (Jet 3, Jet 4, Access 2007+) database. The program runs it as a child process, so that
// a damaged file can crash or hang this reader and never the program.
//
//   zarn-dbread [--sql | --table] [--] FILE QUERY...
//
// Several queries are read in one go (each table once) and printed one after
// the other, each as its own list of rows or its own error. --sql prints the
// reconstructed SQLite selects instead of the rows; --table reads the table
// of that name instead of a saved query.
//
// Exit status: 0 all rows given; 1 some query gave an error (or the output
// could not be written); 3 all queries gave rows, but the file is damaged and
// some rows may be missing (a warning on standard error says where); 2 usage.

#include "boundary/row_stream.h"
#include "reader/engine/sql_engine.h"
#include "reader/reader_runs.h"
#include "reader/sandbox/reader_sandbox.h"
#include "reader/values/fresh_pages.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Writes all of text to the descriptor kept for our output.
bool writeAll(int fd, std::string_view text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

int usage() {
    std::fputs("usage: zarn-dbread [--sql | --table] [--] FILE QUERY...\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    bool printSql = false, table = false;
    int i = 1;
    for (; i < argc && argv[i][0] == '-'; ++i) {
        if (std::strcmp(argv[i], "--") == 0) {
            ++i;
            break;
        }
        if (std::strcmp(argv[i], "--sql") == 0)
            printSql = true;
        else if (std::strcmp(argv[i], "--table") == 0)
            table = true;
        else
            return usage();
    }
    if (argc - i < 2) return usage();
    const std::string file = argv[i];
    const std::vector<std::string> queries(argv + i + 1, argv + argc);

    // Nothing inherited is kept: descriptors, environment (an empty MDBPATH
    // entry makes libmdb hang); no core dump, no child, no file growth.
    if (const std::string error = zarn::reader::limitReaderProcess(); !error.empty()) {
        std::fprintf(stderr, "zarn-dbread: %s\n", error.c_str());
        return 1;
    }

    // A short-lived process: keep freed memory for reuse rather than handing
    // it back and faulting it in again (large buffers would each be mapped).
    ::mallopt(M_MMAP_THRESHOLD, 256 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 512 << 20);

    // libmdb prints warnings to stdout; only our rows may go there.
    const int out = ::dup(1);
    if (out < 0 || ::dup2(2, 1) < 0) return 1;

    // The file is opened before the filter (libmdb opens by path); from then
    // on the process can read that file and write its answer, nothing else.
    zarn::reader::OpenedDatabase database(file);
    zarn::reader::SqlEngine::seedBeforeConfinement();
    // Room on the heap, in huge pages, for the file's bytes, the rows read
    // from them and their order: for a file of thousands of rows (a small
    // one would pay more for zeroing a huge page than it saves).
    if (struct stat st{}; ::fstat(database.descriptor(), &st) == 0 && st.st_size >= (1 << 20))
        zarn::reader::growHeapInHugePages(std::min<std::size_t>(
            3 * static_cast<std::size_t>(st.st_size) + (4u << 20), 128u << 20));
    if (const std::string error = zarn::reader::confineReader(database.descriptor(), {out, 1, 2});
        !error.empty()) {
        std::fprintf(stderr, "zarn-dbread: %s\n", error.c_str());
        return 1;
    }

    // Exit status 1 tells that some query gave an error instead of rows; 3
    // that every query gave its rows but the file is damaged, so that some
    // rows may be missing.
    bool failed = false, damaged = false, written = true;
    auto warn = [&](const zarn::reader::QueryOutcome& outcome) {
        if (outcome.damage.empty()) return;
        damaged = true;
        std::fprintf(stderr, "zarn-dbread: warning: the file is damaged, rows are missing (%s)\n",
                     outcome.damage.c_str());
    };
    auto status = [&] { return !written || failed ? 1 : damaged ? 3 : 0; };
    auto emit = [&](std::string_view piece) { written = written && writeAll(out, piece); };
    if (table || printSql) {
        for (const auto& name : queries) {
            const zarn::reader::QueryOutcome outcome =
                table ? zarn::reader::readTable(database, name)
                      : std::move(zarn::reader::runSavedQueries(database, {name}).front());
            if (!outcome.ok()) {
                failed = true;
                std::fprintf(stderr, "zarn-dbread: %s\n", outcome.error.c_str());
                emit(zarn::data::encodeError(outcome.error));
            } else {
                warn(outcome);
                emit(printSql ? outcome.sql + "\n"
                              : zarn::data::encodeRows(outcome.table, outcome.damage));
            }
        }
        return status();
    }
    // The rows go out as they come, so that the program reads while we work.
    for (const auto& outcome : zarn::reader::runSavedQueries(database, queries, emit))
        if (!outcome.ok()) {
            failed = true;
            std::fprintf(stderr, "zarn-dbread: %s\n", outcome.error.c_str());
        } else {
            warn(outcome);
        }
    return status();
}
