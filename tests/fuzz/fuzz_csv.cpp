// The weapon list's spreadsheet form: the strict CSV reader either reads a
// text or names the place of its first fault, what it reads is written back
// to the same records, and the weapon layer turns any records into a
// database or a message (never a crash).

#include "csv.h"
#include "weapon_csv.h"

#include "fuzz_check.h"

#include <cstdint>
#include <string>

using namespace zarn;

namespace {

// The records written back as the tool writes CSV: CR LF, quoted where needed.
std::string written(const std::vector<csv::Record>& records) {
    std::string out = "\xEF\xBB\xBF"; // a first field may itself start with U+FEFF
    for (const auto& r : records) {
        for (std::size_t k = 0; k < r.fields.size(); ++k)
            out += (k ? "," : "") + csv::field(r.fields[k].text, r.fields[k].quoted);
        out += "\r\n";
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const csv::Parsed parsed = csv::parse(text);
    if (parsed.error) {
        FUZZ_CHECK(parsed.records.empty());
        FUZZ_CHECK(parsed.error->line >= 1 && parsed.error->column >= 1);
        FUZZ_CHECK(!parsed.error->message.empty());
    } else {
        for (const auto& r : parsed.records)
            FUZZ_CHECK(!r.fields.empty() && r.line >= 1);
        const std::string again = written(parsed.records);
        const csv::Parsed reread = csv::parse(again);
        FUZZ_CHECK(!reread.error, again);
        FUZZ_CHECK(reread.records.size() == parsed.records.size(), again);
        for (std::size_t r = 0; r < parsed.records.size(); ++r) {
            const auto& a = parsed.records[r];
            const auto& b = reread.records[r];
            FUZZ_CHECK(a.line == b.line && a.fields.size() == b.fields.size(), again);
            for (std::size_t k = 0; k < a.fields.size(); ++k)
                FUZZ_CHECK(a.fields[k].text == b.fields[k].text &&
                               a.fields[k].quoted == b.fields[k].quoted,
                           again);
        }
    }

    const weapondb::CsvWeapons weapons = weapondb::weaponsFromCsv(text);
    FUZZ_CHECK(weapons.database.has_value() != !weapons.error.empty(), weapons.error);
    if (weapons.database) {
        FUZZ_CHECK(!parsed.error && !parsed.records.empty());
        const auto& db = *weapons.database;
        FUZZ_CHECK(db.tables.size() == 1 && db.tables[0].rows.size() == parsed.records.size() - 1);
        // Whatever the layer accepts, the writer can store (or refuse in words).
        const jet::Encoded encoded = jet::encode(db);
        FUZZ_CHECK(encoded.bytes.empty() == encoded.error.has_value());
        FUZZ_CHECK(!encoded.error || !encoded.error->message.empty());
        FUZZ_CHECK(encoded.bytes.size() % jet::kPageSize == 0);
    } else {
        FUZZ_CHECK(weapons.error.starts_with("line "), weapons.error);
    }
    return 0;
}
