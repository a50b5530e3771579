#pragma once
// Reading back a name quoted for SQLite: "name", a doubled quote inside
// standing for one.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zarn::reader {

// The quoted name that starts at sql[i], which must be '"'; i moves past
// its closing quote. Nothing when the quote is never closed (i then stands
// at the end).
inline std::optional<std::string> readQuotedName(std::string_view sql, std::size_t& i) {
    std::string name;
    for (++i; i < sql.size(); ++i) {
        if (sql[i] != '"') {
            name.push_back(sql[i]);
        } else if (i + 1 < sql.size() && sql[i + 1] == '"') {
            name.push_back('"');
            ++i;
        } else {
            ++i;
            return name;
        }
    }
    return std::nullopt;
}

} // namespace zarn::reader
