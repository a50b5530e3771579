// The isolated reader on damaged databases. The input is a recipe that damages
// a seed database (one our writer builds, and the Access-made samples when
// they are at hand):
//
//   the seed's name ("weapons" or a sample's file name), then a zero byte
//   byte     which of the seed's saved queries
//   byte     0: keep the size; 8k+1: cut anywhere; else: cut to that share of whole pages
//   then     patches: offset (4 bytes, little-endian), a length byte, the bytes
//            written there: n = length & 63 of them. With bit 7 of the length
//            set the patch lands in one of the first 16 pages (catalog, table
//            definitions, MSysQueries live there), else anywhere in the file.
//
// A recipe names its seed, so that it means the same database wherever it is
// replayed; one whose seed is not at hand (a sample missing beside a fresh
// clone) is passed over, unless ZARN_REQUIRE_FIXTURES=1 asks for them all.
//
// The damaged file goes through the program's own path (validation, the
// reader child under its time limit and its system call filter, parsing its
// output), which must end in rows or in a refusal with a reason: never in a
// run killed at the time limit, a crash, or output the program cannot take. The reader
// child is the sanitized one of this build: its reports go to files, and a
// report whose fault lies in our code (not in libmdb, whose crashes on
// damaged files are the reason it runs in a child) is a finding. The child
// cannot start a symbolizer inside its filter, so its reports come
// unsymbolized and are symbolized here; nor can it stop itself for a leak
// check, so leaks are found by the data tests, which run the reader's code
// in their own process.

#include "core/weapon_schema.h"
#include "data/reader_client.h"
#include "support/weapon_seed.h"

#include "command_output.h"
#include "fuzz_check.h"
#include "reader_recipe.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

using namespace zarn;
using namespace zarn::data;
namespace fs = std::filesystem;

namespace {

struct Seed {
    std::string name;
    std::string bytes;
    std::vector<std::string> queries;
    std::size_t page = 4096;
};

struct Harness {
    std::vector<Seed> seeds;
    std::unique_ptr<zarn::testing::TempDir> scratch;
    fs::path dir; // the scratch folder
    fs::path logs;
    ReaderSettings reader; // the real reader, under the fuzz run's time limit
    std::map<std::string, long> outcomes;
    std::set<std::string> libraryFaults; // top frames of contained crashes, once each
    std::set<std::string> leaks;         // first frame of ours in a leak, once each
    long runs = 0;
};

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

Seed weaponSeed() {
    std::string bytes = zarn::testing::seedWeaponDatabase();
    FUZZ_CHECK(!bytes.empty(), "the writer refuses the weapon database");
    return {"weapons",
            std::move(bytes),
            {zarn::weapons::kTwoHandedQuery, zarn::weapons::kOneHandedQuery,
             zarn::weapons::kAllWeaponsQuery},
            4096};
}

// How the reads so far ended, by kind.
void printOutcomes(const Harness& h) {
    std::fprintf(stderr, "reader fuzz: %ld runs:", h.runs);
    for (const auto& [k, v] : h.outcomes)
        std::fprintf(stderr, " %s %ld,", k.c_str(), v);
    std::fputc('\n', stderr);
}

Harness& harness() {
    static Harness* h = [] {
        auto* h = new Harness;
        h->seeds.push_back(weaponSeed());
        const fs::path fixtures = ZARN_FIXTURES_DIR;
        const struct {
            const char* file;
            std::vector<std::string> queries;
            std::size_t page;
        } samples[] = {
            {"jackcess_queryTestV2000.mdb", {"SelectQuery", "MakeTableQuery"}, 4096},
            {"jackcess_queryTestV1997.mdb", {"SelectQuery", "DeleteQuery"}, 2048},
            {"rizky_biblio.mdb", {"qryNameAll", "qryCodeAll"}, 2048},
            {"ucanaccess_accessLike.mdb", {"q_like2"}, 4096},
        };
        const char* require = std::getenv("ZARN_REQUIRE_FIXTURES");
        for (const auto& s : samples) {
            if (fs::exists(fixtures / s.file))
                h->seeds.push_back({s.file, readAll(fixtures / s.file), s.queries, s.page});
            else if (require && std::string(require) == "1")
                FUZZ_CHECK(false, "the sample is missing: " + (fixtures / s.file).string());
        }
        std::fprintf(stderr, "reader fuzz: %zu seed databases\n", h->seeds.size());

        // Removed when the run ends by exit (its time or its runs up, a
        // replay's end); a timeout or a broken property leaves it behind.
        h->scratch = std::make_unique<zarn::testing::TempDir>("zarn-fuzz-reader");
        h->dir = h->scratch->path();
        h->logs = h->dir / "reports";
        fs::create_directories(h->logs);
        std::atexit([] {
            printOutcomes(harness());
            harness().scratch.reset();
        });

        const char* ms = std::getenv("ZARN_FUZZ_READER_MS");
        h->reader = {ZARN_DBREAD_PATH, std::chrono::milliseconds(ms ? std::atoi(ms) : 3000)};
        // The child's sanitizers report into files and abort, so that a
        // fault shows as a crash to the program and as a report to us.
        const std::string log = (h->logs / "report").string();
        const std::string common = "log_path=" + log +
                                   ":abort_on_error=1:handle_abort=0:disable_coredump=1"
                                   ":symbolize=0:exitcode=0:hard_rss_limit_mb=2048";
        ::setenv("ASAN_OPTIONS", (common + ":detect_leaks=1:allocator_may_return_null=1").c_str(),
                 1);
        ::setenv("UBSAN_OPTIONS", (common + ":print_stacktrace=1").c_str(), 1);
        ::setenv("LSAN_OPTIONS", "exitcode=0", 1);
        return h;
    }();
    return *h;
}

bool contains(const std::string& s, std::initializer_list<const char*> parts) {
    for (const char* p : parts)
        if (s.find(p) != std::string::npos) return true;
    return false;
}

// Frames of the sanitizer runtime and of the C and C++ libraries: whoever
// called into them is where the fault lies.
bool isRuntimeFrame(const std::string& frame) {
    return contains(frame, {"asan_", "sanitizer_common", "compiler-rt", "lsan_", "ubsan_",
                            "libc.so", "libstdc++", "libgcc", "ld-linux", " in malloc",
                            " in calloc", " in realloc", " in operator new", " in __interceptor",
                            " in strdup", " in __strdup", " in __libc"});
}

// The frame to blame, from the frames "#n 0x... in f file:line" of a stack.
std::string blamedFrame(const std::vector<std::string>& frames) {
    for (const auto& f : frames)
        if (!isRuntimeFrame(f)) return f;
    return frames.empty() ? std::string() : frames.front();
}

// A frame without its number and address, which differ from run to run.
std::string place(const std::string& frame) {
    const std::size_t in = frame.find(" in ");
    return in == std::string::npos ? frame : frame.substr(in + 4);
}

bool isOurs(const std::string& frame) {
    return frame.find(ZARN_SOURCE_DIR) != std::string::npos;
}

// The frames "#n 0xADDR  (MODULE+0xOFFSET)" of an unsymbolized report as
// "#n 0xADDR in FUNCTION FILE:LINE:COLUMN (MODULE+0xOFFSET)", one run of
// llvm-symbolizer per module.
std::string symbolized(const std::string& report) {
    std::vector<std::string> lines;
    std::istringstream in(report);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::map<std::string, std::vector<std::pair<std::size_t, std::string>>> byModule;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::string& l = lines[k];
        const auto open = l.find(" ("), plus = l.find("+0x", open == std::string::npos ? 0 : open);
        const auto first = l.find_first_not_of(' ');
        if (first == std::string::npos || l[first] != '#' || l.find(" in ") != std::string::npos ||
            open == std::string::npos || plus == std::string::npos)
            continue;
        const auto end = l.find(')', plus);
        if (end == std::string::npos) continue;
        byModule[l.substr(open + 2, plus - open - 2)].push_back(
            {k, l.substr(plus + 1, end - plus - 1)});
    }
    for (const auto& [module, frames] : byModule) {
        std::string command = "llvm-symbolizer --obj='" + module + "'";
        for (const auto& f : frames)
            command += " " + f.second;
        const zarn::fuzz::CommandOutput out = zarn::fuzz::commandOutput(command);
        // A report it could not finish is blamed on no one: said here, for
        // the frames left bare would make any fault look like a library's.
        if (!out.ok())
            std::fprintf(stderr, "reader fuzz: llvm-symbolizer %s, %zu frames of %s asked for\n",
                         out.ending().c_str(), frames.size(), module.c_str());
        // Each address: the function, its place, then a blank line.
        std::istringstream answer(out.text);
        std::string function, where, blank;
        for (const auto& f : frames) {
            if (!std::getline(answer, function) || !std::getline(answer, where)) break;
            while (std::getline(answer, blank) && !blank.empty()) {
            } // inlined frames: the innermost is kept
            std::string& l = lines[f.first];
            const auto open = l.find(" (");
            l = l.substr(0, open) + " in " + function + " " + where + l.substr(open);
        }
    }
    std::string text;
    for (const auto& l : lines)
        text += l + "\n";
    return text;
}

// Reads the child's reports; aborts on one that blames our code.
void examineReports(Harness& h, const std::string& recipeNote) {
    for (const auto& entry : fs::directory_iterator(h.logs)) {
        const std::string report = symbolized(readAll(entry.path()));
        fs::remove(entry.path());
        std::istringstream in(report);
        std::string line, headline;
        std::vector<std::string> frames;
        bool leak = false, crashSeen = false;
        auto closeStack = [&] {
            if (frames.empty()) return;
            const std::string blamed = blamedFrame(frames);
            if (leak) {
                // Allocated by our code: a finding. Allocated by libmdb or glib
                // on our behalf: shown once, to be looked at by hand.
                if (isOurs(blamed)) {
                    std::fprintf(stderr, "reader fuzz: a leak in our code (%s)\n%s\n",
                                 recipeNote.c_str(), report.c_str());
                    std::abort();
                }
                std::string own;
                for (const auto& f : frames)
                    if (isOurs(f)) {
                        own = f;
                        break;
                    }
                if (!own.empty() && h.leaks.insert(place(blamed) + " | " + place(own)).second)
                    std::fprintf(stderr, "reader fuzz: a leak in a library called from (%s)\n%s\n",
                                 recipeNote.c_str(), report.c_str());
            } else if (!crashSeen) {
                crashSeen = true;
                if (isOurs(blamed)) {
                    std::fprintf(stderr, "reader fuzz: a fault in our code (%s)\n%s\n",
                                 recipeNote.c_str(), report.c_str());
                    std::abort();
                }
                if (h.libraryFaults.insert(place(blamed)).second)
                    std::fprintf(stderr, "reader fuzz: a libmdb fault, contained: %s\n  at %s\n",
                                 headline.c_str(), blamed.c_str());
            }
            frames.clear();
        };
        while (std::getline(in, line)) {
            const auto first = line.find_first_not_of(' ');
            if (first != std::string::npos && line[first] == '#') {
                frames.push_back(line);
                continue;
            }
            closeStack();
            if (line.find("runtime error:") != std::string::npos) {
                // UBSan checks only our instrumented code: always a finding.
                std::fprintf(stderr, "reader fuzz: undefined behaviour (%s)\n%s\n",
                             recipeNote.c_str(), report.c_str());
                std::abort();
            }
            if (line.find("ERROR: AddressSanitizer") != std::string::npos ||
                line.find("ERROR: LeakSanitizer") != std::string::npos) {
                headline = line;
                leak = line.find("LeakSanitizer") != std::string::npos;
            }
        }
        closeStack();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Harness& h = harness();
    const auto recipe = fuzzing::readerRecipe({reinterpret_cast<const char*>(data), size});
    if (!recipe) return 0;
    const auto found = std::find_if(h.seeds.begin(), h.seeds.end(),
                                    [&](const Seed& s) { return s.name == recipe->seed; });
    if (found == h.seeds.end()) return 0;
    const Seed& seed = *found;
    const std::string& query = seed.queries[recipe->query % seed.queries.size()];
    const std::string bytes = fuzzing::damagedSeed(seed.bytes, recipe->rest, seed.page);

    const fs::path file = h.dir / "damaged.mdb";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    ReaderSettings settings = h.reader;
    auto start = std::chrono::steady_clock::now();
    ReaderResult r = ReaderClient(settings).read(file.string(), query); // each file is new
    auto took = std::chrono::steady_clock::now() - start;
    bool slow = false;
    if (r.ending == ReadEnding::TimedOut) {
        // A machine busy with other work can starve a reader past the
        // limit: once more with time to spare tells a slow run from a loop,
        // which runs out of any time.
        settings.timeLimit = std::chrono::seconds(20);
        start = std::chrono::steady_clock::now();
        r = ReaderClient(settings).read(file.string(), query);
        took = std::chrono::steady_clock::now() - start;
        slow = r.ending != ReadEnding::TimedOut;
    }

    // Judged by how the read ended, never by the words of its reason, which
    // may quote a damaged name ("too long", "crashed", "malformed").
    const std::string outcome = std::string(slow ? "slow, then " : "") + endingName(r.ending);
    if (r.table) {
        FUZZ_CHECK(r.ending == ReadEnding::Rows, outcome);
        FUZZ_CHECK(!r.table->names.empty());
        for (const auto& row : r.table->rows())
            FUZZ_CHECK(row.size() == r.table->names.size());
    } else {
        FUZZ_CHECK(r.ending != ReadEnding::Rows && !r.reason.empty());
    }
    // Within the limit, with room for starting and killing the child.
    FUZZ_CHECK(took < settings.timeLimit + std::chrono::seconds(7), r.reason);
    ++h.outcomes[outcome];
    const std::string note = seed.name + " / " + query + " -> " + outcome + ": " + r.reason;
    if (std::getenv("ZARN_FUZZ_VERBOSE")) std::fprintf(stderr, "reader fuzz: %s\n", note.c_str());
    examineReports(h, note);
    if (r.ending == ReadEnding::TimedOut && std::getenv("ZARN_FUZZ_KEEP_HANGS")) {
        const fs::path keep = fs::path(std::getenv("ZARN_FUZZ_KEEP_HANGS")) /
                              ("hang-" + std::to_string(h.runs) + ".mdb");
        fs::copy_file(file, keep, fs::copy_options::overwrite_existing);
        std::fprintf(stderr, "reader fuzz: hang kept as %s (%s)\n", keep.c_str(), query.c_str());
    }
    // A small damaged file is read or refused: a run killed at the time
    // limit is a loop to find and bound, a crash a fault to fix (the time
    // limit and the child stay the program's last guard), and output the
    // program cannot take, or far too much of it, is the reader's fault.
    for (const ReadEnding broken : {ReadEnding::TimedOut, ReadEnding::Crashed, ReadEnding::Flooded,
                                    ReadEnding::Garbage, ReadEnding::NotStarted})
        FUZZ_CHECK(r.ending != broken, note);
    if (++h.runs % 500 == 0) printOutcomes(h);
    return 0;
}
