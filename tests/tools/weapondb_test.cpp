// The weapon database tool: its CSV rules, its two verbs, and the sample.
#include "mdb_compare.h"
#include "weapon_csv.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

namespace {

using namespace zarn;
using jettest::TempDir;

// The eleven columns in the order dump writes them; tests append rows to it or splice it to make
// bad input.
const char* kHeader = "Weapon Name,Damage,Delay,1h / 2h,Weapon Type,Lore,Magic,Classes,Races,"
                      "Procs,Bonuses\n";

// Status is the tool's exit code, or -1 when it could not be started or did not exit normally.
struct ToolRun {
    int status;
    std::string output; // stdout and stderr together
};

// Runs the built tool through the shell with stderr merged into the pipe; arguments are pasted in
// as they are, so callers quote paths themselves.
ToolRun run(const std::string& arguments) {
    const std::string command = std::string(ZARN_WEAPONDB) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ToolRun r{-1, {}};
    if (!pipe) return r;
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0)
        r.output.append(buf.data(), n);
    const int status = pclose(pipe);
    // pclose returns a wait status, not the exit code, so it is unpacked; a tool ended by a signal
    // reports -1.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

void writeText(const std::filesystem::path& p, const std::string& text) {
    // Binary mode writes line ends exactly as given, so CRLF input reaches the tool unchanged.
    std::ofstream(p, std::ios::binary) << text;
}

struct BadWeapons {
    const char* label;
    std::string csv;
    const char* message;
};

class WeaponCsvRefuses : public ::testing::TestWithParam<BadWeapons> {};

// Only a part of the message must appear, leaving room for context around it.
TEST_P(WeaponCsvRefuses, NamingLineAndColumn) {
    const auto result = weapondb::weaponsFromCsv(GetParam().csv);
    EXPECT_FALSE(result.database);
    EXPECT_NE(result.error.find(GetParam().message), std::string::npos) << result.error;
}

const BadWeapons kBad[] = {
    {"MissingColumn", "Weapon Name,Damage,Delay\nAxe,1,2\n",
     "line 1: the column \"1h / 2h\" is missing"},
    {"UnknownColumn", std::string(kHeader).replace(0, 11, "Weapon Nmae"),
     "line 1, column 1: \"Weapon Nmae\" is not a column"},
    {"ColumnTwice", std::string("Damage,") + kHeader, "\"Damage\" is named twice"},
    {"DamageNotANumber", std::string(kHeader) + "Axe,12,30,1h,,,,,,,\nSword,sharp,30,1h,,,,,,,\n",
     "line 3, column 2 (Damage): \"sharp\" is not a whole number"},
    {"DelayWithFraction", std::string(kHeader) + "Axe,12,30.5,1h,,,,,,,\n",
     "line 2, column 3 (Delay): \"30.5\" is not a whole number"},
    {"DamageTooLarge", std::string(kHeader) + "Axe,99999999999,30,1h,,,,,,,\n",
     "line 2, column 2 (Damage): \"99999999999\" is beyond the range"},
    {"HandsUnknown", std::string(kHeader) + "Axe,12,30,3h,,,,,,,\n",
     "line 2, column 4 (1h / 2h): \"3h\" is neither 1h nor 2h"},
    {"NoName", std::string(kHeader) + "\"\",12,30,1h,,,,,,,\n",
     "line 2, column 1 (Weapon Name): every weapon needs a name"},
    {"FieldMissing", std::string(kHeader) + "Axe,12,30,1h,,,,,,\n",
     "line 2: 10 fields where the header has 11"},
    {"BrokenQuote", std::string(kHeader) + "Axe,12,30,1h,\"Blunt,,,,,,\n",
     "line 2, column 5: the quote opened here is never closed"},
    {"TextTooLong", std::string(kHeader) + "Axe,12,30,1h,," + std::string(256, 'x') + ",,,,,\n",
     "line 2, column 6 (Lore): 256 characters"},
    {"BeyondUcs2", std::string(kHeader) + "Axe \xF0\x9F\x97\xA1,12,30,1h,,,,,,,\n",
     "line 2, column 1 (Weapon Name): the text contains the character U+1F5E1"},
    {"Empty", "", "the file is empty"},
};

// Lets gtest print a parameter by its label instead of its raw bytes.
void PrintTo(const BadWeapons& b, std::ostream* os) {
    *os << b.label;
}

INSTANTIATE_TEST_SUITE_P(Errors, WeaponCsvRefuses, ::testing::ValuesIn(kBad),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(WeaponDb, BuildsTableAndQueriesFromCsv) {
    // Columns in another order; empty means NULL, "" an empty text.
    const std::string csv = "Bonuses,Procs,Races,Classes,Magic,Lore,Weapon Type,1h / 2h,Delay,"
                            "Damage,Weapon Name\r\n"
                            ",,ALL,,\"\",No,2H Blunt,2h,40,35,Grünwehr Maul\r\n"
                            "\"STR +2, HP +10\"," +
                            std::string(300, 'p') + ",,,Yes,,,1H,,,\"Dirk, \"\"Quiet\"\"\"\r\n";
    // Rows come back in the tool's column order whatever the header's order. A bare empty field
    // becomes NULL and a quoted pair an empty text, as Magic in the first row; "1H" is kept as
    // written; Procs takes 300 characters where Lore refused 256, so the length limit differs by
    // column.
    const auto result = weapondb::weaponsFromCsv(csv);
    ASSERT_TRUE(result.database) << result.error;
    const jet::Database& db = *result.database;
    ASSERT_EQ(db.tables.size(), 1u);
    using jet::null;
    const std::vector<std::vector<jet::Value>> expected = {
        {std::string("Grünwehr Maul"), std::int64_t{35}, std::int64_t{40}, std::string("2h"),
         std::string("2H Blunt"), std::string("No"), std::string(""), null, std::string("ALL"),
         null, null},
        {std::string("Dirk, \"Quiet\""), null, null, std::string("1H"), null, null,
         std::string("Yes"), null, null, std::string(300, 'p'), std::string("STR +2, HP +10")},
    };
    EXPECT_EQ(db.tables[0].rows, expected);

    std::vector<std::string> names;
    for (const auto& q : db.queries)
        names.push_back(q.name);
    ASSERT_EQ(names, (std::vector<std::string>{"2Handed All", "1Handed All", "Weapons All Alpha"}));
    // Returns the expression of the first row with that attribute, "" for such a row without one,
    // and "(none)" when no row has it.
    auto expressionOf = [](const jet::Query& q, int attribute) {
        for (const auto& r : q.rows)
            if (r.attribute == attribute) return r.expression.value_or("");
        return std::string("(none)");
    };
    // Attribute 8 holds the hands filter in the two handed queries and is absent from the
    // alphabetical one; attribute 11 is the Weapon Name column in all three.
    EXPECT_EQ(expressionOf(db.queries[0], 8), "(((Weapons.[1h / 2h])=\"2h\"))");
    EXPECT_EQ(expressionOf(db.queries[1], 8), "(((Weapons.[1h / 2h])=\"1h\"))");
    EXPECT_EQ(expressionOf(db.queries[2], 8), "(none)");
    for (const auto& q : db.queries)
        EXPECT_EQ(expressionOf(q, 11), "Weapons.[Weapon Name]");
    jettest::expectRoundTrip(db, "weapons from CSV");
}

// Text fields are quoted, numbers and NULLs bare, and "" stands for an empty text, which is the
// form dump writes back, so byte equality checks quoting, NULLs and empty texts at once.
TEST(WeaponDbTool, BuildThenDumpGivesTheSameCsvBack) {
    TempDir dir;
    const std::string csv = std::string(kHeader) +
                            "\"Åsterhelm Pike\",40,52,\"2h\",\"2H Piercing\",\"\",\"Yes\",,"
                            "\"Human Dwarf\",\"Rootgrip: roots, then \"\"holds\"\"\",\n"
                            "\"Cudgel\",,7,\"1h\",,,,,,,\"STA +1\"\n";
    writeText(dir / "w.csv", csv);
    // Paths are wrapped in single quotes because run hands the line to the shell.
    const ToolRun build =
        run("build '" + (dir / "w.csv").string() + "' -o '" + (dir / "w.mdb").string() + "'");
    ASSERT_EQ(build.status, 0) << build.output;
    // A successful build prints nothing.
    EXPECT_EQ(build.output, "");
    const ToolRun dump = run("dump '" + (dir / "w.mdb").string() + "'");
    ASSERT_EQ(dump.status, 0) << dump.output;
    EXPECT_EQ(dump.output, csv);
    // Access's names ignore case, as the reader's lookup does.
    EXPECT_EQ(run("dump '" + (dir / "w.mdb").string() + "' WEAPONS").output, csv);
    // A table the file lacks gives exit status 1 with a message naming it.
    const ToolRun none = run("dump '" + (dir / "w.mdb").string() + "' Armour");
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.output.find("has no table named \"Armour\""), std::string::npos) << none.output;
}

TEST(WeaponDbTool, BadCsvWritesNoFile) {
    TempDir dir;
    writeText(dir / "w.csv", std::string(kHeader) + "Axe,12,slow,1h,,,,,,,\n");
    const ToolRun build =
        run("build '" + (dir / "w.csv").string() + "' -o '" + (dir / "w.mdb").string() + "'");
    EXPECT_EQ(build.status, 1);
    EXPECT_NE(build.output.find("line 2, column 3 (Delay): \"slow\" is not a whole number"),
              std::string::npos)
        << build.output;
    // A refused build creates no output; the folder is then empty or its first entry is the CSV.
    EXPECT_FALSE(std::filesystem::exists(dir / "w.mdb"));
    EXPECT_TRUE(std::filesystem::is_empty(dir / "") ||
                std::filesystem::directory_iterator(dir / "")->path().filename() == "w.csv");
}

TEST(WeaponDbTool, HelpAndUsageErrors) {
    const ToolRun help = run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("zarn-weapondb build WEAPONS.csv -o Weapons.mdb"),
              std::string::npos);
    EXPECT_NE(help.output.find("zarn-weapondb dump Weapons.mdb [TABLE]"), std::string::npos);
    // Usage mistakes, such as no verb, build without -o, or an unknown verb, exit with 2, apart
    // from failures on the input, which exit with 1.
    EXPECT_EQ(run("").status, 2);
    EXPECT_EQ(run("build only.csv").status, 2);
    EXPECT_EQ(run("explode").status, 2);
    const ToolRun missing = run("dump /nonexistent/Weapons.mdb");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.output.find("not a readable file"), std::string::npos);
}

// Runs any command with stderr merged; a nonzero status from pclose fails the test with the first
// 500 characters of output, which is still returned.
std::string shell(const std::string& command) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    std::string out;
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0)
        out.append(buf.data(), n);
    EXPECT_EQ(pclose(pipe), 0) << command << ": " << out.substr(0, 500);
    return out;
}

// mdbtools read the sample as a second, independent check: JET4, Weapons as the only table listed,
// the header line of its export, and two of the query names.
TEST(WeaponDbSample, MdbtoolsAcceptIt) {
    const std::string file = std::string("'") + ZARN_SAMPLE_MDB + "'";
    EXPECT_EQ(shell("mdb-ver " + file), "JET4\n");
    EXPECT_EQ(shell("mdb-tables -1 " + file), "Weapons\n");
    const std::string exported = shell("mdb-export " + file + " Weapons");
    EXPECT_EQ(
        exported.substr(0, exported.find('\n')),
        "Weapon Name,Damage,Delay,1h / 2h,Weapon Type,Lore,Magic,Classes,Races,Procs,Bonuses");
    const std::string queries = shell("mdb-queries -L " + file);
    EXPECT_NE(queries.find("2Handed All"), std::string::npos);
    EXPECT_NE(queries.find("Weapons All Alpha"), std::string::npos);
}

TEST(WeaponDbSample, HoldsWhatTheProgramNeeds) {
    const auto table = jettest::readWithLibmdb(ZARN_SAMPLE_MDB, "Weapons");
    // The sample must have at least 150 rows, typed first four columns, both hand values, and at
    // least three non-ASCII names and three NULL fields.
    ASSERT_GE(table.rows.size(), 150u);
    std::set<std::string> hands;
    int accented = 0, nulls = 0;
    for (const auto& row : table.rows) {
        ASSERT_EQ(row.size(), weapondb::weaponColumns().size());
        ASSERT_TRUE(std::holds_alternative<std::int64_t>(row[1])); // Damage
        ASSERT_TRUE(std::holds_alternative<std::int64_t>(row[2])); // Delay
        ASSERT_TRUE(std::holds_alternative<std::string>(row[3]));  // 1h / 2h
        ASSERT_TRUE(std::holds_alternative<std::string>(row[0]));  // Weapon Name
        hands.insert(std::get<std::string>(row[3]));
        const auto& name = std::get<std::string>(row[0]);
        // A byte of 0x80 or above belongs to a multi-byte UTF-8 sequence; each name counts once.
        for (unsigned char c : name)
            if (c >= 0x80) {
                ++accented;
                break;
            }
        for (const auto& v : row)
            nulls += std::holds_alternative<jet::Null>(v);
    }
    EXPECT_EQ(hands, (std::set<std::string>{"1h", "2h"}));
    EXPECT_GE(accented, 3);
    EXPECT_GE(nulls, 3);
    // And the second reader agrees with libmdb on the whole sample.
    const auto queries = jettest::readWithLibmdb(ZARN_SAMPLE_MDB, "MSysQueries");
    // What readWithMdbReader gives for both tables must equal the canonical form of what libmdb
    // read.
    EXPECT_EQ(jettest::readWithMdbReader(ZARN_SAMPLE_MDB, {"Weapons", "MSysQueries"}),
              jettest::canonical({"Weapons"}, {{"Weapons", table}, {"MSysQueries", queries}}));
}

TEST(WeaponDbSample, IsBuiltFromTheShippedCsv) {
    // The dump is parsed back and compared by rows with the parsed shipped CSV, so the sample
    // matches its CSV even if the shipped file's quoting or column order differs.
    const ToolRun dump = run(std::string("dump '") + ZARN_SAMPLE_MDB + "'");
    ASSERT_EQ(dump.status, 0);
    std::ifstream in(ZARN_SAMPLE_CSV, std::ios::binary);
    std::stringstream csv;
    csv << in.rdbuf();
    const auto fromCsv = weapondb::weaponsFromCsv(csv.str());
    const auto fromDump = weapondb::weaponsFromCsv(dump.output);
    ASSERT_TRUE(fromCsv.database && fromDump.database);
    ASSERT_EQ(fromCsv.database->tables.size(), 1u);
    ASSERT_EQ(fromDump.database->tables.size(), 1u);
    EXPECT_EQ(fromCsv.database->tables[0].rows, fromDump.database->tables[0].rows);
}

} // namespace
