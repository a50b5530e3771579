/*
 * Runs the reader for a file's queries and serves the rows through a cache keyed by file state,
 * guarded by one mutex. readQueries turns one child run into a ReadRun, judging each query's list
 * against the exit status. read and prefetch share the cache and a map of background runs, one per
 * file state. Before each lookup, takeFinishedReads must move the ended background runs into the
 * cache. A run is kept only while the file still has the state that was read.
 */
#include "data/reader_client.h"

#include "boundary/jet_file_check.h"
#include "boundary/row_stream.h"
#include "data/reader_run.h"

#include <algorithm>
#include <sys/wait.h>

namespace zarn::data {
namespace {

// How a run that gave nothing ended, as a read's ending.
ReadEnding endingOf(RunEnding ending) {
    switch (ending) {
    case RunEnding::NotStarted:
        return ReadEnding::NotStarted;
    case RunEnding::TimedOut:
        return ReadEnding::TimedOut;
    case RunEnding::Crashed:
        return ReadEnding::Crashed;
    case RunEnding::Flooded:
        return ReadEnding::Flooded;
    case RunEnding::Exited:
        break;
    }
    return ReadEnding::Garbage;
}

// One run of the reader for the queries, decoded while it still works.
ReadRun readQueries(const ReaderLaunch& launch, const std::string& path,
                    const std::string& realPath, const std::vector<std::string>& queries) {
    ReadRun result;
    RowSetsDecoder decoder;
    ReaderRunOutput run = runReader(launch, realPath, queries, decoder);
    if (run.ending != RunEnding::Exited) {
        result.failure = path + ": " + run.failure;
        result.ending = endingOf(run.ending);
        result.fileFault = run.fileFault;
        return result;
    }
    // Exit status 1: some query was refused, and its list says why; 3: rows
    // came from a damaged file, and their lists say where.
    std::vector<DecodedRows> sets = decoder.finish();
    // A status that is not a normal exit gives -1, which no clean-exit test accepts, so every list
    // then ends as Garbage.
    const int exitStatus = WIFEXITED(run.status) ? WEXITSTATUS(run.status) : -1;
    const bool damageTold = std::any_of(sets.begin(), sets.end(),
                                        [](const DecodedRows& d) { return !d.damage.empty(); });
    // Status 3 is clean only when some list names damage. For example, status 3 with no damage in
    // any list drops every query's rows as Garbage.
    const bool cleanExit = exitStatus == 0 || exitStatus == 1 || (exitStatus == 3 && damageTold);
    // Any list count other than the query count spoils the whole run. For example, 3 queries with
    // 2 lists gives one Garbage failure and no per-query results.
    const bool garbage =
        sets.size() != queries.size() ||
        std::any_of(sets.begin(), sets.end(), [](const DecodedRows& d) { return d.garbage; });
    if (garbage) {
        std::string why = "the reader's output is malformed: a list for each query was expected";
        // The last malformed list's own error replaces the generic message.
        for (const auto& d : sets)
            if (d.garbage) why = d.error;
        result.failure = path + ": " + why;
        result.ending = ReadEnding::Garbage;
        // Marked as the file's fault, so keep stores it as that file state's broken result. Later
        // reads return it and prefetch skips that state.
        result.fileFault = true;
        return result;
    }
    for (std::size_t k = 0; k < queries.size(); ++k) {
        ReaderResult one;
        // Rows are used only under a clean exit. A table that comes with, say, status 2 is
        // discarded and that query reads as Garbage.
        if (sets[k].table && cleanExit) {
            one.table = std::make_shared<const TextTable>(std::move(*sets[k].table));
            one.damage = std::move(sets[k].damage);
        } else {
            // A list without rows under exit status 1 is the reader's
            // refusal; any other list the run did not answer for.
            one.ending =
                !sets[k].table && exitStatus == 1 ? ReadEnding::Refused : ReadEnding::Garbage;
            one.reason =
                path + ": " + (sets[k].error.empty() ? "the reader failed" : sets[k].error);
        }
        result.results.emplace_back(queries[k], std::move(one));
    }
    return result;
}

} // namespace

ReaderClient::~ReaderClient() {
    waitForBackgroundReads();
}

void ReaderClient::waitForBackgroundReads() {
    // The futures are copied under the lock and waited on without it, so reads can go on
    // meanwhile. Their results stay in pending_ until the next takeFinishedReads.
    std::vector<std::shared_future<ReadRun>> runs;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [id, read] : pending_)
            runs.push_back(read.run);
    }
    for (const auto& run : runs)
        run.wait();
}

std::size_t ReaderClient::keptResultCount() const {
    std::lock_guard lock(mutex_);
    return cache_.size();
}

int ReaderClient::runCount() const {
    std::lock_guard lock(mutex_);
    return runs_;
}

// Takes the background reads that have ended into the cache; called with the
// lock held. A read of a state the file no longer has keeps nothing.
void ReaderClient::takeFinishedReads() {
    for (auto it = pending_.begin(); it != pending_.end();) {
        // A zero wait only polls readiness and never blocks while the lock is held.
        if (it->second.run.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            ++it;
            continue;
        }
        // The pending entry is erased even when keep refuses the run because the file changed.
        cache_.keep(it->first, it->second.run.get(), FileIdentity::of(it->first.path));
        it = pending_.erase(it);
    }
}

void ReaderClient::prefetch(const std::string& path, const std::vector<std::string>& queries) {
    const std::optional<FileIdentity> id = FileIdentity::of(path);
    if (queries.empty() || !id || !checkJetFile(path).ok()) return;
    std::lock_guard lock(mutex_);
    takeFinishedReads();
    // Only one background run per file state: a second prefetch while one is pending does nothing,
    // even for other queries.
    if (cache_.brokenResult(*id) || pending_.count(*id)) return;
    std::vector<std::string> wanted;
    // Duplicates and kept queries are skipped. For example, {A, B, A} with B kept yields {A}.
    for (const auto& q : queries)
        if (std::find(wanted.begin(), wanted.end(), q) == wanted.end() && !cache_.holds(*id, q))
            wanted.push_back(q);
    if (wanted.empty()) return;
    ++runs_;
    // The shared future lets read wait on this run as well as takeFinishedReads.
    pending_[*id] = {wanted, std::async(std::launch::async, readQueries,
                                        ReaderLaunch::of(settings_.executable, settings_.timeLimit),
                                        path, id->path, wanted)
                                 .share()};
}

ReaderResult ReaderClient::read(const std::string& path, const std::string& queryName,
                                const std::vector<std::string>& readAlong) {
    const std::optional<FileIdentity> id = FileIdentity::of(path);
    if (!id) return {nullptr, "the file " + path + " does not exist", {}, ReadEnding::NotRead};
    const JetFileCheck check = checkJetFile(path);
    if (!check.ok()) return {nullptr, path + ": " + check.error, {}, ReadEnding::NotRead};

    std::unique_lock lock(mutex_);
    takeFinishedReads();
    // A read of this query already under way: its result is waited for, and
    // is this read's result whether or not it is kept.
    if (auto p = pending_.find(*id);
        p != pending_.end() && std::find(p->second.queries.begin(), p->second.queries.end(),
                                         queryName) != p->second.queries.end()) {
        // Copied before unlocking, because another thread may erase the pending entry meanwhile.
        const std::shared_future<ReadRun> run = p->second.run;
        lock.unlock();
        run.wait();
        lock.lock();
        takeFinishedReads();
        // Answered from the run itself, so this read gets its rows even if keep dropped them.
        return run.get().resultOf(queryName);
    }
    // A broken file state answers every query before any per-query lookup.
    if (const ReaderResult* broken = cache_.brokenResult(*id)) return *broken;
    if (const ReaderResult* hit = cache_.find(*id, queryName)) return *hit;

    // The asked query comes first, so it is never dropped as a duplicate.
    std::vector<std::string> queries = {queryName};
    for (const auto& other : readAlong)
        if (std::find(queries.begin(), queries.end(), other) == queries.end() &&
            !cache_.holds(*id, other))
            queries.push_back(other);
    ++runs_;
    const ReaderLaunch launch = ReaderLaunch::of(settings_.executable, settings_.timeLimit);
    lock.unlock();
    const ReadRun run = readQueries(launch, path, id->path, queries);
    // Taken after the run, so that keep can tell whether the file changed while it was being read.
    const std::optional<FileIdentity> now = FileIdentity::of(path);
    lock.lock();
    cache_.keep(*id, run, now);
    return run.resultOf(queryName);
}

} // namespace zarn::data
