// The select-query builder: the MSysQueries rows the Access designer stores.
#include "jet/writer.h"

namespace zarn::jet {

// Emits rows in a fixed attribute order: 0, 1, options (3), one per source table (5), column (6)
// and join (7), then where (8), group (9), having (10), order (11), and a closing 255.
Query selectQuery(const SelectQuery& q) {
    Query out;
    out.name = q.name;
    out.flags = 0;
    // The returned reference points into out.rows, so it is valid only until the next add.
    auto add = [&out](int attribute) -> QueryRow& {
        QueryRow& row = out.rows.emplace_back();
        row.attribute = attribute;
        return row;
    };
    // An empty alias is stored as no value rather than as an empty string.
    auto textOrNone = [](const std::string& s) -> std::optional<std::string> {
        if (s.empty()) return std::nullopt;
        return s;
    };

    add(0).flag = 0;
    add(1).flag = 1; // SELECT

    // Option bits combine. For example, no columns plus distinct gives 1|2 = 3, and top with
    // topPercent adds 16|32.
    int options = 0;
    if (q.columns.empty()) options |= 1;
    if (q.distinct) options |= 2;
    if (q.distinctRow) options |= 8;
    if (q.top) options |= 16;
    if (q.top && q.topPercent) options |= 32;
    QueryRow& opts = add(3);
    opts.flag = options;
    if (q.top) opts.name1 = std::to_string(*q.top);

    for (const auto& in : q.from) {
        QueryRow& row = add(5);
        row.name1 = in.table;
        row.name2 = textOrNone(in.alias);
    }
    for (const auto& col : q.columns) {
        QueryRow& row = add(6);
        row.expression = col.expression;
        row.name1 = textOrNone(col.alias);
        row.flag = 0;
    }
    for (const auto& join : q.joins) {
        QueryRow& row = add(7);
        row.name1 = join.left;
        row.name2 = join.right;
        row.expression = join.on;
        row.flag = static_cast<int>(join.kind);
    }
    if (!q.where.empty()) add(8).expression = q.where;
    for (const auto& group : q.groupBy) {
        QueryRow& row = add(9);
        row.expression = group;
        row.flag = 0;
    }
    if (!q.having.empty()) add(10).expression = q.having;
    for (const auto& order : q.orderBy) {
        QueryRow& row = add(11);
        row.expression = order.expression;
        // "D" in name1 marks a descending sort; ascending leaves name1 unset.
        if (order.descending) row.name1 = std::string(1, 'D');
    }
    add(255);
    return out;
}

} // namespace zarn::jet
