#pragma once
// The steps of reconstructSelect, each over the rows of one part of the
// query: which rows say what (classify), FROM with its joins, the output
// columns, and WHERE, GROUP BY, HAVING and ORDER BY. Each step fills its
// share of the plan and returns why it cannot, or "".

#include "boundary/query_codes.h"
#include "reader/query/expression.h"
#include "reader/query/saved_query.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zarn::reader {

// A query's rows sorted into its parts, each part in Access's order.
struct QueryParts {
    querycodes::QueryType type = querycodes::QueryType::Select;
    int options = 0;      // querycodes::Option bits
    std::string topCount; // TOP's count as stored
    std::vector<std::string> parameters;
    std::vector<QueryRow> inputs, columns, joins, wheres, groups, havings, orders;
    // Which fields are Yes/No and dates, once the sources are loaded.
    const FieldKinds* kinds = nullptr;
    // The sources being read and the statements around this one.
    TranslationContext context;
};

// Sorts the rows by (Attribute, Order) into their parts. objectFlags:
// MSysObjects.Flags of the query, which tells its type when no row does.
std::string classifyRows(std::vector<QueryRow> rows, int objectFlags, QueryParts& parts);

// What is refused before any expression is read: other kinds of query than
// a select, parameters, no table, TOP ... PERCENT or a TOP that is no count.
// Sets the plan's DISTINCT and TOP.
std::string selectOptions(const QueryParts& parts, SelectPlan& plan);

// FROM: the input tables, joined as the join rows say.
std::string fromClause(const QueryParts& parts, SelectPlan& plan);

// The output columns with the names Access gives them. translated: each
// column row's expression as SQL, for DISTINCTROW.
std::string outputColumns(const QueryParts& parts, SelectPlan& plan,
                          std::vector<std::string>& translated);

// WHERE, HAVING, GROUP BY and ORDER BY.
std::string filterAndOrderClauses(const QueryParts& parts, SelectPlan& plan);

// Notes what a translated expression's subqueries read among the plan's
// sources.
void readsFrom(const Translation& t, SelectPlan& plan);

// A plain column reference as translated SQL, "T"."c" or "c": its table
// (empty for the second form) and column name; nothing for anything else.
std::optional<std::pair<std::string, std::string>> plainColumn(const std::string& sql);

} // namespace zarn::reader
