#pragma once
// The SELECT statements of Access SQL inside a saved query: a subquery (in
// a field, a condition or FROM) and each part of a union query. A SELECT
// is taken apart into the MSysQueries rows Access keeps for a saved select
// query and rebuilt as one, so that it follows the same rules (names, TOP
// with its ties, DISTINCT's order, the expression translation).

#include "reader/query/expression.h"
#include "reader/query/saved_query.h"
#include "reader/query/tokens.h"

#include <string>
#include <string_view>
#include <vector>

namespace zarn::reader {

// The rows Access would store for one SELECT; error names what is refused.
struct StatementRows {
    std::vector<QueryRow> rows;
    std::string error;
};
StatementRows selectRows(std::string_view text);
// The Flag of rows' options row (its Option bits), 0 without one.
int optionsOf(const std::vector<QueryRow>& rows);
// Whether a field row stands for all fields ("*" or "t.*").
bool isAllFieldsColumn(const QueryRow& row);

// How a subquery's rows are used.
enum class SelectUse {
    Rows,   // IN (SELECT ...), EXISTS (SELECT ...), a union's part
    Table,  // a table in FROM: its rows in their order, where it has one
    Value,  // one field of at most one row: a Null when there is none, an error past one
    Column, // one field of any number of rows, named kQuantifiedField: ANY, ALL
};
inline constexpr const char* kQuantifiedField = "zarn value";

// A SELECT as SQLite's select (without the parentheses around it); sources
// names the tables and saved queries it reads. context: that of the
// statement it stands inside.
Translation translateSelect(std::string_view text, SelectUse use,
                            const TranslationContext& context);
// The same from tokens ending with an End token.
Translation translateSelect(std::vector<access::Token> tokens, SelectUse use,
                            const TranslationContext& context);

// A subquery in FROM as Access keeps it, its SELECT text in the input row's
// Expression and its name in Name2: what stands for it in FROM.
Translation derivedTable(const QueryRow& input, const TranslationContext& context);

} // namespace zarn::reader
