/*
 * Writes a jet::Database to a file, reads it back with libmdb, and checks the user table list,
 * each table's column names and rows, the catalog's object types and the MSysQueries rows against
 * what was written. It then renders libmdb's view of those tables, the catalog and MSysQueries as
 * canonical text and compares it byte for byte with what the Node mdb-reader script prints for the
 * same file. The json, hex, typeName and cell helpers fix that text's form, so both readers must
 * produce the same lines for a match.
 */
#include "mdb_compare.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>

namespace zarn::jettest {

namespace {

// JSON.stringify's escaping of a string, which the Node side prints.
std::string json(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

std::string hex(const std::uint8_t* p, std::size_t n) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        // High nibble first, lowercase: 0xAB gives "ab".
        out += kDigits[p[i] >> 4];
        out += kDigits[p[i] & 15];
    }
    return out;
}

const char* typeName(int code) {
    switch (code) {
    case 0x01:
        return "boolean";
    case 0x02:
        return "byte";
    case 0x03:
        return "integer";
    case 0x04:
        return "long";
    case 0x07:
        return "double";
    case 0x08:
        return "datetime";
    case 0x09:
        return "binary";
    case 0x0A:
        return "text";
    case 0x0B:
        return "ole";
    case 0x0C:
        return "memo";
    }
    // Codes not listed print "?", so an unknown type still yields a comparable line.
    return "?";
}

std::string cell(int type, const jet::Value& v) {
    using namespace jet;
    // Each kind gets its own prefix, so a text "1" and a number 1 never render alike.
    if (std::holds_alternative<Null>(v)) return "NULL";
    if (const auto* b = std::get_if<bool>(&v)) return std::string("B:") + (*b ? "1" : "0");
    if (const auto* n = std::get_if<std::int64_t>(&v)) return "N:" + std::to_string(*n);
    if (const auto* d = std::get_if<double>(&v)) {
        if (type == 0x08) {
            // mdb-reader's conversion to a JavaScript date, to the millisecond
            const double ms = std::floor((*d - 25569) * 86400 * 1000 + 0.5);
            return "DT:" + std::to_string(static_cast<long long>(ms));
        }
        std::uint8_t bytes[8];
        // Other doubles compare by their eight bytes in memory order, so any bit difference shows
        // and no decimal rounding hides one.
        std::memcpy(bytes, d, 8);
        return "D:" + hex(bytes, 8);
    }
    if (const auto* s = std::get_if<std::string>(&v)) return "T:" + json(*s);
    // The remaining alternative is taken as Bytes; std::get throws bad_variant_access if the value
    // holds anything else.
    const auto& b = std::get<Bytes>(v);
    return "X:" + hex(b.data(), b.size());
}

std::string columnList(const std::vector<std::string>& names) {
    std::string out = "[";
    for (std::size_t i = 0; i < names.size(); ++i)
        out += (i ? "," : "") + json(names[i]);
    return out + "]";
}

} // namespace

std::string canonical(const std::vector<std::string>& userTables,
                      const std::vector<std::pair<std::string, weapondb::TableData>>& tables) {
    // Cells are rendered with their column's type, so a Double in a datetime column prints as DT
    // and elsewhere as D.
    std::string out = "user tables " + columnList(userTables) + "\n";
    for (const auto& [name, t] : tables) {
        out += "table " + json(name) + " rows " + std::to_string(t.rows.size()) + "\n";
        for (const auto& c : t.columns)
            out += "column " + json(c.name) + " " + typeName(c.type) + "\n";
        for (const auto& row : t.rows) {
            out += "row\n";
            for (std::size_t i = 0; i < row.size(); ++i)
                out += cell(t.columns[i].type, row[i]) + "\n";
        }
    }
    return out;
}

std::string readWithMdbReader(const std::filesystem::path& file,
                              const std::vector<std::string>& tables) {
    std::string command =
        std::string("'") + ZARN_NODE + "' '" + ZARN_MDB_READER_SCRIPT + "' '" + file.string() + "'";
    for (const auto& t : tables)
        command += " '" + t + "'";
    command += " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot start " << command;
        return {};
    }
    std::string out;
    std::array<char, 65536> buf;
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0)
        out.append(buf.data(), n);
    // A nonzero exit fails the test but the output is still returned, so the later comparison
    // shows what the script printed.
    const int status = pclose(pipe);
    EXPECT_EQ(status, 0) << "mdb-reader failed: " << out.substr(0, 2000);
    return out;
}

weapondb::TableData readWithLibmdb(const std::filesystem::path& file, const std::string& table) {
    auto read = weapondb::readMdbTable(file, table);
    EXPECT_TRUE(read.table.has_value()) << read.error;
    // On failure the expectation is recorded and an empty table returned, letting the caller
    // report column and row mismatches instead of stopping.
    return read.table.value_or(weapondb::TableData{});
}

namespace {

jet::Value expectedValue(jet::ColumnType type, const jet::Value& v) {
    // An integer written to a Double column is expected to read back as a double of the same
    // value; every other value must come back as written.
    if (type == jet::ColumnType::Double)
        if (const auto* n = std::get_if<std::int64_t>(&v)) return static_cast<double>(*n);
    return v;
}

void expectRows(const std::vector<std::vector<jet::Value>>& expected,
                const std::vector<std::vector<jet::Value>>& actual,
                const std::vector<std::string>& columnNames, const std::string& where) {
    ASSERT_EQ(actual.size(), expected.size()) << where;
    // Only the first five differing cells are reported; reported is counted only when cells
    // differ, because && stops at an equal pair. Rows are shown counting from 1.
    int reported = 0;
    for (std::size_t r = 0; r < expected.size(); ++r) {
        ASSERT_EQ(actual[r].size(), expected[r].size()) << where << " row " << r;
        ASSERT_LE(expected[r].size(), columnNames.size()) << where << " row " << r;
        for (std::size_t c = 0; c < expected[r].size(); ++c) {
            if (actual[r][c] != expected[r][c] && reported++ < 5)
                ADD_FAILURE() << where << ", row " << r + 1 << ", column \"" << columnNames[c]
                              << "\": wrote " << cell(0, expected[r][c]).substr(0, 200) << ", read "
                              << cell(0, actual[r][c]).substr(0, 200);
        }
    }
}

} // namespace

void expectRoundTrip(const jet::Database& db, const std::string& label) {
    SCOPED_TRACE(label);
    TempDir dir;
    const auto file = dir / "db.mdb";
    const auto error = jet::writeFile(db, file);
    ASSERT_FALSE(error) << error->message;

    std::string why;
    // libmdb's user table list must match the written tables in the same order.
    const auto userTables = weapondb::mdbUserTables(file, why);
    ASSERT_TRUE(userTables) << why;
    std::vector<std::string> names;
    for (const auto& t : db.tables)
        names.push_back(t.name);
    EXPECT_EQ(*userTables, names);

    std::vector<std::pair<std::string, weapondb::TableData>> read;
    for (const auto& t : db.tables) {
        weapondb::TableData data = readWithLibmdb(file, t.name);
        std::vector<std::string> columnNames;
        ASSERT_EQ(data.columns.size(), t.columns.size()) << t.name;
        for (std::size_t c = 0; c < t.columns.size(); ++c) {
            EXPECT_EQ(data.columns[c].name, t.columns[c].name);
            columnNames.push_back(t.columns[c].name);
        }
        std::vector<std::vector<jet::Value>> expected;
        for (const auto& row : t.rows) {
            ASSERT_LE(row.size(), t.columns.size()) << t.name;
            auto& e = expected.emplace_back();
            for (std::size_t c = 0; c < row.size(); ++c)
                e.push_back(expectedValue(t.columns[c].type, row[c]));
        }
        expectRows(expected, data.rows, columnNames, "table " + t.name);
        read.emplace_back(t.name, std::move(data));
    }

    // The catalog names every object; queries take the ids of their rows.
    weapondb::TableData objects = readWithLibmdb(file, "MSysObjects");
    // A later row with the same name overwrites an earlier one.
    std::map<std::string, std::pair<std::int64_t, std::int64_t>> byName; // name -> type, id
    for (const auto& row : objects.rows) {
        ASSERT_GE(row.size(), 4u);
        ASSERT_TRUE(std::holds_alternative<std::string>(row[2]));
        ASSERT_TRUE(std::holds_alternative<std::int64_t>(row[3]));
        ASSERT_TRUE(std::holds_alternative<std::int64_t>(row[0]));
        byName[std::get<std::string>(row[2])] = {std::get<std::int64_t>(row[3]),
                                                 std::get<std::int64_t>(row[0])};
    }
    for (const auto& t : db.tables)
        EXPECT_EQ(byName[t.name].first, 1) << t.name;
    std::vector<std::vector<jet::Value>> expectedQueries;
    for (const auto& q : db.queries) {
        ASSERT_EQ(byName[q.name].first, 5) << q.name;
        std::map<int, std::uint32_t> counters;
        for (const auto& qr : q.rows) {
            jet::Bytes order;
            if (qr.order) {
                order = *qr.order;
            } else {
                // Rows without an explicit order get a per-attribute count from 1 within the
                // query, stored as four big-endian bytes: the second attribute-5 row gives
                // {0,0,0,2}.
                const std::uint32_t n = ++counters[qr.attribute];
                order = {static_cast<std::uint8_t>(n >> 24), static_cast<std::uint8_t>(n >> 16),
                         static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)};
            }
            auto text = [](const std::optional<std::string>& s) -> jet::Value {
                if (s) return *s;
                return jet::null;
            };
            // Fields follow MSysQueries' column order as listed below; an absent name, expression
            // or flag is expected as NULL, and LvExtra is always NULL.
            expectedQueries.push_back(
                {byName[q.name].second, std::int64_t{qr.attribute}, order, text(qr.name1),
                 text(qr.name2), text(qr.expression),
                 qr.flag ? jet::Value{std::int64_t{*qr.flag}} : jet::Value{jet::null}, jet::null});
        }
    }
    weapondb::TableData queries = readWithLibmdb(file, "MSysQueries");
    expectRows(
        expectedQueries, queries.rows,
        {"ObjectId", "Attribute", "Order", "Name1", "Name2", "Expression", "Flag", "LvExtra"},
        "MSysQueries");

    // The second reader must see exactly what libmdb saw.
    std::vector<std::string> tableNames = names;
    // The system tables are read by mdb-reader too, but canonical's "user tables" line still lists
    // only the written tables.
    tableNames.push_back("MSysObjects");
    tableNames.push_back("MSysQueries");
    read.emplace_back("MSysObjects", std::move(objects));
    read.emplace_back("MSysQueries", std::move(queries));
    const std::string expected = canonical(names, read);
    const std::string actual = readWithMdbReader(file, tableNames);
    if (expected != actual) {
        std::size_t at = 0;
        // First differing byte; the excerpt starts 200 bytes before it, so at = 1000 shows bytes
        // 800 to 1199 of each side.
        while (at < expected.size() && at < actual.size() && expected[at] == actual[at])
            ++at;
        const std::size_t from = at > 200 ? at - 200 : 0;
        ADD_FAILURE() << "mdb-reader differs from libmdb at byte " << at << "\nlibmdb:    ..."
                      << expected.substr(from, 400) << "\nmdb-reader: ..."
                      << actual.substr(from, 400);
    }
}

} // namespace zarn::jettest
