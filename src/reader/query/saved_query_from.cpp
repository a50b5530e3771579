// FROM of a saved query: one node per input table, then each join row joins
// the nodes that hold its two sides, or adds its condition to the join that
// already does.

#include "core/ascii_case.h"
#include "reader/query/expression.h"
#include "reader/query/saved_query_parts.h"
#include "reader/query/select_parser.h"
#include "reader/query/statement_tokens.h"
#include "reader/query/union_query.h"

#include <algorithm>
#include <memory>

namespace zarn::reader {
namespace {

using querycodes::JoinKind;

struct FromNode {
    std::string leafSql;            // set for a table
    std::vector<std::string> names; // names (lower case) reachable in this node
    std::unique_ptr<FromNode> left, right;
    JoinKind kind = JoinKind::Inner;
    std::vector<std::string> conditions;

    bool has(const std::string& name) const {
        return std::find(names.begin(), names.end(), name) != names.end();
    }
};

const char* joinWord(JoinKind kind) {
    switch (kind) {
    case JoinKind::Left:
        return "LEFT";
    case JoinKind::Right:
        return "RIGHT";
    case JoinKind::Inner:
        break;
    }
    return "INNER";
}

std::string emit(const FromNode& n, bool nested) {
    if (!n.left) return n.leafSql;
    std::string on;
    for (const auto& c : n.conditions)
        on += (on.empty() ? "" : " AND ") + c;
    std::string sql = emit(*n.left, true) + " " + joinWord(n.kind) + " JOIN " +
                      emit(*n.right, true) + " ON " + on;
    return nested ? "(" + sql + ")" : sql;
}

// The join node that joins a and b (each on its own side), or null.
FromNode* joinOf(FromNode& n, const std::string& a, const std::string& b) {
    if (!n.left) return nullptr;
    if ((n.left->has(a) && n.right->has(b)) || (n.left->has(b) && n.right->has(a))) return &n;
    if (n.left->has(a) && n.left->has(b)) return joinOf(*n.left, a, b);
    if (n.right->has(a) && n.right->has(b)) return joinOf(*n.right, a, b);
    return nullptr;
}

std::optional<JoinKind> joinKindOf(int flag) {
    switch (static_cast<JoinKind>(flag)) {
    case JoinKind::Inner:
    case JoinKind::Left:
    case JoinKind::Right:
        return static_cast<JoinKind>(flag);
    }
    return std::nullopt;
}

// Whether the query gives its rows in an order of its own: sorted, grouped,
// deduplicated (and so sorted), or one row of aggregates.
bool ordersItsRows(const QueryParts& parts) {
    if (!parts.orders.empty() || !parts.groups.empty() || (parts.options & querycodes::kDistinct))
        return true;
    static const char* const aggregates[] = {"Count", "Sum", "Avg", "Min", "Max", "First", "Last"};
    for (const auto& column : parts.columns) {
        std::vector<access::Token> t;
        if (access::tokenize(column.expression, t)) continue;
        for (std::size_t k = 0; k + 1 < t.size(); ++k)
            for (const char* a : aggregates)
                if (access::isWordToken(t[k], a) && access::isOpToken(t[k + 1], "(")) return true;
    }
    return false;
}

// A subquery in FROM with DISTINCT gives its rows sorted by all its fields,
// and Access reads them in that order when nothing else orders the query's
// rows; beside other tables, or over all fields (whose count is not known
// here), that order is not certain: refused.
std::string distinctOrder(const QueryParts& parts, const QueryRow& in) {
    if (ordersItsRows(parts)) return {};
    // A union's count of columns is known when it is read: only beside
    // other tables is the order of its sorted rows not certain.
    if (parts.inputs.size() > 1 && unionSortsItsRows(in.expression, parts.context))
        return "a union query in FROM that sorts its rows, beside other tables, in a query with "
               "no order of its own, is not supported (the order of its rows is not certain)";
    const StatementRows rows = selectRows(in.expression);
    const int options = optionsOf(rows.rows);
    if (!(options & querycodes::kDistinct)) return {};
    const bool allFields = (options & querycodes::kAllFields) ||
                           std::any_of(rows.rows.begin(), rows.rows.end(), isAllFieldsColumn);
    if (parts.inputs.size() > 1)
        return "a DISTINCT subquery in FROM beside other tables, in a query with no order of its "
               "own, is not supported (the order of its rows is not certain)";
    if (allFields)
        return "a DISTINCT subquery in FROM over all fields, in a query with no order of its own, "
               "is not supported (the order of its rows is not certain)";
    return {};
}

// A saved query with DISTINCT (or a UNION) gives its rows sorted by all its
// columns; beside other tables, in a query with no order of its own, the
// order Access reads them in is not certain: refused, as for a subquery.
// Known once its sources are loaded.
std::string savedQueryOrder(const QueryParts& parts, const QueryRow& in) {
    SourceFields* sources = parts.context.sources;
    if (!sources || parts.inputs.size() < 2 || ordersItsRows(parts) ||
        !sources->sortedByAllColumns(in.name1))
        return {};
    return "the saved query " + in.name1 +
           ", which sorts its rows by all its fields (DISTINCT or UNION), beside other tables, in "
           "a query with no order of its own, is not supported (the order of its rows is not "
           "certain)";
}

} // namespace

std::string fromClause(const QueryParts& parts, SelectPlan& plan) {
    std::vector<std::unique_ptr<FromNode>> nodes;
    for (const auto& in : parts.inputs) {
        if (!in.expression.empty() && in.name1.empty()) { // a subquery in FROM
            Translation derived = derivedTable(in, parts.context);
            if (!derived.ok()) return derived.error;
            if (auto why = distinctOrder(parts, in); !why.empty()) return why;
            readsFrom(derived, plan);
            plan.subqueries = true;
            auto node = std::make_unique<FromNode>();
            node->leafSql = derived.sql;
            node->names.push_back(asciiLowered(in.name2));
            nodes.push_back(std::move(node));
            continue;
        }
        if (!in.expression.empty() || in.name1.empty())
            return "an input of unknown form (" + in.expression + ") is not supported";
        if (auto why = savedQueryOrder(parts, in); !why.empty()) return why;
        auto node = std::make_unique<FromNode>();
        node->leafSql = quoteName(in.name1);
        std::string name = in.name1;
        if (!in.name2.empty() && in.name2 != in.name1) {
            node->leafSql += " AS " + quoteName(in.name2);
            name = in.name2;
        }
        node->names.push_back(asciiLowered(name));
        nodes.push_back(std::move(node));
        if (std::find(plan.sources.begin(), plan.sources.end(), in.name1) == plan.sources.end())
            plan.sources.push_back(in.name1);
    }
    for (const auto& j : parts.joins) {
        const std::string a = asciiLowered(j.name1), b = asciiLowered(j.name2);
        const std::optional<JoinKind> kind = joinKindOf(j.flag.value_or(0));
        if (!kind)
            return "a join of unknown kind " + std::to_string(j.flag.value_or(0)) +
                   " is not supported";
        Translation on = translateCondition(j.expression, parts.kinds, parts.context);
        if (!on.ok()) return on.error + " (in a join)";
        readsFrom(on, plan);
        auto holding = [&](const std::string& name) {
            return std::find_if(nodes.begin(), nodes.end(),
                                [&](const auto& n) { return n->has(name); });
        };
        auto na = holding(a), nb = holding(b);
        if (na == nodes.end() || nb == nodes.end())
            return "a join of " + j.name1 + " and " + j.name2 +
                   ", which are not both tables of the query";
        if (na == nb) {
            // A further ON row for a pair that is already joined.
            FromNode* join = joinOf(**na, a, b);
            if (!join) return "a join of " + j.name1 + " with itself is not supported";
            join->conditions.push_back(on.sql);
            continue;
        }
        auto node = std::make_unique<FromNode>();
        node->kind = *kind;
        node->conditions.push_back(on.sql);
        node->names = (*na)->names;
        node->names.insert(node->names.end(), (*nb)->names.begin(), (*nb)->names.end());
        node->left = std::move(*na);
        node->right = std::move(*nb);
        *na = std::move(node);
        nodes.erase(nb);
    }
    for (const auto& n : nodes)
        plan.from += (plan.from.empty() ? "" : ", ") + emit(*n, false);
    return {};
}

} // namespace zarn::reader
