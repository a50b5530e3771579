#pragma once
// Union queries. Access keeps the SQL text of a union query's two sides in
// two input rows (the first side may hold further UNIONs), the kind of its
// last UNION in the options row and its order in ORDER BY rows; each text
// is translated here into SQLite's compound select.

#include "reader/query/saved_query.h"
#include "reader/query/tokens.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zarn::reader {

// rows: sorted by attribute and order.
// context: that of the saved query (or subquery) it is.
Reconstruction reconstructUnion(const std::vector<QueryRow>& rows,
                                const TranslationContext& context);

// The SQL of a union query's text ("SELECT ... UNION [ALL] SELECT ... [ORDER
// BY ...]", "TABLE name" for all of a table or query), before its column
// count is known: every UNION without ALL dedupes and, as in Access, sorts
// by all columns, a Sort step.
struct UnionSql {
    std::vector<UnionStep> steps;
    bool distinct = false; // the last operator is UNION without ALL
    bool compares = false; // some UNION without ALL among its parts
    std::vector<std::string> sources;
    std::vector<std::pair<std::string, bool>> order; // a closing ORDER BY: Access texts, descending
    std::string error;
    bool ok() const { return error.empty(); }
};
// context: that of the statement it stands inside.
UnionSql translateUnion(std::string_view text, const TranslationContext& context);
// Joins two unions' SQL with UNION (distinct) or UNION ALL.
UnionSql unionOf(UnionSql left, UnionSql right, bool distinct);

// A union inside a subquery (its tokens, ending with an End token), read
// as a saved union query is: its columns' types come from the sources of
// the query being read (the context's). Without them, only what it reads
// is known: its SQL then is a refusal, never run by the reader, which reads
// every query again once its sources are loaded.
Translation translateUnionSubquery(const std::vector<access::Token>& tokens, bool asTable,
                                   const TranslationContext& context);
// Whether a subquery's text is a union that gives its rows an order of its
// own: UNION without ALL sorts them by all its columns, ORDER BY by its keys.
bool unionSortsItsRows(std::string_view text, const TranslationContext& context);

// SELECT * FROM ( ... ): the text SQLite takes as one member of a compound.
std::string selectAllFrom(const std::string& sql);

} // namespace zarn::reader
