#pragma once
// The program's side of database reading. libmdb never runs in the program:
// the reader tool (zarn-dbread) does the reading in a child process with a
// time limit, and whatever goes wrong there (a crash, a hang, a refusal,
// garbage) ends here as "no rows" with a reason.

#include "data/reader_cache.h"

#include <chrono>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace zarn::data {

// How the program starts the reader.
struct ReaderSettings {
    std::string executable; // the reader tool; empty: beside the running executable
    std::chrono::milliseconds timeLimit{5000}; // a run that takes longer is killed
};

// Reads saved queries through the reader and keeps their results per file
// state (path, size, modification time), so that the cursors that open one
// file share its reads. The program makes one at its start and its windows
// read through it. No lock is held while a reader runs.
class ReaderClient {
public:
    explicit ReaderClient(ReaderSettings settings = {}) : settings_(std::move(settings)) {}
    ReaderClient(const ReaderClient&) = delete;
    ReaderClient& operator=(const ReaderClient&) = delete;
    // Waits for any read still under way.
    ~ReaderClient();

    // Rows of a saved query: the rows of this read, or why there are none. The
    // queries in readAlong that are not kept yet are read in the same run of
    // the reader (one read of the file's tables for all), for the cursors that
    // will open them next.
    ReaderResult read(const std::string& path, const std::string& queryName,
                      const std::vector<std::string>& readAlong = {});

    // Starts reading the saved queries of a file in the background (the
    // reader and the decoding of its rows run beside whatever the program does
    // next), so that a read of any of them later waits for that read instead
    // of starting its own. Does nothing for a file that cannot be read or
    // whose queries are all kept already.
    void prefetch(const std::string& path, const std::vector<std::string>& queries);

    // Waits until every background read under way has ended; what they gave
    // is taken in by the next read, as always.
    void waitForBackgroundReads();

    // Child runs started so far, so that a shared result can be seen.
    int runCount() const;
    // How many query results are kept (one per file state and query).
    std::size_t keptResultCount() const;

private:
    // A read started in the background, not yet taken into the cache.
    struct PendingRead {
        std::vector<std::string> queries;
        std::shared_future<ReadRun> run;
    };
    void takeFinishedReads();

    const ReaderSettings settings_;
    mutable std::mutex mutex_;
    ReaderCache cache_;
    std::map<FileIdentity, PendingRead> pending_;
    int runs_ = 0;
};

} // namespace zarn::data
