// The player's folder on POSIX hosts: the XDG base directory rules, POSIX calls.

#include "files/player_folder.h"

#include "files/calculator_files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zarn::files {

namespace fs = std::filesystem;

std::string helpText() {
    return "Usage: zarn [FOLDER]   (also: zarn --help, zarn --version)\n"
           "Works in FOLDER, else in the current folder if it holds Weapons.mdb or Lastweps.txt,\n"
           "else in $XDG_DATA_HOME/zarn (~/.local/share/zarn), made with a copy of the sample "
           "Weapons.mdb.\n";
}

// The command-line folder wins and is never marked per-user, so it is neither created nor seeded.
// For example, with XDG_DATA_HOME="data" (relative, so skipped) and HOME="/home/p", the result is
// /home/p/.local/share/zarn.
FolderChoice choosePlayerFolder(const FolderFacts& facts) {
    if (!facts.given.empty()) return {fs::path(facts.given), false};
    // An empty choice means staying in the current folder.
    if (facts.currentHoldsFiles) return {};
    // The base directory rules: a relative path there is to be ignored.
    if (!facts.xdgDataHome.empty() && facts.xdgDataHome.front() == '/')
        return {fs::path(facts.xdgDataHome) / "zarn", true};
    if (!facts.home.empty()) return {fs::path(facts.home) / ".local" / "share" / "zarn", true};
    return {};
}

// lstat rather than stat, so a dangling symbolic link with either name still counts as present.
bool holdsPlayerFiles(const fs::path& folder) {
    struct stat st {};
    return ::lstat((folder / kWeaponDatabaseFile).c_str(), &st) == 0 ||
           ::lstat((folder / kLastWeaponsFile).c_str(), &st) == 0;
}

namespace {

// Builds "cannot <what> <path>: " followed by strerror's text for err.
std::string failure(const std::string& what, const fs::path& path, int err) {
    return "cannot " + what + " " + path.string() + ": " + std::strerror(err);
}

// Every missing folder on the way, each readable by the player alone.
std::optional<std::string> makeFolders(const fs::path& folder) {
    // Builds the path one component at a time; for an absolute path the first part is "/", where
    // mkdir fails with EEXIST and the loop goes on. Mode 0700 is further narrowed by the umask.
    fs::path sofar;
    for (const fs::path& part : folder) {
        sofar /= part;
        if (::mkdir(sofar.c_str(), 0700) == 0 || errno == EEXIST) continue;
        return failure("create", sofar, errno);
    }
    // EEXIST also covers a plain file of that name, so the last stat confirms that a directory is
    // really there.
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) return failure("use", folder, errno);
    if (!S_ISDIR(st.st_mode)) return failure("use", folder, ENOTDIR);
    return std::nullopt;
}

// Retries reads and writes cut short by signals and loops over partial writes. It returns true at
// end of input, or false with errno left by the failing call.
bool copyAll(int from, int to) {
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(from, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(to, buf + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) return false;
            done += w;
        }
    }
}

} // namespace

std::optional<std::string> seedPlayerFolder(const fs::path& folder, const fs::path& sample) {
    if (auto e = makeFolders(folder)) return e;
    const fs::path target = folder / kWeaponDatabaseFile;
    struct stat st {};
    // Any entry named Weapons.mdb, even a link, is treated as the player's own and left alone.
    if (::lstat(target.c_str(), &st) == 0) return std::nullopt; // the player's own stays
    // With no sample, seeding only creates the folder.
    if (sample.empty()) return std::nullopt;

    const int from = ::open(sample.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0) return failure("read", sample, errno);
    // mkstemp replaces the XXXXXX in place and creates the file with mode 0600. The fchmod below
    // widens it to what the umask allows, as a normal new file would get.
    std::string temp = (folder / ".Weapons.mdb.XXXXXX").string();
    const int to = ::mkstemp(temp.data());
    if (to < 0) {
        const int err = errno;
        ::close(from);
        return failure("write in", folder, err);
    }
    // The umask can only be read by setting it, so it is restored on the next line.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(to, 0666 & ~mask);
    int err = 0;
    // errno is captured before the closes, which could overwrite it.
    if (!copyAll(from, to) || ::fsync(to) != 0) err = errno;
    ::close(from);
    if (::close(to) != 0 && err == 0) err = errno;
    // A link in place of a rename: a Weapons.mdb that turned up meanwhile stays.
    if (err == 0 && ::link(temp.c_str(), target.c_str()) != 0 && errno != EEXIST) {
        // If link fails with EEXIST, err stays 0 and only the temporary is removed. A rename would
        // overwrite the target, so it runs only if lstat still finds no target; if one appeared,
        // the copy is dropped without an error.
        err = errno;
        // A file system without hard links: a rename, after one more look.
        if ((err == EPERM || err == EOPNOTSUPP) && ::lstat(target.c_str(), &st) != 0)
            err = ::rename(temp.c_str(), target.c_str()) == 0 ? 0 : errno;
        else if (err == EPERM || err == EOPNOTSUPP)
            err = 0;
    }
    ::unlink(temp.c_str());
    if (err != 0) return failure("copy the sample to", target, err);
    return std::nullopt;
}

void readHostFolders(FolderFacts& facts) {
    const char* xdgDataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    facts.xdgDataHome = xdgDataHome ? xdgDataHome : "";
    facts.home = home ? home : "";
}

// On failure, the reason is strerror's text alone, without the folder's name.
std::optional<std::string> enterFolder(const fs::path& folder) {
    if (::chdir(folder.c_str()) == 0) return std::nullopt;
    return std::strerror(errno);
}

} // namespace zarn::files
