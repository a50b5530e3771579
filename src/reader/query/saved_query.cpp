/*
 * Turns the rows of a saved query's definition into a SELECT plan, and a plan into SQLite text.
 * classifyRows sorts the rows and files them by attribute into QueryParts. reconstructSelect hands
 * unions to reconstructUnion. Otherwise it runs selectOptions, fromClause, outputColumns and
 * filterAndOrderClauses in turn, each only while no error is set, with InputFields telling the
 * expressions what kind each named field is. sqlText then puts together a plan's clauses, union
 * steps, sort keys and TOP. Failures are returned as messages, and an empty string means success.
 */
#include "reader/query/saved_query.h"

#include "core/ascii_case.h"
#include "reader/query/distinct_row.h"
#include "reader/query/expression.h"
#include "reader/query/saved_query_parts.h"
#include "reader/query/union_query.h"

#include <algorithm>

namespace zarn::reader {
namespace {

using querycodes::Attribute;
using querycodes::QueryType;

const char* typeName(QueryType type) {
    switch (type) {
    case QueryType::MakeTable:
        return "make-table";
    case QueryType::Append:
        return "append";
    case QueryType::Update:
        return "update";
    case QueryType::Delete:
        return "delete";
    case QueryType::Crosstab:
        return "crosstab";
    case QueryType::DataDefinition:
        return "data-definition";
    case QueryType::PassThrough:
        return "pass-through";
    case QueryType::Union:
        return "union";
    case QueryType::Select:
        break;
    }
    // Select and any code outside the listed cases give null.
    return nullptr;
}

// MSysObjects.Flags keeps the type in its second hex digit.
QueryType typeFromObjectFlags(int flags) {
    // E.g. flags 0x35 masks to 0x30 (48), an update; any other value, 0 included, is read as a
    // select.
    switch (flags & 0xF0) {
    case 16:
        return QueryType::Crosstab;
    case 32:
        return QueryType::Delete;
    case 48:
        return QueryType::Update;
    case 64:
        return QueryType::Append;
    case 80:
        return QueryType::MakeTable;
    case 96:
        return QueryType::DataDefinition;
    case 112:
        return QueryType::PassThrough;
    case 128:
        return QueryType::Union;
    default:
        return QueryType::Select;
    }
}

std::string typeRefused(QueryType type) {
    const char* name = typeName(type);
    const std::string kind = name ? name : "unknown kind of";
    // "an append", "an update", but "a union".
    const bool an = name == nullptr || kind[0] == 'a' || kind == "update";
    // A null name reads "an unknown kind of query ..."; "make-table" takes "a", while "append" and
    // "update" take "an".
    return (an ? "an " : "a ") + kind + " query is not supported (only select queries are read)";
}

// Names every parameter as the query declares it; a name Access keeps with
// its brackets is not bracketed twice.
std::string parametersRefused(const std::vector<std::string>& names) {
    std::string list;
    for (const auto& name : names) {
        const bool bracketed = name.size() >= 2 && name.front() == '[' && name.back() == ']';
        list += (list.empty() ? "" : ", ") + (bracketed ? name : "[" + name + "]");
    }
    // E.g. {"Start", "[End]"} gives "parameters [Start], [End] are not supported".
    return (names.size() == 1 ? "the parameter " + list + " is" : "parameters " + list + " are") +
           " not supported";
}

bool isCount(const std::string& text) {
    // At most nine digits, so std::stoll cannot overflow; "0" passes here and is refused later as
    // no positive count.
    return !text.empty() && text.size() < 10 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

std::string classifyRows(std::vector<QueryRow> rows, int objectFlags, QueryParts& parts) {
    // The stable sort groups rows by attribute and orders each group by its order field, so every
    // part list comes out in the query's own order.
    std::stable_sort(rows.begin(), rows.end(), [](const QueryRow& a, const QueryRow& b) {
        return a.attribute != b.attribute ? a.attribute < b.attribute : a.order < b.order;
    });
    // The object flags give the type first; a Type row overrides them only when it names something
    // other than Select.
    parts.type = typeFromObjectFlags(objectFlags);
    for (auto& row : rows) {
        // SQLite ends a statement's text at a NUL: such a name would cut it short.
        if (row.name1.find('\0') != std::string::npos || row.name2.find('\0') != std::string::npos)
            return "a name with a NUL character is not supported";
        switch (static_cast<Attribute>(row.attribute)) {
        case Attribute::Start:
        case Attribute::End:
            break;
        case Attribute::Type:
            if (row.flag && *row.flag != static_cast<int>(QueryType::Select))
                parts.type = static_cast<QueryType>(*row.flag);
            break;
        case Attribute::Parameter:
            parts.parameters.push_back(row.name1);
            break;
        case Attribute::Options:
            parts.options = row.flag.value_or(0);
            // The TOP count is kept as text and checked only in selectOptions.
            if (parts.options & querycodes::kTop) parts.topCount = row.name1;
            break;
        case Attribute::RemoteDatabase:
            return "a table in another database (IN clause) is not supported";
        case Attribute::Input:
            // Rows are moved into the parts; the vector was taken by value, so the caller's rows
            // stay intact.
            parts.inputs.push_back(std::move(row));
            break;
        case Attribute::Column:
            parts.columns.push_back(std::move(row));
            break;
        case Attribute::Join:
            parts.joins.push_back(std::move(row));
            break;
        case Attribute::Where:
            parts.wheres.push_back(std::move(row));
            break;
        case Attribute::GroupBy:
            parts.groups.push_back(std::move(row));
            break;
        case Attribute::Having:
            parts.havings.push_back(std::move(row));
            break;
        case Attribute::OrderBy:
            parts.orders.push_back(std::move(row));
            break;
        default:
            return "an unknown part (attribute " + std::to_string(row.attribute) +
                   ") of a query is not supported";
        }
    }
    return {};
}

std::string selectOptions(const QueryParts& parts, SelectPlan& plan) {
    // The order of these checks decides which refusal a query with several problems gets.
    if (parts.type != QueryType::Select) return typeRefused(parts.type);
    if (!parts.parameters.empty()) return parametersRefused(parts.parameters);
    if (parts.inputs.empty()) return "a query without a table is not supported";
    if (parts.options & querycodes::kPercent) return "TOP ... PERCENT is not supported";
    plan.distinct = (parts.options & querycodes::kDistinct) != 0;
    if (parts.options & querycodes::kTop) {
        // Text that is not a plain count becomes 0, so "TOP abc" and "TOP 0" are both refused with
        // their own text.
        const long long n = isCount(parts.topCount) ? std::stoll(parts.topCount) : 0;
        if (n <= 0) return "TOP " + parts.topCount + " is not supported";
        plan.top = n;
    }
    return {};
}

void readsFrom(const Translation& t, SelectPlan& plan) {
    // The subqueries flag is only ever set here, never cleared, so it stays true once any
    // translation reads a source.
    plan.subqueries = plan.subqueries || !t.sources.empty();
    for (const auto& s : t.sources)
        if (std::find(plan.sources.begin(), plan.sources.end(), s) == plan.sources.end())
            plan.sources.push_back(s);
}

namespace {

// The fields a query's expressions name, looked up in its inputs: by the
// table or alias before the '.', else in the one input that has the field.
class InputFields : public FieldKinds {
public:
    // Keeps references only, so it must not outlive the inputs and the source fields it was built
    // on.
    InputFields(const std::vector<QueryRow>& inputs, SourceFields& sources)
        : inputs_(inputs), sources_(sources) {}
    FieldKind kindOf(std::string_view qualifier, std::string_view name) const override {
        const std::string field(name);
        std::optional<FieldKind> found;
        for (const auto& in : inputs_) {
            // An input is matched by its alias when it has one, else by its name, while its fields
            // are looked up under its name.
            const std::string& called = in.name2.empty() ? in.name1 : in.name2;
            if (!qualifier.empty() && !equalsIgnoringAsciiCase(qualifier, called)) continue;
            const std::optional<FieldKind> kind = sources_.kindOf(in.name1, field);
            if (!kind) continue;
            // Two matching inputs that both have the field give Other, even when both would give
            // the same kind.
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

Reconstruction reconstructSelect(std::vector<QueryRow> rows, int objectFlags, SourceFields* fields,
                                 const TranslationContext& around) {
    // Source fields passed here replace the ones of the surrounding context.
    const TranslationContext context{around.functions, fields ? fields : around.sources,
                                     around.depth};
    Reconstruction r;
    QueryParts parts;
    SelectPlan& plan = r.plan;
    std::vector<std::string> translated; // the output columns as SQL
    // rows is copied into classifyRows, so the full list is still there for reconstructUnion.
    r.error = classifyRows(rows, objectFlags, parts);
    if (r.error.empty() && parts.type == QueryType::Union) {
        // Parameters are checked for a union here because selectOptions, which refuses them
        // otherwise, is not reached.
        if (!parts.parameters.empty()) return {{}, parametersRefused(parts.parameters)};
        return reconstructUnion(rows, context);
    }
    std::optional<InputFields> inputFields;
    // The optional holds InputFields in place, so parts.kinds points at it only until this
    // function returns.
    if (fields) inputFields.emplace(parts.inputs, *fields);
    parts.kinds = inputFields ? &*inputFields : nullptr;
    parts.context = context;
    if (r.error.empty()) r.error = selectOptions(parts, plan);
    if (r.error.empty()) r.error = fromClause(parts, plan);
    if (r.error.empty()) r.error = outputColumns(parts, plan, translated);
    if (r.error.empty()) r.error = filterAndOrderClauses(parts, plan);
    if (!r.error.empty()) return r;
    plan.sortByAllColumns = plan.distinct;
    const int options = parts.options;
    // Record-wise DISTINCTROW applies only to a query with more than one input and no DISTINCT;
    // with one input it changes nothing.
    const bool byRecords = (options & querycodes::kDistinctRow) &&
                           !(options & querycodes::kDistinct) && parts.inputs.size() > 1;
    if (byRecords && plan.subqueries) {
        r.error = "DISTINCTROW with a subquery is not supported";
        return r;
    }
    if (byRecords)
        r.error =
            distinctRowByRecords(parts.inputs, translated, (options & querycodes::kAllFields) != 0,
                                 fields, plan, r.needsSourceFields);
    return r;
}

namespace {

// SELECT [DISTINCT] columns (and `more`) FROM ... HAVING ...: the query
// before its order.
std::string selectText(const SelectPlan& plan, const std::string& more = {}) {
    std::string sql = plan.distinct ? "SELECT DISTINCT " : "SELECT ";
    for (std::size_t k = 0; k < plan.columns.size(); ++k)
        sql += (k ? ", " : "") + plan.columns[k];
    // `more` lands between the columns and FROM, which is where rowsOfTopWithTies adds its key
    // columns.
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
    // E.g. TOP 3 by Score DESC over 9, 8, 8, 8, 7 ranks them 1, 2, 2, 2, 5; four rows have a rank
    // of 3 or less, so the limit becomes 4.
    return "SELECT count(*) FROM (SELECT rank() OVER (ORDER BY " + window +
           ") AS \"zarn rank\" FROM (" + selectText(plan, keys) +
           ")) WHERE \"zarn rank\" <= " + std::to_string(*plan.top);
}

} // namespace

std::string sqlText(const SelectPlan& plan, int columnCount,
                    const std::vector<std::string>& partLists) {
    std::string sql;
    if (plan.unionSteps.empty()) {
        sql = selectText(plan);
    } else {
        // A sort inside a subquery without a LIMIT is one SQLite may leave out.
        std::string sorted;
        // For two columns this gives " ORDER BY 1 COLLATE ACCESS, 2 COLLATE ACCESS LIMIT -1 ";
        // LIMIT -1 sets no limit. With no columns, Sort steps add nothing.
        for (int c = 1; c <= columnCount; ++c)
            sorted +=
                (c > 1 ? ", " : " ORDER BY ") + std::to_string(c) + " COLLATE " + kAccessCollation;
        if (!sorted.empty()) sorted += " LIMIT -1 ";
        std::size_t part = 0;
        for (const UnionStep& step : plan.unionSteps) {
            switch (step.kind) {
            case UnionStep::Kind::Text:
                sql += step.sql;
                break;
            case UnionStep::Kind::Part: {
                // Parts are matched to partLists by their place among the Part steps; a missing or
                // empty list selects every column with "*".
                const bool listed = part < partLists.size() && !partLists[part].empty();
                sql += "SELECT " + (listed ? partLists[part] : std::string("*")) + " FROM (" +
                       step.sql + ")";
                ++part;
                break;
            }
            case UnionStep::Kind::Sort:
                sql += sorted;
                break;
            }
        }
        sql = selectAllFrom(sql);
    }
    // Sort keys go in this order: the query's own keys, then the implicit ones, then every output
    // column when DISTINCT asked for that.
    std::vector<std::string> keys = plan.orderKeys;
    keys.insert(keys.end(), plan.implicitKeys.begin(), plan.implicitKeys.end());
    if (plan.sortByAllColumns)
        for (int c = 1; c <= columnCount; ++c)
            keys.push_back(std::to_string(c) + " COLLATE " + kAccessCollation);
    for (std::size_t k = 0; k < keys.size(); ++k)
        sql += (k ? ", " : " ORDER BY ") + keys[k];
    // Without sort expressions TOP is a plain LIMIT; with them, the limit is the tie-inclusive
    // count computed by a subquery.
    if (plan.top)
        sql += " LIMIT " + (plan.orderExpressions.empty() ? std::to_string(*plan.top)
                                                          : "(" + rowsOfTopWithTies(plan) + ")");
    return sql;
}

} // namespace zarn::reader
