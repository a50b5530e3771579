#include "files/calculator_files.h"

#include "core/numbers.h"
#include "files/cp1252.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zarn::files {

namespace fs = std::filesystem;

namespace {

FileError errorFor(const fs::path& file, int err) {
    return {file.filename().string(), std::strerror(err)};
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

LastWeaponsLines parseLastWeapons(std::string_view bytes) {
    LastWeaponsLines lines;
    for (std::string& line : lines) {
        if (bytes.empty()) break;
        std::size_t end = bytes.find('\n');
        std::string_view raw = bytes.substr(0, end);
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        line = decodeCp1252(raw);
        bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
    }
    return lines;
}

LastWeaponsLines readLastWeapons(const fs::path& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    std::string bytes;
    char buf[4096];
    // Only five lines matter: stop once they are in.
    for (std::size_t lineEnds = 0; lineEnds < 5;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break; // a folder in its place reads as nothing
        bytes.append(buf, static_cast<std::size_t>(n));
        lineEnds += static_cast<std::size_t>(std::count(buf, buf + n, '\n'));
    }
    ::close(fd);
    return parseLastWeapons(bytes);
}

RestoredInputs restoredInputs(const LastWeaponsLines& lines) {
    return {{lines[0], lines[1], lines[2]},
            numberText(parseLeading(lines[3])),
            numberText(parseLeading(lines[4]))};
}

std::optional<std::int16_t> storedInteger(std::string_view text) {
    auto value = toNumber(text);
    if (!value) return std::nullopt;
    return roundToInt16(*value);
}

std::string printStyleInteger(std::int16_t value) {
    return (value < 0 ? "" : " ") + integerText(value) + " ";
}

std::string lastWeaponsBytes(const std::array<std::string, kSlotCount>& names, std::int16_t level,
                             std::int16_t seconds) {
    std::string out;
    for (const std::string& name : names)
        out += encodeCp1252(name) + "\r\n";
    out += printStyleInteger(level) + "\r\n";
    out += printStyleInteger(seconds) + "\r\n";
    return out;
}

std::optional<FileError> writeLastWeapons(const fs::path& file,
                                          const std::array<std::string, kSlotCount>& names,
                                          std::int16_t level, std::int16_t seconds) {
    return replaceFile(file, lastWeaponsBytes(names, level, seconds));
}

std::string damageResultsHeader() {
    return "\"NumberDuelWeilds, NumberDoubleAttacks1h, NumberDoubleAttacks2h, MaxDamage1h, "
           "MaxDamage2h\"\r\n";
}

std::string damageResultsLine(int numDW, int numDA1, int numDA2, int average1h, int average2h) {
    std::string out;
    for (int value : {numDW, numDA1, numDA2, average1h, average2h}) {
        if (!out.empty()) out += ',';
        out += std::to_string(value);
    }
    return out + "\r\n";
}

std::optional<FileError> startDamageResults(const fs::path& file) {
    return replaceFile(file, damageResultsHeader());
}

std::optional<FileError> appendDamageResults(const fs::path& file, std::string_view line) {
    if (auto e = readOnlyError(file)) return e;
    int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return errorFor(file, errno);
    struct stat before {};
    const bool sized = ::fstat(fd, &before) == 0;
    int err = 0;
    if (!writeAll(fd, line) || ::fsync(fd) != 0) err = errno;
    // A line cut short by a full disk is taken back, so the file keeps whole lines.
    if (err != 0 && sized) (void)::ftruncate(fd, before.st_size);
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err != 0) return errorFor(file, err);
    return std::nullopt;
}

} // namespace zarn::files
