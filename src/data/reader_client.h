#pragma once
// The program's side of database reading. libmdb never runs in the program:
// the reader tool (zarn-dbread) does the reading in a child process with a
// time limit, and whatever goes wrong there (a crash, a hang, a refusal,
// garbage) ends here as "no rows" with a reason.

#include "data/row_stream.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace zarn::data {

struct ReaderResult {
    std::shared_ptr<const TextTable> table; // null: no rows to show
    std::string reason;                     // why not, when table is null
    std::string damage;                     // the file is damaged and rows may be missing: where
};

// Rows of a saved query. Results are kept per file identity (path, size,
// modification time), so the cursors that open one file share its reads.
// The queries in readAlong that are not kept yet are read in the same run of
// the reader (one read of the file's tables for all), for the cursors that
// will open them next.
ReaderResult readSavedQuery(const std::string& path, const std::string& queryName,
                            const std::vector<std::string>& readAlong = {});

// Starts reading the saved queries of a file in the background (the reader
// and the decoding of its rows run beside whatever the program does next), so
// that readSavedQuery of any of them later waits for that read instead of
// starting its own. Does nothing for a file that cannot be read or whose
// queries are all kept already.
void prefetchSavedQueries(const std::string& path, const std::vector<std::string>& queries);

// Where the reader tool is; by default beside the running executable.
void setReaderExecutable(std::string path);
std::string readerExecutable();

// How long one read may take before the reader is killed (default 5 s).
void setReaderTimeLimit(std::chrono::milliseconds limit);

// Forgets every kept result (tests; a file replaced in the same second),
// after waiting for any read still under way.
void clearReaderCache();

// Waits until every background read under way has ended (tests); what they
// gave is taken in by the next read, as always.
void waitForBackgroundReads();

// Counts child runs, so tests can see that a result was shared.
int readerRunCount();
// How many query results are kept (one per file state and query).
std::size_t keptResultCount();

} // namespace zarn::data
