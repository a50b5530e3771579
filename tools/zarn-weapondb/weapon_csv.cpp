/*
 * Turns spreadsheet CSV text into the weapon database. weaponsFromCsv parses the text, and
 * mappedHeader maps the first record's fields to weapon columns. weaponRow converts each later
 * record, with numbers going through numberField and texts through textField. The rows then go to
 * weaponDatabase, which adds the Weapons table and three saved queries. Every helper writes into
 * one error string and reports failure, so the first fault ends the build with a single message.
 */
#include "weapon_csv.h"

#include "core/ascii_case.h"
#include "csv.h"
#include "jet/text.h"

#include <charconv>
#include <map>
#include <optional>

namespace zarn::weapondb {
namespace {

// Indexes into weaponColumns() and into each row, so this order must match that list: Name at 0
// through Bonuses at 10.
enum Col { Name, Damage, Delay, Hands, Type, Lore, Magic, Classes, Races, Procs, Bonuses };

std::string position(std::size_t line, std::size_t column, const std::string& name) {
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + " (" + name +
           ")";
}

// Texts longer than 40 bytes are cut to their first 40 and marked with "...", which keeps messages
// about long memo fields short.
std::string quotedForMessage(const std::string& s) {
    constexpr std::size_t kShown = 40;
    return "\"" + (s.size() > kShown ? s.substr(0, kShown) + "..." : s) + "\"";
}

// Which weapon column each field of the header row fills, and in which
// field (from 1) each column was named.
struct HeaderMap {
    // target[i] is the weapon column for header field i. seen maps a column to the 1-based field
    // that named it, for duplicate messages and for placing the missing-name error.
    std::vector<int> target;
    std::map<int, std::size_t> seen;
};

std::string trimmedSpaces(const std::string& s) {
    const auto first = s.find_first_not_of(' ');
    const auto last = s.find_last_not_of(' ');
    return first == std::string::npos ? "" : s.substr(first, last - first + 1);
}

// Compares ASCII case-folded, so "weapon name" matches "Weapon Name"; returns -1 when nothing
// matches.
int columnNamed(const std::string& name) {
    const auto& columns = weaponColumns();
    int found = -1;
    for (std::size_t c = 0; c < columns.size(); ++c)
        if (asciiLowered(name) == asciiLowered(columns[c].name)) found = static_cast<int>(c);
    return found;
}

// Header: each column once, matched without regard to case or spaces around.
std::optional<HeaderMap> mappedHeader(const csv::Record& header, std::string& error) {
    const auto& columns = weaponColumns();
    HeaderMap map;
    map.target.assign(header.fields.size(), -1);
    for (std::size_t i = 0; i < header.fields.size(); ++i) {
        const std::string name = trimmedSpaces(header.fields[i].text);
        const int found = columnNamed(name);
        const std::string at =
            "line " + std::to_string(header.line) + ", column " + std::to_string(i + 1) + ": ";
        if (found < 0) {
            error = at + quotedForMessage(name) + " is not a column of the weapon table";
            return std::nullopt;
        }
        if (map.seen.count(found)) {
            error = at + "\"" + columns[found].name + "\" is named twice (first in column " +
                    std::to_string(map.seen[found]) + ")";
            return std::nullopt;
        }
        map.seen[found] = i + 1;
        map.target[i] = found;
    }
    // Missing columns are reported only after every field has matched, and the message names the
    // first one in table order.
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (!map.seen.count(static_cast<int>(c))) {
            error = "line " + std::to_string(header.line) + ": the column \"" + columns[c].name +
                    "\" is missing";
            return std::nullopt;
        }
    }
    return map;
}

// "Damage" or "Delay": a whole number, or NULL when empty.
bool numberField(const csv::Field& f, const std::string& where, jet::Value& value,
                 std::string& error) {
    // An empty field is NULL whether quoted or not, so "" in Damage or Delay also stores no value.
    if (f.text.empty()) return true; // no number: NULL
    std::int32_t n = 0;
    const char* end = f.text.data() + f.text.size();
    auto [ptr, ec] = std::from_chars(f.text.data(), end, n);
    // from_chars reads all of "3000000000" but reports it out of range. Other failures, such as
    // "12a", " 5" or "+5", count as not whole numbers.
    if (ec == std::errc::result_out_of_range && ptr == end) {
        error = where + ": " + quotedForMessage(f.text) +
                " is beyond the range -2147483648 to 2147483647";
        return false;
    }
    if (ec != std::errc{} || ptr != end) {
        error = where + ": " + quotedForMessage(f.text) + " is not a whole number";
        return false;
    }
    value = std::int64_t{n};
    return true;
}

// A text column: NULL when empty and unquoted, else the text, which must
// fit the column (and for "1h / 2h" be one of the two).
bool textField(const csv::Field& f, int c, const std::string& where, jet::Value& value,
               std::string& error) {
    const jet::Column& column = weaponColumns()[c];
    // Only an unquoted empty field is NULL; a quoted "" goes on to be stored as an empty text.
    if (f.text.empty() && !f.quoted) return true; // NULL
    std::string why;
    const auto ucs2 = jet::toUcs2(f.text, why);
    if (!ucs2) {
        error = where + ": the text " + why;
        return false;
    }
    // Length is counted in UCS-2 units after conversion and checked against column.size (255 for
    // each Text column here); Memo columns skip the check.
    if (column.type == jet::ColumnType::Text && static_cast<int>(ucs2->size()) > column.size) {
        error = where + ": " + std::to_string(ucs2->size()) +
                " characters; the column holds at most " + std::to_string(column.size) +
                " (Procs and Bonuses hold more)";
        return false;
    }
    // Case is ignored but the text is stored as written, so "2H" passes and is kept as "2H"; a
    // quoted empty text also passes.
    if (c == Hands && asciiLowered(f.text) != "1h" && asciiLowered(f.text) != "2h" &&
        !f.text.empty()) {
        error = where + ": " + quotedForMessage(f.text) + " is neither 1h nor 2h";
        return false;
    }
    value = f.text;
    return true;
}

// One record as a row of the weapon table, in the table's column order.
std::optional<std::vector<jet::Value>> weaponRow(const csv::Record& rec, const HeaderMap& header,
                                                 std::string& error) {
    const auto& columns = weaponColumns();
    if (rec.fields.size() != header.target.size()) {
        error = "line " + std::to_string(rec.line) + ": " + std::to_string(rec.fields.size()) +
                " fields where the header has " + std::to_string(header.target.size());
        return std::nullopt;
    }
    // The header names every column once and the field count matches it, so each slot is either
    // filled from its field or left NULL.
    std::vector<jet::Value> row(columns.size(), jet::null);
    for (std::size_t i = 0; i < rec.fields.size(); ++i) {
        const int c = header.target[i];
        const std::string where = position(rec.line, i + 1, columns[c].name);
        const bool ok = c == Damage || c == Delay
                            ? numberField(rec.fields[i], where, row[c], error)
                            : textField(rec.fields[i], c, where, row[c], error);
        if (!ok) return std::nullopt;
    }
    // Checked after all fields, so a field error comes before a missing name. The message points
    // at the field where the header named Weapon Name.
    if (!std::holds_alternative<std::string>(row[Name]) ||
        std::get<std::string>(row[Name]).empty()) {
        error = position(rec.line, header.seen.at(Name), columns[Name].name) +
                ": every weapon needs a name";
        return std::nullopt;
    }
    return row;
}

} // namespace

const std::vector<jet::Column>& weaponColumns() {
    using T = jet::ColumnType;
    using namespace weapons;
    // Built once, on the first call; this order sets the table's column order and must follow Col.
    static const std::vector<jet::Column> columns = {
        {kName, T::Text, 255},  {kDamage, T::Long},       {kDelay, T::Long},
        {kHands, T::Text, 255}, {kType, T::Text, 255},    {kLore, T::Text, 255},
        {kMagic, T::Text, 255}, {kClasses, T::Text, 255}, {kRaces, T::Text, 255},
        {kProcs, T::Memo},      {kBonuses, T::Memo},
    };
    return columns;
}

jet::Database weaponDatabase(std::vector<std::vector<jet::Value>> rows) {
    jet::Database db;
    jet::Table& table = db.tables.emplace_back();
    table.name = weapons::kTable;
    table.columns = weaponColumns();
    table.rows = std::move(rows);

    const std::string t = weapons::kTable;
    // Captures db by reference and appends one SELECT of every column. With hands "2h" the filter
    // reads (((Weapons.[1h / 2h])="2h")); an empty hands leaves the query unfiltered.
    auto query = [&](const std::string& name, const std::string& hands) {
        jet::SelectQuery q;
        q.name = name;
        q.from = {{t, ""}};
        for (const auto& c : weaponColumns())
            q.columns.push_back({t + ".[" + c.name + "]", ""});
        if (!hands.empty()) q.where = "(((" + t + ".[" + weapons::kHands + "])=\"" + hands + "\"))";
        q.orderBy = {{t + ".[" + weapons::kName + "]", false}};
        db.queries.push_back(jet::selectQuery(q));
    };
    query(weapons::kTwoHandedQuery, "2h");
    query(weapons::kOneHandedQuery, "1h");
    query(weapons::kAllWeaponsQuery, "");
    return db;
}

CsvWeapons weaponsFromCsv(std::string_view text) {
    CsvWeapons out;
    const csv::Parsed parsed = csv::parse(text);
    // Parse errors reuse the parser's line and field number, so every message starts with its
    // place.
    if (parsed.error) {
        out.error = "line " + std::to_string(parsed.error->line) + ", column " +
                    std::to_string(parsed.error->column) + ": " + parsed.error->message;
        return out;
    }
    if (parsed.records.empty()) {
        out.error = "line 1: the file is empty; it needs a header row naming the columns";
        return out;
    }
    const std::optional<HeaderMap> header = mappedHeader(parsed.records.front(), out.error);
    if (!header) return out;
    std::vector<std::vector<jet::Value>> rows;
    // Record 0 is the header; rows keep file order, and the first bad record ends the build with
    // no database.
    for (std::size_t r = 1; r < parsed.records.size(); ++r) {
        auto row = weaponRow(parsed.records[r], *header, out.error);
        if (!row) return out;
        rows.push_back(std::move(*row));
    }
    out.database = weaponDatabase(std::move(rows));
    return out;
}

} // namespace zarn::weapondb
