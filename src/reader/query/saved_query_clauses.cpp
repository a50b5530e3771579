// WHERE, HAVING, GROUP BY and ORDER BY of a saved query. Access keeps one
// row per condition (ANDed) and one per key.

#include "reader/query/expression.h"
#include "reader/query/saved_query_parts.h"

namespace zarn::reader {
namespace {

// The conditions of one clause ANDed, or why one cannot be translated.
std::string conjunction(const std::vector<QueryRow>& rows, const char* clause, std::string& out,
                        SelectPlan& plan, const QueryParts& parts) {
    for (const auto& row : rows) {
        Translation t = translateCondition(row.expression, parts.kinds, parts.context);
        if (!t.ok()) return t.error + " (in " + clause + ")";
        readsFrom(t, plan);
        out += (out.empty() ? "" : " AND ") + t.sql;
    }
    return {};
}

} // namespace

std::string filterAndOrderClauses(const QueryParts& parts, SelectPlan& plan) {
    if (auto why = conjunction(parts.wheres, "WHERE", plan.where, plan, parts); !why.empty())
        return why;
    if (auto why = conjunction(parts.havings, "HAVING", plan.having, plan, parts); !why.empty())
        return why;
    for (const auto& g : parts.groups) {
        Translation t = translateExpression(g.expression, false, parts.kinds, parts.context);
        if (!t.ok()) return t.error + " (in GROUP BY)";
        readsFrom(t, plan);
        plan.groupBy += (plan.groupBy.empty() ? "" : ", ") + t.sql;
        plan.implicitKeys.push_back(t.sql + " COLLATE " + kAccessCollation);
    }
    for (const auto& o : parts.orders) {
        Translation t = translateExpression(o.expression, false, parts.kinds, parts.context);
        if (!t.ok()) return t.error + " (in ORDER BY)";
        readsFrom(t, plan);
        const bool descending = o.name1 == "D" || o.name1 == "d";
        // A first key that is a table's column may be served by its index.
        if (plan.orderKeys.empty())
            if (auto column = plainColumn(t.sql); column && !column->first.empty()) {
                plan.sortTable = column->first;
                plan.sortColumn = column->second;
            }
        plan.orderKeys.push_back(t.sql + " COLLATE " + kAccessCollation +
                                 (descending ? " DESC" : " ASC"));
        plan.orderExpressions.emplace_back(t.sql, descending);
    }
    return {};
}

} // namespace zarn::reader
