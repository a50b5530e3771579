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
#include <optional>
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

struct Arguments {
    bool printSql = false;
    bool table = false;
    std::string file;
    std::vector<std::string> queries;
};

// The options, the file and at least one name; nothing when they do not fit
// the usage.
std::optional<Arguments> readArguments(int argc, char** argv) {
    Arguments args;
    int i = 1;
    for (; i < argc && argv[i][0] == '-'; ++i) {
        if (std::strcmp(argv[i], "--") == 0) {
            ++i;
            break;
        }
        if (std::strcmp(argv[i], "--sql") == 0)
            args.printSql = true;
        else if (std::strcmp(argv[i], "--table") == 0)
            args.table = true;
        else
            return std::nullopt;
    }
    if (argc - i < 2) return std::nullopt;
    args.file = argv[i];
    args.queries.assign(argv + i + 1, argv + argc);
    return args;
}

// Tells a failed step on standard error; true when there was one.
bool reportedFailure(const std::string& error) {
    if (error.empty()) return false;
    std::fprintf(stderr, "zarn-dbread: %s\n", error.c_str());
    return true;
}

// A short-lived process: keep freed memory for reuse rather than handing
// it back and faulting it in again (large buffers would each be mapped).
void keepFreedMemory() {
    ::mallopt(M_MMAP_THRESHOLD, 256 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 512 << 20);
}

// libmdb prints warnings to stdout; only our rows may go there. The
// descriptor returned is where they go now (-1 when it could not be kept).
int setStdoutAside() {
    const int out = ::dup(1);
    if (out < 0 || ::dup2(2, 1) < 0) return -1;
    return out;
}

// The file is opened before the filter (libmdb opens by path); from then on
// the process can read that file and write its answer, nothing else.
bool confineAround(zarn::reader::OpenedDatabase& database, int out) {
    zarn::reader::SqlEngine::seedBeforeConfinement();
    // Room on the heap, in huge pages, for the file's bytes, the rows read
    // from them and their order: for a file of thousands of rows (a small
    // one would pay more for zeroing a huge page than it saves).
    if (struct stat st{}; ::fstat(database.descriptor(), &st) == 0 && st.st_size >= (1 << 20))
        zarn::reader::growHeapInHugePages(std::min<std::size_t>(
            3 * static_cast<std::size_t>(st.st_size) + (4u << 20), 128u << 20));
    return !reportedFailure(zarn::reader::confineReader(database.descriptor(), {out, 1, 2}));
}

// What the outcomes have told so far, and the exit status that follows:
// 1 when some query gave an error instead of rows (or the output could not
// be written), 3 when every query gave its rows but the file is damaged, so
// that some rows may be missing.
class Answer {
public:
    explicit Answer(int out) : out_(out) {}

    void emit(std::string_view piece) { written_ = written_ && writeAll(out_, piece); }

    // Tells an error or a damage on standard error; true when the outcome
    // has rows.
    bool note(const zarn::reader::QueryOutcome& outcome) {
        if (!outcome.ok()) {
            failed_ = true;
            std::fprintf(stderr, "zarn-dbread: %s\n", outcome.error.c_str());
            return false;
        }
        if (!outcome.damage.empty()) {
            damaged_ = true;
            std::fprintf(stderr,
                         "zarn-dbread: warning: the file is damaged, rows are missing (%s)\n",
                         outcome.damage.c_str());
        }
        return true;
    }

    int status() const { return !written_ || failed_ ? 1 : damaged_ ? 3 : 0; }

private:
    int out_;
    bool failed_ = false;
    bool damaged_ = false;
    bool written_ = true;
};

// --table and --sql: each name on its own, its rows or its select printed
// whole once it is read.
void answerEachAlone(zarn::reader::OpenedDatabase& database, const Arguments& args,
                     Answer& answer) {
    for (const auto& name : args.queries) {
        const zarn::reader::QueryOutcome outcome =
            args.table ? zarn::reader::readTable(database, name)
                       : std::move(zarn::reader::runSavedQueries(database, {name}).front());
        if (!answer.note(outcome))
            answer.emit(zarn::data::encodeError(outcome.error));
        else
            answer.emit(args.printSql ? outcome.sql + "\n"
                                      : zarn::data::encodeRows(outcome.table, outcome.damage));
    }
}

// The rows go out as they come, so that the program reads while we work.
void answerStreamed(zarn::reader::OpenedDatabase& database, const Arguments& args, Answer& answer) {
    const auto emit = [&](std::string_view piece) { answer.emit(piece); };
    for (const auto& outcome : zarn::reader::runSavedQueries(database, args.queries, emit))
        answer.note(outcome);
}

} // namespace

int main(int argc, char** argv) {
    const std::optional<Arguments> args = readArguments(argc, argv);
    if (!args) return usage();

    // Nothing inherited is kept: descriptors, environment (an empty MDBPATH
    // entry makes libmdb hang); no core dump, no child, no file growth.
    if (reportedFailure(zarn::reader::limitReaderProcess())) return 1;
    keepFreedMemory();
    const int out = setStdoutAside();
    if (out < 0) return 1;

    zarn::reader::OpenedDatabase database(args->file);
    if (!confineAround(database, out)) return 1;

    Answer answer(out);
    if (args->table || args->printSql)
        answerEachAlone(database, *args, answer);
    else
        answerStreamed(database, *args, answer);
    return answer.status();
}
