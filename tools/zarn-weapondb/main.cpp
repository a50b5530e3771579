// zarn-weapondb: builds the weapon database from a spreadsheet's CSV file,
// and prints a table of a database back as CSV.
#include "csv.h"
#include "mdb_table.h"
#include "weapon_csv.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Printed for --help, -h or help; it spells out the CSV rules that weaponsFromCsv enforces, so it
// must change when they do.
constexpr const char* kHelp = R"(Usage:
  zarn-weapondb build WEAPONS.csv -o Weapons.mdb
  zarn-weapondb dump Weapons.mdb [TABLE]
  zarn-weapondb --help

build  Writes an Access 2000 database holding the table "Weapons" and the
       saved queries "2Handed All", "1Handed All" and "Weapons All Alpha"
       (each ordered by weapon name; the first two hold the weapons whose
       "1h / 2h" is "2h" or "1h").
       WEAPONS.csv is a spreadsheet saved as CSV (UTF-8): a header row naming
       the columns
         Weapon Name, Damage, Delay, 1h / 2h, Weapon Type, Lore, Magic,
         Classes, Races, Procs, Bonuses
       in any order, then one row per weapon. Damage and Delay (tenths of a
       second) are whole numbers; 1h / 2h is 1h or 2h; every weapon needs a
       name; texts hold up to 255 characters, Procs and Bonuses any length.
       An empty field stores no value (NULL); a quoted empty field ("")
       stores an empty text.
       On any error nothing is written, and the message names the line and
       column at fault.

dump   Prints a table (default "Weapons") as CSV: texts quoted, no value as
       an empty field, an empty text as "". The output of dumping "Weapons"
       builds the same database again.
)";

// Usage mistakes exit with 2, while failures to read, convert or write exit with 1, so scripts can
// tell the two apart.
int usageError(const std::string& message) {
    std::cerr << "zarn-weapondb: " << message << "\nTry 'zarn-weapondb --help'.\n";
    return 2;
}

// The file is read whole in binary mode so that CR LF endings and a byte-order mark reach the CSV
// parser unchanged. writeFile runs only once every row has converted, so a bad row leaves the
// output file untouched.
int build(const std::string& input, const std::string& output) {
    std::ifstream in(input, std::ios::binary);
    if (!in) {
        std::cerr << "zarn-weapondb: cannot read " << input << "\n";
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    const auto weapons = zarn::weapondb::weaponsFromCsv(text.str());
    if (!weapons.database) {
        std::cerr << input << ": " << weapons.error << "\n";
        return 1;
    }
    if (auto error = zarn::jet::writeFile(*weapons.database, output)) {
        std::cerr << "zarn-weapondb: " << output << ": " << error->message << "\n";
        return 1;
    }
    return 0;
}

// One CSV cell per value: NULL gives an empty field. Texts are always quoted, so an empty text
// prints as "" and reads back as an empty text rather than NULL.
std::string cell(const zarn::jet::Value& v) {
    using namespace zarn::jet;
    if (std::holds_alternative<Null>(v)) return "";
    if (const auto* b = std::get_if<bool>(&v)) return *b ? "True" : "False";
    if (const auto* n = std::get_if<std::int64_t>(&v)) return std::to_string(*n);
    if (const auto* d = std::get_if<double>(&v)) {
        char buf[64];
        // to_chars with no format gives the shortest text that reads back as the same double, so
        // 0.1 prints as 0.1.
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, *d);
        return std::string(buf, end);
    }
    if (const auto* s = std::get_if<std::string>(&v)) return zarn::csv::field(*s, true);
    // What remains is raw bytes, written as 0x and then two upper-case hex digits per byte, so
    // bytes 0x0A and 0xFF print as 0x0AFF.
    const auto& bytes = std::get<Bytes>(v);
    std::string hex = "0x";
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (auto b : bytes) {
        hex += kDigits[b >> 4];
        hex += kDigits[b & 15];
    }
    return hex;
}

// Header names are quoted only where needed, cells by cell(). The whole table is built in memory
// and written in one call, and a failed flush gives exit status 1.
int dump(const std::string& file, const std::string& table) {
    const auto read = zarn::weapondb::readMdbTable(file, table);
    if (!read.table) {
        std::cerr << "zarn-weapondb: " << read.error << "\n";
        return 1;
    }
    std::string out;
    for (std::size_t i = 0; i < read.table->columns.size(); ++i) {
        if (i) out += ',';
        out += zarn::csv::field(read.table->columns[i].name);
    }
    out += '\n';
    for (const auto& row : read.table->rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i) out += ',';
            out += cell(row[i]);
        }
        out += '\n';
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    // args leaves out the program name, so args[0] is the verb; build needs exactly WEAPONS.csv -o
    // OUTPUT, in that order.
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return usageError("tell it what to do");
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        std::cout << kHelp;
        return 0;
    }
    if (args[0] == "build") {
        if (args.size() != 4 || args[2] != "-o")
            return usageError("build takes WEAPONS.csv -o Weapons.mdb");
        return build(args[1], args[3]);
    }
    if (args[0] == "dump") {
        if (args.size() < 2 || args.size() > 3)
            return usageError("dump takes Weapons.mdb and, if you like, a table name");
        // Without a table name, dump reads the table that build writes.
        return dump(args[1], args.size() == 3 ? args[2] : zarn::weapons::kTable);
    }
    return usageError("unknown command '" + args[0] + "'");
}
