// The output columns of a saved query and the names Access gives them.

#include "core/ascii_case.h"
#include "reader/query/expression.h"
#include "reader/query/saved_query_parts.h"
#include "reader/query/sql_name.h"

namespace zarn::reader {

// The translated SQL must be exactly one or two double-quoted names joined by a dot. For example
// "Orders"."Id" gives ("Orders", "Id"), "Id" gives ("", "Id"), and "Id" + 1 gives nothing because
// i has not reached the end.
std::optional<std::pair<std::string, std::string>> plainColumn(const std::string& sql) {
    std::vector<std::string> names;
    std::size_t i = 0;
    // One double-quoted name, a doubled quote standing for one.
    auto quoted = [&]() -> bool {
        if (i >= sql.size() || sql[i] != '"') return false;
        std::optional<std::string> name = readQuotedName(sql, i);
        if (name) names.push_back(std::move(*name));
        return name.has_value();
    };
    if (!quoted()) return std::nullopt;
    // After the first name, any text left must be a dot and a second quoted name. Anything else,
    // such as a space or an operator, refuses the whole text.
    if (i < sql.size() && (sql[i++] != '.' || !quoted())) return std::nullopt;
    if (i != sql.size()) return std::nullopt;
    if (names.size() == 1) return std::make_pair(std::string(), names[0]);
    return std::make_pair(names[0], names[1]);
}

std::string outputColumns(const QueryParts& parts, SelectPlan& plan,
                          std::vector<std::string>& translated) {
    const std::vector<QueryRow>& columns = parts.columns;
    std::vector<std::optional<std::pair<std::string, std::string>>> plain;
    // The all-fields option puts "*" before the listed columns. A query with that bit and no
    // column rows still has one column.
    if (parts.options & querycodes::kAllFields) plan.columns.push_back("*");
    for (const auto& c : columns) {
        Translation t = translateExpression(c.expression, true, parts.kinds, parts.context);
        if (!t.ok()) return t.error + " (in the field " + c.expression + ")";
        readsFrom(t, plan);
        translated.push_back(t.sql);
        // A column with its own AS name stores nothing here, so it takes no part in the same-name
        // check. Storing nothing keeps plain indexed like columns.
        plain.push_back(c.name1.empty() ? plainColumn(t.sql) : std::nullopt);
    }
    // Access names an unnamed expression Expr1000, Expr1001, ...
    int exprNumber = 1000;
    for (std::size_t k = 0; k < columns.size(); ++k) {
        const std::string& sql = translated[k];
        const bool allFields = sql == "*" || sql.ends_with(".*");
        if (allFields && !columns[k].name1.empty())
            return "a name (AS " + columns[k].name1 + ") for all fields (" + columns[k].expression +
                   ") is not supported";
        if (!columns[k].name1.empty()) {
            plan.columns.push_back(sql + " AS " + quoteName(columns[k].name1));
        } else if (allFields) {
            plan.columns.push_back(sql);
        } else if (plain[k]) {
            // Two tables' fields of one name are told apart by their table.
            int same = 0;
            for (const auto& p : plain)
                if (p && asciiLowered(p->second) == asciiLowered(plain[k]->second)) ++same;
            if (same > 1 && !plain[k]->first.empty())
                plan.columns.push_back(sql + " AS " +
                                       quoteName(plain[k]->first + "." + plain[k]->second));
            else
                plan.columns.push_back(sql);
        } else {
            // Only unnamed expressions that are not plain columns take a number. With fields x+1,
            // "T"."y", z*2 they get Expr1000 and Expr1001.
            plan.columns.push_back(sql + " AS " + quoteName("Expr" + std::to_string(exprNumber++)));
        }
    }
    // Reached only when there are no column rows and no all-fields option.
    if (plan.columns.empty()) return "a query without fields is not supported";
    return {};
}

} // namespace zarn::reader
