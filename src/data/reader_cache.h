#pragma once
// What the program keeps of the reader's runs, per file state and query. No
// child process here: this is the policy alone, so that it can be tried with
// made-up runs.

#include "boundary/row_stream.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace zarn::data {

// How a read of a query ended, as the program knows it from the reader's
// ending and exit status: what a test or a fuzz target counts, never the
// words of a reason (which may quote a damaged file's own names).
enum class ReadEnding {
    Rows,       // the query's rows (damage, when set, says where rows may be missing)
    Refused,    // the reader answered that the query gives no rows, and why
    NotRead,    // no reader ran: the file is missing or is no Jet database
    NotStarted, // the reader could not be started
    TimedOut,   // the reader was killed at the time limit
    Crashed,    // the reader ended by a signal
    Flooded,    // the reader was killed for writing far too much
    Garbage,    // its output or its exit status is none the reader gives
};

// The ending's name, for counts and messages.
const char* endingName(ReadEnding ending);

struct ReaderResult {
    std::shared_ptr<const TextTable> table; // null: no rows to show
    std::string reason;                     // why not, when table is null
    std::string damage;                     // the file is damaged and rows may be missing: where
    ReadEnding ending = ReadEnding::Rows;
};

// One state of a file: its real path, size and modification time.
struct FileIdentity {
    std::string path;
    long long size = 0;
    long long mtimeSec = 0;
    long long mtimeNsec = 0;

    // The state of the file at that path now; none when it cannot be seen.
    static std::optional<FileIdentity> of(const std::string& path);

    auto tie() const { return std::tie(path, size, mtimeSec, mtimeNsec); }
    bool operator<(const FileIdentity& o) const { return tie() < o.tie(); }
    bool operator==(const FileIdentity& o) const { return tie() == o.tie(); }
};

// What one run of the reader gave for its queries.
struct ReadRun {
    std::vector<std::pair<std::string, ReaderResult>> results; // empty when the run failed
    std::string failure;                                       // why the run gave nothing
    ReadEnding ending = ReadEnding::Rows; // how the run ended, when it gave nothing
    bool fileFault = false;               // the failure is the file's doing: it fails every query

    // What the run gave for that query (its failure when it gave nothing).
    ReaderResult resultOf(const std::string& query) const;
};

class ReaderCache {
public:
    // A kept result; null when there is none.
    const ReaderResult* find(const FileIdentity& id, const std::string& query) const;
    bool holds(const FileIdentity& id, const std::string& query) const {
        return find(id, query) != nullptr;
    }
    // Why every read of that file state fails (the reader crashed or hung on
    // it), as the result each read of it gives; null when it is not known to.
    const ReaderResult* brokenResult(const FileIdentity& id) const;

    // Keeps what a run of the state `read` gave, when that is still the
    // file's state (`current`): a run that ends after the file changed, or
    // that read a file now gone, keeps nothing. Whatever was kept of the
    // file's other states is dropped, whether they were older or newer (an
    // older copy put back is the file now). Returns whether it kept the run.
    bool keep(const FileIdentity& read, const ReadRun& run,
              const std::optional<FileIdentity>& current);

    std::size_t size() const { return results_.size(); }
    void clear();

private:
    std::map<std::pair<FileIdentity, std::string>, ReaderResult> results_;
    std::map<FileIdentity, ReaderResult> brokenFiles_;
};

} // namespace zarn::data
