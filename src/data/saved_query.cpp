#include "data/saved_query.h"

#include "core/ascii_case.h"
#include "data/access_expr.h"
#include "data/distinct_row.h"

#include <algorithm>
#include <cctype>
#include <memory>

namespace zarn::data {
namespace {

enum Attribute {
    kStart = 0,
    kType = 1,
    kParameter = 2,
    kOptions = 3,
    kRemoteDatabase = 4,
    kInput = 5,
    kColumn = 6,
    kJoin = 7,
    kWhere = 8,
    kGroupBy = 9,
    kHaving = 10,
    kOrderBy = 11,
    kEnd = 255,
};

enum Options { kAllFields = 1, kDistinct = 2, kDistinctRow = 8, kTop = 16, kPercent = 32 };

const char* typeName(int type) {
    switch (type) {
    case 2:
        return "make-table";
    case 3:
        return "append";
    case 4:
        return "update";
    case 5:
        return "delete";
    case 6:
        return "crosstab";
    case 7:
        return "data-definition";
    case 8:
        return "pass-through";
    case 9:
        return "union";
    default:
        return nullptr;
    }
}

// MSysObjects.Flags keeps the type in its second hex digit.
int typeFromObjectFlags(int flags) {
    switch (flags & 0xF0) {
    case 16:
        return 6;
    case 32:
        return 5;
    case 48:
        return 4;
    case 64:
        return 3;
    case 80:
        return 2;
    case 96:
        return 7;
    case 112:
        return 8;
    case 128:
        return 9;
    default:
        return 1;
    }
}

struct FromNode {
    std::string leafSql;            // set for a table
    std::vector<std::string> names; // names (lower case) reachable in this node
    std::unique_ptr<FromNode> left, right;
    int kind = 0;
    std::vector<std::string> conditions;

    bool has(const std::string& name) const {
        return std::find(names.begin(), names.end(), name) != names.end();
    }
};

std::string emit(const FromNode& n, bool nested) {
    if (!n.left) return n.leafSql;
    static const char* const kinds[] = {"", "INNER", "LEFT", "RIGHT"};
    std::string on;
    for (const auto& c : n.conditions)
        on += (on.empty() ? "" : " AND ") + c;
    std::string sql =
        emit(*n.left, true) + " " + kinds[n.kind] + " JOIN " + emit(*n.right, true) + " ON " + on;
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

// "T"."c" or "c": the name a plain column reference gives its column.
std::optional<std::pair<std::string, std::string>> plainColumn(const std::string& sql) {
    std::vector<std::string> parts;
    std::size_t i = 0;
    while (i < sql.size()) {
        if (sql[i] != '"') return std::nullopt;
        std::string part;
        ++i;
        for (;;) {
            if (i >= sql.size()) return std::nullopt;
            if (sql[i] == '"') {
                if (i + 1 < sql.size() && sql[i + 1] == '"') {
                    part.push_back('"');
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            part.push_back(sql[i++]);
        }
        parts.push_back(part);
        if (i < sql.size()) {
            if (sql[i] != '.') return std::nullopt;
            ++i;
        }
    }
    if (parts.size() == 1) return std::make_pair(std::string(), parts[0]);
    if (parts.size() == 2) return std::make_pair(parts[0], parts[1]);
    return std::nullopt;
}

// Names every parameter as the query declares it; a name Access keeps with
// its brackets is not bracketed twice.
std::string parametersRefused(const std::vector<std::string>& names) {
    std::string list;
    for (const auto& name : names) {
        const bool bracketed = name.size() >= 2 && name.front() == '[' && name.back() == ']';
        list += (list.empty() ? "" : ", ") + (bracketed ? name : "[" + name + "]");
    }
    return (names.size() == 1 ? "the parameter " + list + " is" : "parameters " + list + " are") +
           " not supported";
}

} // namespace

std::uint32_t orderCounter(const unsigned char* bytes, std::size_t size) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size && i < 4; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

namespace {

// Splits translated SQL of the form "table"."column"; false for anything else.
bool plainColumn(const std::string& sql, std::string& table, std::string& column) {
    std::size_t i = 0;
    auto quoted = [&](std::string& out) {
        out.clear();
        if (i >= sql.size() || sql[i] != '"') return false;
        for (++i; i < sql.size(); ++i) {
            if (sql[i] != '"') {
                out.push_back(sql[i]);
            } else if (i + 1 < sql.size() && sql[i + 1] == '"') {
                out.push_back('"');
                ++i;
            } else {
                ++i;
                return true;
            }
        }
        return false;
    };
    const bool ok =
        quoted(table) && i < sql.size() && sql[i++] == '.' && quoted(column) && i == sql.size();
    if (!ok) table.clear(), column.clear();
    return ok;
}

} // namespace

namespace {

// The fields a query's expressions name, looked up in its inputs: by the
// table or alias before the '.', else in the one input that has the field.
class InputFields : public FieldKinds {
public:
    InputFields(const std::vector<QueryRow>& inputs, SourceFields& sources)
        : inputs_(inputs), sources_(sources) {}
    FieldKind kindOf(std::string_view qualifier, std::string_view name) const override {
        const std::string field(name);
        std::optional<FieldKind> found;
        for (const auto& in : inputs_) {
            const std::string& called = in.name2.empty() ? in.name1 : in.name2;
            if (!qualifier.empty() && !equalsIgnoringAsciiCase(qualifier, called)) continue;
            const std::optional<FieldKind> kind = sources_.kindOf(in.name1, field);
            if (!kind) continue;
            if (found) return FieldKind::Other; // two inputs have it: not ours to choose
            found = kind;
        }
        return found.value_or(FieldKind::Other);
    }

private:
    const std::vector<QueryRow>& inputs_;
    SourceFields& sources_;
};

} // namespace

Reconstruction reconstructSelect(std::vector<QueryRow> rows, int objectFlags,
                                 SourceFields* fields) {
    Reconstruction r;
    auto refuse = [&r](std::string message) {
        r.error = std::move(message);
        return r;
    };
    std::stable_sort(rows.begin(), rows.end(), [](const QueryRow& a, const QueryRow& b) {
        return a.attribute != b.attribute ? a.attribute < b.attribute : a.order < b.order;
    });

    int type = typeFromObjectFlags(objectFlags);
    int options = 0;
    std::string topCount;
    std::vector<std::string> parameters;
    std::vector<QueryRow> inputs, columns, joins, wheres, groups, havings, orders;
    for (const auto& row : rows) {
        // SQLite ends a statement's text at a NUL: such a name would cut it short.
        if (row.name1.find('\0') != std::string::npos || row.name2.find('\0') != std::string::npos)
            return refuse("a name with a NUL character is not supported");
        switch (row.attribute) {
        case kStart:
        case kEnd:
            break;
        case kType:
            if (row.flag && *row.flag != 1) type = *row.flag;
            break;
        case kParameter:
            parameters.push_back(row.name1);
            break;
        case kOptions:
            options = row.flag.value_or(0);
            if (options & kTop) topCount = row.name1;
            break;
        case kRemoteDatabase:
            return refuse("a table in another database (IN clause) is not supported");
        case kInput:
            inputs.push_back(row);
            break;
        case kColumn:
            columns.push_back(row);
            break;
        case kJoin:
            joins.push_back(row);
            break;
        case kWhere:
            wheres.push_back(row);
            break;
        case kGroupBy:
            groups.push_back(row);
            break;
        case kHaving:
            havings.push_back(row);
            break;
        case kOrderBy:
            orders.push_back(row);
            break;
        default:
            return refuse("an unknown part (attribute " + std::to_string(row.attribute) +
                          ") of a query is not supported");
        }
    }
    if (type != 1) {
        const char* name = typeName(type);
        const std::string kind = name ? name : "unknown kind of";
        // "an append", "an update", but "a union".
        const bool an = name == nullptr || kind[0] == 'a' || kind == "update";
        return refuse((an ? "an " : "a ") + kind +
                      " query is not supported (only select queries are read)");
    }
    if (!parameters.empty()) return refuse(parametersRefused(parameters));
    if (inputs.empty()) return refuse("a query without a table is not supported");
    if (options & kPercent) return refuse("TOP ... PERCENT is not supported");

    const std::optional<InputFields> inputFields =
        fields ? std::optional<InputFields>(std::in_place, inputs, *fields) : std::nullopt;
    const FieldKinds* kinds = inputFields ? &*inputFields : nullptr;

    SelectPlan& plan = r.plan;
    plan.distinct = (options & kDistinct) != 0;
    if (options & kTop) {
        long long n = 0;
        bool valid = !topCount.empty() && topCount.size() < 10;
        for (char c : topCount)
            valid = valid && std::isdigit(static_cast<unsigned char>(c));
        if (valid) n = std::stoll(topCount);
        if (!valid || n <= 0) return refuse("TOP " + topCount + " is not supported");
        plan.top = n;
    }

    // FROM: one node per input table, then joins merge nodes.
    std::vector<std::unique_ptr<FromNode>> nodes;
    for (const auto& in : inputs) {
        if (!in.expression.empty() || in.name1.empty())
            return refuse("a subquery in FROM is not supported");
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
    for (const auto& j : joins) {
        const std::string a = asciiLowered(j.name1), b = asciiLowered(j.name2);
        const int kind = j.flag.value_or(0);
        if (kind < 1 || kind > 3)
            return refuse("a join of unknown kind " + std::to_string(kind) + " is not supported");
        Translation on = translateCondition(j.expression, kinds);
        if (!on.ok()) return refuse(on.error + " (in a join)");
        auto holding = [&](const std::string& name) {
            return std::find_if(nodes.begin(), nodes.end(),
                                [&](const auto& n) { return n->has(name); });
        };
        auto na = holding(a), nb = holding(b);
        if (na == nodes.end() || nb == nodes.end())
            return refuse("a join of " + j.name1 + " and " + j.name2 +
                          ", which are not both tables of the query");
        if (na == nb) {
            // A further ON row for a pair that is already joined.
            FromNode* join = joinOf(**na, a, b);
            if (!join) return refuse("a join of " + j.name1 + " with itself is not supported");
            join->conditions.push_back(on.sql);
            continue;
        }
        auto node = std::make_unique<FromNode>();
        node->kind = kind;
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

    // Output columns: Access names an unnamed expression Expr1000, Expr1001, ...
    std::vector<std::optional<std::pair<std::string, std::string>>> plain;
    std::vector<std::string> translated;
    if (options & kAllFields) plan.columns.push_back("*");
    for (const auto& c : columns) {
        Translation t = translateExpression(c.expression, true, kinds);
        if (!t.ok()) return refuse(t.error + " (in the field " + c.expression + ")");
        translated.push_back(t.sql);
        plain.push_back(c.name1.empty() ? plainColumn(t.sql) : std::nullopt);
    }
    int exprNumber = 1000;
    for (std::size_t k = 0; k < columns.size(); ++k) {
        const std::string& sql = translated[k];
        const bool allFields = sql == "*" || sql.ends_with(".*");
        if (allFields && !columns[k].name1.empty())
            return refuse("a name (AS " + columns[k].name1 + ") for all fields (" +
                          columns[k].expression + ") is not supported");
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
            plan.columns.push_back(sql + " AS " + quoteName("Expr" + std::to_string(exprNumber++)));
        }
    }
    if (plan.columns.empty()) return refuse("a query without fields is not supported");

    auto conjunction = [&](const std::vector<QueryRow>& parts, const char* clause,
                           std::string& out) -> bool {
        for (const auto& w : parts) {
            Translation t = translateCondition(w.expression, kinds);
            if (!t.ok()) {
                r.error = t.error + " (in " + clause + ")";
                return false;
            }
            out += (out.empty() ? "" : " AND ") + t.sql;
        }
        return true;
    };
    if (!conjunction(wheres, "WHERE", plan.where)) return r;
    if (!conjunction(havings, "HAVING", plan.having)) return r;
    for (const auto& g : groups) {
        Translation t = translateExpression(g.expression, false, kinds);
        if (!t.ok()) return refuse(t.error + " (in GROUP BY)");
        plan.groupBy += (plan.groupBy.empty() ? "" : ", ") + t.sql;
        plan.implicitKeys.push_back(t.sql + " COLLATE " + kAccessCollation);
    }
    for (const auto& o : orders) {
        Translation t = translateExpression(o.expression, false, kinds);
        if (!t.ok()) return refuse(t.error + " (in ORDER BY)");
        const bool descending = o.name1 == "D" || o.name1 == "d";
        if (plan.orderKeys.empty()) plainColumn(t.sql, plan.sortTable, plan.sortColumn);
        plan.orderKeys.push_back(t.sql + " COLLATE " + kAccessCollation +
                                 (descending ? " DESC" : " ASC"));
        plan.orderExpressions.emplace_back(t.sql, descending);
    }
    plan.sortByAllColumns = plan.distinct;
    if ((options & kDistinctRow) && !(options & kDistinct) && inputs.size() > 1)
        if (auto why = distinctRowByRecords(inputs, translated, (options & kAllFields) != 0, plan);
            !why.empty())
            return refuse(why);
    return r;
}

namespace {

// SELECT [DISTINCT] columns (and `more`) FROM ... HAVING ...: the query
// before its order.
std::string selectText(const SelectPlan& plan, const std::string& more = {}) {
    std::string sql = plan.distinct ? "SELECT DISTINCT " : "SELECT ";
    for (std::size_t k = 0; k < plan.columns.size(); ++k)
        sql += (k ? ", " : "") + plan.columns[k];
    sql += more + " FROM " + plan.from;
    if (!plan.where.empty()) sql += " WHERE " + plan.where;
    if (!plan.groupBy.empty()) sql += " GROUP BY " + plan.groupBy;
    if (!plan.having.empty()) sql += " HAVING " + plan.having;
    return sql;
}

// How many rows TOP n gives when the query has its own order: Access does
// not choose between rows that tie with the n-th on the sort keys, it gives
// them all. That count is the number of rows whose rank on those keys is at
// most n (the keys ride along as extra columns, values of the output
// columns, so DISTINCT keeps the same rows).
std::string rowsOfTopWithTies(const SelectPlan& plan) {
    std::string keys, window;
    for (std::size_t k = 0; k < plan.orderExpressions.size(); ++k) {
        const std::string name = quoteName("zarn key " + std::to_string(k + 1));
        keys += ", " + plan.orderExpressions[k].first + " AS " + name;
        window += (k ? ", " : "") + name + " COLLATE " + kAccessCollation +
                  (plan.orderExpressions[k].second ? " DESC" : " ASC");
    }
    return "SELECT count(*) FROM (SELECT rank() OVER (ORDER BY " + window +
           ") AS \"zarn rank\" FROM (" + selectText(plan, keys) +
           ")) WHERE \"zarn rank\" <= " + std::to_string(*plan.top);
}

} // namespace

std::string sqlText(const SelectPlan& plan, int columnCount) {
    std::string sql = selectText(plan);
    std::vector<std::string> keys = plan.orderKeys;
    keys.insert(keys.end(), plan.implicitKeys.begin(), plan.implicitKeys.end());
    if (plan.sortByAllColumns)
        for (int c = 1; c <= columnCount; ++c)
            keys.push_back(std::to_string(c) + " COLLATE " + kAccessCollation);
    for (std::size_t k = 0; k < keys.size(); ++k)
        sql += (k ? ", " : " ORDER BY ") + keys[k];
    if (plan.top)
        sql += " LIMIT " + (plan.orderExpressions.empty() ? std::to_string(*plan.top)
                                                          : "(" + rowsOfTopWithTies(plan) + ")");
    return sql;
}

} // namespace zarn::data
