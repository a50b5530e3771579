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
#include "dbread_host.h"
#include "reader/reader_runs.h"
#include "reader/sandbox/reader_sandbox.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using zarn::dbread::writeAll;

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
    zarn::dbread::useHostArguments(argc, argv);
    const std::optional<Arguments> args = readArguments(argc, argv);
    if (!args) return usage();

    // Nothing inherited is kept: descriptors, environment (an empty MDBPATH
    // entry makes libmdb hang); no core dump, no child, no file growth.
    if (reportedFailure(zarn::reader::limitReaderProcess())) return 1;
    zarn::dbread::keepFreedMemory();
    const int out = zarn::dbread::setStdoutAside();
    if (out < 0) return 1;

    zarn::reader::OpenedDatabase database(zarn::dbread::openablePath(args->file));
    if (reportedFailure(zarn::dbread::confineAround(database, out))) return 1;

    Answer answer(out);
    if (args->table || args->printSql)
        answerEachAlone(database, *args, answer);
    else
        answerStreamed(database, *args, answer);
    return answer.status();
}
