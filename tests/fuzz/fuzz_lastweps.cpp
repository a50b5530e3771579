// Lastweps.txt as any file a player may have: every byte string reads as five
// lines without a crash, the numbers it restores are proper figures, and what
// the program writes back reads back the same.

#include "core/numbers.h"
#include "files/calculator_files.h"
#include "files/cp1252.h"

#include "fuzz_check.h"
#include "support/temp_dir.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

using namespace zarn;
using namespace zarn::files;
namespace fs = std::filesystem;

namespace {

void checkFigureText(const std::string& text) {
    const double v = parseLeading(text);
    FUZZ_CHECK(std::isfinite(v), text);
    FUZZ_CHECK(numberText(v) == text, text);
}

// The run's one folder for the file: removed when the run ends by exit (its
// time or its runs up, a replay's end), whichever thread calls it; a timeout
// or a broken property leaves it behind, beside the input that did it.
const fs::path& scratchFile() {
    static const zarn::testing::TempDir scratch("zarn-fuzz-lastweps");
    static const fs::path file = scratch / kLastWeaponsFile;
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // Every byte has a character, and the character its byte.
    FUZZ_CHECK(encodeCp1252(decodeCp1252(bytes)) == bytes);

    const LastWeaponsLines lines = parseLastWeapons(bytes);
    for (const std::string& line : lines) {
        FUZZ_CHECK(line.find('\n') == std::string::npos, line);
        FUZZ_CHECK(decodeCp1252(encodeCp1252(line)) == line, line);
    }
    const RestoredInputs restored = restoredInputs(lines);
    checkFigureText(restored.level);
    checkFigureText(restored.seconds);
    for (int k = 0; k < 3; ++k)
        FUZZ_CHECK(restored.names[k] == lines[k]);

    // The file as the program writes it after a calculation.
    const std::int16_t level = storedInteger(restored.level).value_or(0);
    const std::int16_t seconds = storedInteger(restored.seconds).value_or(0);
    const std::array<std::string, 3> names = restored.names;
    const std::string written = lastWeaponsBytes(names, level, seconds);
    const LastWeaponsLines again = parseLastWeapons(written);
    for (int k = 0; k < 3; ++k)
        FUZZ_CHECK(again[k] == names[k], names[k]);
    FUZZ_CHECK(again[3] == printStyleInteger(level) && again[4] == printStyleInteger(seconds));
    FUZZ_CHECK(storedInteger(again[3]) == level && storedInteger(again[4]) == seconds, again[3]);

    // The same through real files: reading stops after five lines yet sees
    // them all. Writing syncs to the disk, so only every 16th length does it.
    if (size % 16 != 0) return 0;
    const fs::path& file = scratchFile();
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    FUZZ_CHECK(readLastWeapons(file) == lines);
    FUZZ_CHECK(!writeLastWeapons(file, names, level, seconds));
    FUZZ_CHECK(readLastWeapons(file) == again);
    return 0;
}
