#include "data/reader_cache.h"

namespace zarn::data {

const char* endingName(ReadEnding ending) {
    switch (ending) {
    case ReadEnding::Rows:
        return "rows";
    case ReadEnding::Refused:
        return "refused";
    case ReadEnding::NotRead:
        return "not read";
    case ReadEnding::NotStarted:
        return "not started";
    case ReadEnding::TimedOut:
        return "timed out";
    case ReadEnding::Crashed:
        return "crashed";
    case ReadEnding::Flooded:
        return "flooded";
    case ReadEnding::Garbage:
        return "garbage";
    }
    return "?";
}

ReaderResult ReadRun::resultOf(const std::string& query) const {
    if (!failure.empty()) return {nullptr, failure, {}, ending};
    for (const auto& [name, result] : results)
        if (name == query) return result;
    return {nullptr, "the reader gave nothing for the query " + query, {}, ReadEnding::Garbage};
}

const ReaderResult* ReaderCache::find(const FileIdentity& id, const std::string& query) const {
    const auto hit = results_.find({id, query});
    return hit == results_.end() ? nullptr : &hit->second;
}

const ReaderResult* ReaderCache::brokenResult(const FileIdentity& id) const {
    const auto hit = brokenFiles_.find(id);
    return hit == brokenFiles_.end() ? nullptr : &hit->second;
}

// A file that made the reader crash, hang or babble would do so for every
// query, so it is remembered as broken. The rows of a file's other states go:
// a file changed while the program runs would otherwise pile up its old rows
// (cursors that still show them hold their own reference).
bool ReaderCache::keep(const FileIdentity& read, const ReadRun& run,
                       const std::optional<FileIdentity>& current) {
    if (!current || !(*current == read)) return false;
    std::erase_if(results_, [&](const auto& kept) {
        return kept.first.first.path == read.path && !(kept.first.first == read);
    });
    std::erase_if(brokenFiles_, [&](const auto& kept) {
        return kept.first.path == read.path && !(kept.first == read);
    });
    if (run.fileFault) brokenFiles_[read] = run.resultOf({});
    for (const auto& [query, result] : run.results)
        results_[{read, query}] = result;
    return true;
}

void ReaderCache::clear() {
    results_.clear();
    brokenFiles_.clear();
}

} // namespace zarn::data
