/*
 * Turns the bytes of Lastweps.txt into five decoded lines and builds the bytes that go back, as
 * well as the header and data lines of the DamageResults.txt export. Reading splits at LF, drops a
 * CR before it and decodes each line from Windows-1252. Writing encodes the three names, formats
 * level and seconds, and hands the whole text to replaceFile, which also starts the export with
 * its header.
 */
#include "files/calculator_files.h"

#include "core/numbers.h"
#include "files/cp1252.h"

namespace zarn::files {

namespace fs = std::filesystem;

LastWeaponsLines parseLastWeapons(std::string_view bytes) {
    LastWeaponsLines lines;
    // Fills at most five lines: text past the fifth line end is ignored, and once the bytes run
    // out the remaining lines stay empty.
    for (std::string& line : lines) {
        if (bytes.empty()) break;
        std::size_t end = bytes.find('\n');
        std::string_view raw = bytes.substr(0, end);
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        line = decodeCp1252(raw);
        // No LF left means this was the last line, so the view empties; for example 'a\r\nb' gives
        // 'a', 'b' and three empty lines.
        bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
    }
    return lines;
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

} // namespace zarn::files
