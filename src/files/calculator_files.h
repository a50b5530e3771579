#pragma once
// Lastweps.txt (the last weapons, level and seconds) and DamageResults.txt
// (the export of damage calculations). Both are 8-bit (Windows-1252) text
// with CR LF line ends, so files from Windows installations read back right.

#include "core/slot_figures.h"
#include "files/file_replace.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zarn::files {

inline constexpr const char* kLastWeaponsFile = "Lastweps.txt";
inline constexpr const char* kDamageResultsFile = "DamageResults.txt";

// --- Lastweps.txt ------------------------------------------------------

// The five lines as UTF-8 texts: three weapon names, level, seconds. Lines
// end in CR LF or a lone LF; missing lines stay empty.
using LastWeaponsLines = std::array<std::string, 5>;
LastWeaponsLines parseLastWeapons(std::string_view bytes);
// A missing or unreadable file reads as five empty lines.
LastWeaponsLines readLastWeapons(const std::filesystem::path& file);

// What an activation of the main window puts back: the three list texts as
// read, level and seconds as numberText(parseLeading(line)).
struct RestoredInputs {
    std::array<std::string, kSlotCount> names;
    std::string level;
    std::string seconds;
};
RestoredInputs restoredInputs(const LastWeaponsLines& lines);

// A level or seconds text as stored: toNumber, then roundToInt16.
std::optional<std::int16_t> storedInteger(std::string_view text);

// ' 50 ' for 0 and positive values, '-10 ' for negative ones.
std::string printStyleInteger(std::int16_t value);
std::string lastWeaponsBytes(const std::array<std::string, kSlotCount>& names, std::int16_t level,
                             std::int16_t seconds);

// Rewrites the file through replaceFile. A read-only file is left alone.
std::optional<FileError> writeLastWeapons(const std::filesystem::path& file,
                                          const std::array<std::string, kSlotCount>& names,
                                          std::int16_t level, std::int16_t seconds);

// --- DamageResults.txt -------------------------------------------------

// The one quoted header line, 92 bytes with its CR LF.
std::string damageResultsHeader();
// '5,3,4,686,666' and CR LF.
std::string damageResultsLine(int numDW, int numDA1, int numDA2, int average1h, int average2h);

// Starts the export afresh through replaceFile: the file then holds the
// header line alone.
std::optional<FileError> startDamageResults(const std::filesystem::path& file);
// Appends one line (a missing file is created, without header) and flushes it.
std::optional<FileError> appendDamageResults(const std::filesystem::path& file,
                                             std::string_view line);

} // namespace zarn::files
