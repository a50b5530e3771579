#include "weapon_csv.h"

#include "core/ascii_case.h"
#include "csv.h"
#include "jet/text.h"

#include <charconv>
#include <map>

namespace zarn::weapondb {
namespace {

enum Col { Name, Damage, Delay, Hands, Type, Lore, Magic, Classes, Races, Procs, Bonuses };

std::string position(std::size_t line, std::size_t column, const std::string& name) {
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + " (" + name +
           ")";
}

std::string quotedForMessage(const std::string& s) {
    constexpr std::size_t kShown = 40;
    return "\"" + (s.size() > kShown ? s.substr(0, kShown) + "..." : s) + "\"";
}

} // namespace

const std::vector<jet::Column>& weaponColumns() {
    using T = jet::ColumnType;
    using namespace weapons;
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
    const auto& columns = weaponColumns();
    if (parsed.error) {
        out.error = "line " + std::to_string(parsed.error->line) + ", column " +
                    std::to_string(parsed.error->column) + ": " + parsed.error->message;
        return out;
    }
    if (parsed.records.empty()) {
        out.error = "line 1: the file is empty; it needs a header row naming the columns";
        return out;
    }

    // Header: each column once, matched without regard to case or spaces around.
    const csv::Record& header = parsed.records.front();
    std::vector<int> target(header.fields.size(), -1);
    std::map<int, std::size_t> seen;
    for (std::size_t i = 0; i < header.fields.size(); ++i) {
        std::string name = header.fields[i].text;
        const auto first = name.find_first_not_of(' ');
        const auto last = name.find_last_not_of(' ');
        name = first == std::string::npos ? "" : name.substr(first, last - first + 1);
        int found = -1;
        for (std::size_t c = 0; c < columns.size(); ++c)
            if (asciiLowered(name) == asciiLowered(columns[c].name)) found = static_cast<int>(c);
        if (found < 0) {
            out.error = "line " + std::to_string(header.line) + ", column " +
                        std::to_string(i + 1) + ": " + quotedForMessage(name) +
                        " is not a column of the weapon table";
            return out;
        }
        if (seen.count(found)) {
            out.error = "line " + std::to_string(header.line) + ", column " +
                        std::to_string(i + 1) + ": \"" + columns[found].name +
                        "\" is named twice (first in column " + std::to_string(seen[found]) + ")";
            return out;
        }
        seen[found] = i + 1;
        target[i] = found;
    }
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (!seen.count(static_cast<int>(c))) {
            out.error = "line " + std::to_string(header.line) + ": the column \"" +
                        columns[c].name + "\" is missing";
            return out;
        }
    }

    std::vector<std::vector<jet::Value>> rows;
    for (std::size_t r = 1; r < parsed.records.size(); ++r) {
        const csv::Record& rec = parsed.records[r];
        if (rec.fields.size() != header.fields.size()) {
            out.error = "line " + std::to_string(rec.line) + ": " +
                        std::to_string(rec.fields.size()) + " fields where the header has " +
                        std::to_string(header.fields.size());
            return out;
        }
        std::vector<jet::Value> row(columns.size(), jet::null);
        for (std::size_t i = 0; i < rec.fields.size(); ++i) {
            const csv::Field& f = rec.fields[i];
            const int c = target[i];
            const std::string where = position(rec.line, i + 1, columns[c].name);
            if (c == Damage || c == Delay) {
                if (f.text.empty()) continue; // no number: NULL
                std::int32_t n = 0;
                const char* end = f.text.data() + f.text.size();
                auto [ptr, ec] = std::from_chars(f.text.data(), end, n);
                if (ec == std::errc::result_out_of_range && ptr == end) {
                    out.error = where + ": " + quotedForMessage(f.text) +
                                " is beyond the range -2147483648 to 2147483647";
                    return out;
                }
                if (ec != std::errc{} || ptr != end) {
                    out.error = where + ": " + quotedForMessage(f.text) + " is not a whole number";
                    return out;
                }
                row[c] = std::int64_t{n};
                continue;
            }
            if (f.text.empty() && !f.quoted) continue; // NULL
            std::string why;
            const auto ucs2 = jet::toUcs2(f.text, why);
            if (!ucs2) {
                out.error = where + ": the text " + why;
                return out;
            }
            if (columns[c].type == jet::ColumnType::Text &&
                static_cast<int>(ucs2->size()) > columns[c].size) {
                out.error = where + ": " + std::to_string(ucs2->size()) +
                            " characters; the column holds at most " +
                            std::to_string(columns[c].size) + " (Procs and Bonuses hold more)";
                return out;
            }
            if (c == Hands && asciiLowered(f.text) != "1h" && asciiLowered(f.text) != "2h" &&
                !f.text.empty()) {
                out.error = where + ": " + quotedForMessage(f.text) + " is neither 1h nor 2h";
                return out;
            }
            row[c] = f.text;
        }
        if (!std::holds_alternative<std::string>(row[Name]) ||
            std::get<std::string>(row[Name]).empty()) {
            out.error =
                position(rec.line, seen[Name], columns[Name].name) + ": every weapon needs a name";
            return out;
        }
        rows.push_back(std::move(row));
    }
    out.database = weaponDatabase(std::move(rows));
    return out;
}

} // namespace zarn::weapondb
