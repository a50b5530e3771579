#include "data/union_query.h"

#include "data/access_expr.h"
#include "data/access_select.h"

#include <algorithm>

namespace zarn::data {

Reconstruction reconstructUnion(const std::vector<QueryRow>& rows) {
    Reconstruction r;
    auto refuse = [&r](std::string message) {
        r.error = "a union query: " + std::move(message);
        return r;
    };
    int options = 0;
    std::vector<const QueryRow*> sides, orders;
    for (const auto& row : rows) {
        switch (row.attribute) {
        case 0:
        case 1:
        case 255:
            break;
        case 3:
            options = row.flag.value_or(0);
            break;
        case 5:
            if (row.expression.empty() || !row.name1.empty())
                return refuse("an input that is no SELECT text is not supported");
            sides.push_back(&row);
            break;
        case 11:
            orders.push_back(&row);
            break;
        default:
            return refuse("a part (attribute " + std::to_string(row.attribute) +
                          ") beside its SELECT texts is not supported");
        }
    }
    if (sides.size() != 2) return refuse("other than two SELECT texts are not supported");
    UnionSql left = translateUnion(sides[0]->expression);
    if (!left.ok()) return refuse(left.error);
    if (!left.order.empty()) return refuse("ORDER BY before its last UNION is not supported");
    UnionSql right = translateUnion(sides[1]->expression);
    if (!right.ok()) return refuse(right.error);
    // The options row's bit 2 stands for UNION; without it, UNION ALL.
    const bool distinct = (options & 2) != 0;
    std::vector<std::pair<std::string, bool>> order = std::move(right.order);
    right.order.clear();
    UnionSql all = unionOf(std::move(left), std::move(right), distinct);
    if (!all.ok()) return refuse(all.error);

    SelectPlan& plan = r.plan;
    for (const QueryRow* o : orders)
        order.emplace_back(o->expression, o->name1 == "D" || o->name1 == "d");
    for (const auto& [text, descending] : order) {
        // The keys name the union's columns: those of its first SELECT.
        Translation t = translateExpression(text);
        if (!t.ok()) return refuse(t.error + " (in ORDER BY)");
        if (!t.sources.empty()) return refuse("a subquery in ORDER BY is not supported");
        plan.orderKeys.push_back(t.sql + " COLLATE " + kAccessCollation +
                                 (descending ? " DESC" : " ASC"));
        plan.orderExpressions.emplace_back(t.sql, descending);
    }
    plan.unionPieces = std::move(all.pieces);
    plan.sources = std::move(all.sources);
    plan.sortByAllColumns = all.distinct;
    return r;
}

} // namespace zarn::data
