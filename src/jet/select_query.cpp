// The select-query builder: the MSysQueries rows the Access designer stores.
#include "jet/writer.h"

namespace zarn::jet {

using namespace querycodes;

Query selectQuery(const SelectQuery& q) {
    Query out;
    out.name = q.name;
    out.flags = 0;
    // Appends a row tagged with the attribute's code and returns a reference to it; each reference
    // is used before the next add, since emplace_back may move the vector's storage.
    auto add = [&out](Attribute attribute) -> QueryRow& {
        QueryRow& row = out.rows.emplace_back();
        row.attribute = code(attribute);
        return row;
    };
    auto textOrNone = [](const std::string& s) -> std::optional<std::string> {
        if (s.empty()) return std::nullopt;
        return s;
    };

    add(Attribute::Start).flag = 0;
    add(Attribute::Type).flag = static_cast<int>(QueryType::Select);

    int options = 0;
    // With no columns the query selects every field through kAllFields and writes no Column rows.
    if (q.columns.empty()) options |= kAllFields;
    if (q.distinct) options |= kDistinct;
    if (q.distinctRow) options |= kDistinctRow;
    if (q.top) options |= kTop;
    // kPercent is set only together with a top count; topPercent alone sets nothing.
    if (q.top && q.topPercent) options |= kPercent;
    QueryRow& opts = add(Attribute::Options);
    opts.flag = options;
    // The top count travels as text in name1, e.g. a top of 10 gives "10".
    if (q.top) opts.name1 = std::to_string(*q.top);

    for (const auto& in : q.from) {
        QueryRow& row = add(Attribute::Input);
        row.name1 = in.table;
        row.name2 = textOrNone(in.alias);
    }
    for (const auto& col : q.columns) {
        QueryRow& row = add(Attribute::Column);
        row.expression = col.expression;
        row.name1 = textOrNone(col.alias);
        row.flag = 0;
    }
    for (const auto& join : q.joins) {
        QueryRow& row = add(Attribute::Join);
        row.name1 = join.left;
        row.name2 = join.right;
        row.expression = join.on;
        row.flag = static_cast<int>(join.kind);
    }
    if (!q.where.empty()) add(Attribute::Where).expression = q.where;
    for (const auto& group : q.groupBy) {
        QueryRow& row = add(Attribute::GroupBy);
        row.expression = group;
        row.flag = 0;
    }
    if (!q.having.empty()) add(Attribute::Having).expression = q.having;
    for (const auto& order : q.orderBy) {
        QueryRow& row = add(Attribute::OrderBy);
        row.expression = order.expression;
        // A descending key is marked by "D" in name1; an ascending one leaves name1 unset.
        if (order.descending) row.name1 = std::string(1, 'D');
    }
    // End closes the list of rows opened by Start.
    add(Attribute::End);
    return out;
}

} // namespace zarn::jet
