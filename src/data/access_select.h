#pragma once
// Statements of Access SQL inside a saved query: the SELECT of a subquery
// (in a field, a condition or FROM) and the parts of a union query. A SELECT
// is taken apart into the MSysQueries rows Access keeps for a saved select
// query and rebuilt as one, so that it follows the same rules (names, TOP
// with its ties, DISTINCT's order, the expression translation).

#include "data/access_expr.h"
#include "data/access_tokens.h"
#include "data/saved_query.h"

#include <string>
#include <string_view>
#include <vector>

namespace zarn::data {

// The rows Access would store for one SELECT; error names what is refused.
struct StatementRows {
    std::vector<QueryRow> rows;
    std::string error;
};
StatementRows selectRows(std::string_view text);

// How a subquery's rows are used.
enum class SelectUse {
    Rows,  // IN (SELECT ...), EXISTS (SELECT ...), a table in FROM
    Value, // one field of at most one row: a Null when there is none, an error past one
};

// A SELECT as SQLite's select (without the parentheses around it); sources
// names the tables and saved queries it reads.
Translation translateSelect(std::string_view text, SelectUse use = SelectUse::Rows);
// The same from tokens ending with an End token.
Translation translateSelect(std::vector<access::Token> tokens, SelectUse use);

// A subquery in FROM as Access keeps it, its SELECT text in the input row's
// Expression and its name in Name2: what stands for it in FROM.
Translation derivedTable(const QueryRow& input);

// The SQL of a union query's text ("SELECT ... UNION [ALL] SELECT ... [ORDER
// BY ...]", "TABLE name" for all of a table or query), before its column
// count is known: every UNION without ALL dedupes and, as in Access, sorts
// by all columns; that order goes between the pieces.
struct UnionSql {
    std::vector<std::string> pieces{std::string()};
    bool distinct = false; // the last operator is UNION without ALL
    std::vector<std::string> sources;
    std::vector<std::pair<std::string, bool>> order; // a closing ORDER BY: Access texts, descending
    std::string error;
    bool ok() const { return error.empty(); }
};
UnionSql translateUnion(std::string_view text);
// Joins two unions' SQL with UNION (distinct) or UNION ALL.
UnionSql unionOf(UnionSql left, UnionSql right, bool distinct);

// SELECT * FROM ( ... ): the text SQLite takes as one member of a compound.
std::string selectAllFrom(const std::string& sql);

} // namespace zarn::data
