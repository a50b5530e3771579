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
#include <vector>

namespace zarn::data {

// Reads saved queries through the reader and keeps their results per file
// state (path, size, modification time), so that the cursors that open one
// file share its reads. No lock is held while a reader runs.
class ReaderClient {
public:
    ReaderClient() = default;
    ReaderClient(const ReaderClient&) = delete;
    ReaderClient& operator=(const ReaderClient&) = delete;
    // Waits for any read still under way.
    ~ReaderClient();

    // Rows of a saved query. The queries in readAlong that are not kept yet
    // are read in the same run of the reader (one read of the file's tables
    // for all), for the cursors that will open them next.
    ReaderResult read(const std::string& path, const std::string& queryName,
                      const std::vector<std::string>& readAlong = {});

    // Starts reading the saved queries of a file in the background (the
    // reader and the decoding of its rows run beside whatever the program does
    // next), so that a read of any of them later waits for that read instead
    // of starting its own. Does nothing for a file that cannot be read or
    // whose queries are all kept already.
    void prefetch(const std::string& path, const std::vector<std::string>& queries);

    // Where the reader tool is; by default beside the running executable.
    void setExecutable(std::string path);
    // How long one read may take before the reader is killed (default 5 s).
    void setTimeLimit(std::chrono::milliseconds limit);

    // Forgets every kept result (a file replaced in the same second), after
    // waiting for any read still under way.
    void clear();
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

    mutable std::mutex mutex_;
    std::string executable_;
    std::chrono::milliseconds limit_{5000};
    ReaderCache cache_;
    std::map<FileIdentity, PendingRead> pending_;
    int runs_ = 0;
};

// The program's reader: the one its cursors read through.
ReaderClient& programReader();

// Rows of a saved query, read through the program's reader.
inline ReaderResult readSavedQuery(const std::string& path, const std::string& queryName,
                                   const std::vector<std::string>& readAlong = {}) {
    return programReader().read(path, queryName, readAlong);
}

} // namespace zarn::data
