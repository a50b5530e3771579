#pragma once
// What a finished press leaves in the two files, and what the user is told
// when a file cannot take it. No Qt here, so every wording is tested as text.

#include "core/total_damage.h"
#include "files/calculator_files.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zarn::files {

// The texts of the main window at the press that Lastweps.txt keeps.
struct RunInputs {
    std::array<std::string, kSlotCount> names; // DBCombo1..3
    std::string level;                         // txtLevel
    std::string seconds;                       // txtSeconds
};

// A main-window field whose value Lastweps.txt cannot store.
enum class StoredField { Level, Seconds };

// Every message below is shown with the title "OOPS!".
std::string outOfRangeMessage(StoredField field, bool exportSkipped);
std::string lastWeaponsErrorMessage(const FileError& error);
std::string exportLineErrorMessage(const FileError& error);
std::string exportStartErrorMessage(const FileError& error);

// A run's export line: its raw counts, then its averages.
std::string exportLine(const DamageRun& run);

// After a successful press: rewrites Lastweps.txt and, with the export on,
// appends the run's line to DamageResults.txt, both in `folder`. Returns
// one message per file that could not be written, Lastweps.txt first;
// none when all went well.
std::vector<std::string> saveFinishedRun(const std::filesystem::path& folder,
                                         const RunInputs& inputs, const DamageRun& run,
                                         bool exportOn);

// Switching the export on: DamageResults.txt starts afresh with its header.
// Returns the message when it could not.
std::optional<std::string> startExport(const std::filesystem::path& folder);

} // namespace zarn::files
