#include "files/saved_run.h"

namespace zarn::files {

namespace fs = std::filesystem;

namespace {

std::string couldNotBeWritten(const FileError& error) {
    return error.file + " could not be written (" + error.reason + ").";
}

} // namespace

std::string outOfRangeMessage(StoredField field, bool exportSkipped) {
    std::string text =
        field == StoredField::Level ? "The character's level" : "The number of seconds";
    text += " must lie between -32768 and 32767 to be saved, so " + std::string(kLastWeaponsFile) +
            " was left unchanged.";
    if (exportSkipped)
        text +=
            " This calculation was not exported to " + std::string(kDamageResultsFile) + " either.";
    return text;
}

std::string lastWeaponsErrorMessage(const FileError& error) {
    return "Your weapons, level and seconds were not saved: " + couldNotBeWritten(error);
}

std::string exportLineErrorMessage(const FileError& error) {
    return "This calculation was not exported: " + couldNotBeWritten(error);
}

std::string exportStartErrorMessage(const FileError& error) {
    return "The export stays off: " + couldNotBeWritten(error);
}

std::string exportLine(const DamageRun& run) {
    return damageResultsLine(run.numDW, run.numDA1, run.numDA2, run.average1h, run.average2h);
}

std::vector<std::string> saveFinishedRun(const fs::path& folder, const RunInputs& inputs,
                                         const DamageRun& run, bool exportOn) {
    std::vector<std::string> messages;
    // Both numbers are settled before the file is touched. One that does not
    // fit stops the run here, as any step of the calculation that cannot be
    // done does: neither file hears of it.
    const auto level = storedInteger(inputs.level);
    const auto seconds = storedInteger(inputs.seconds);
    if (!level || !seconds) {
        messages.push_back(
            outOfRangeMessage(level ? StoredField::Seconds : StoredField::Level, exportOn));
        return messages;
    }
    // A file that cannot be written does not keep the run from the other one.
    if (auto error = writeLastWeapons(folder / kLastWeaponsFile, inputs.names, *level, *seconds))
        messages.push_back(lastWeaponsErrorMessage(*error));
    if (exportOn)
        if (auto error = appendDamageResults(folder / kDamageResultsFile, exportLine(run)))
            messages.push_back(exportLineErrorMessage(*error));
    return messages;
}

std::optional<std::string> startExport(const fs::path& folder) {
    if (auto error = startDamageResults(folder / kDamageResultsFile))
        return exportStartErrorMessage(*error);
    return std::nullopt;
}

} // namespace zarn::files
