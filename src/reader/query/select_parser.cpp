/*
 * Parses the text of an Access SELECT into the rows MSysQueries keeps for a saved query (inputs,
 * columns, joins, conditions, keys and an options row), so reconstructSelect can read a subquery
 * or a union's part as it reads a saved query. selectRows tokenizes the text, runs StatementParser
 * over it, and gives either the rows or an error. translateSelect parses a subquery the same way
 * and hands one with UNION to translateUnionSubquery. It then checks the field count its use
 * needs, reconstructs the plan and writes SQLite text, wrapping it for a single value or
 * unbounding its limit for a sorted table in FROM. derivedTable puts that text in FROM under its
 * alias.
 */
#include "reader/query/select_parser.h"

#include "boundary/query_codes.h"
#include "core/ascii_case.h"
#include "reader/query/statement_tokens.h"
#include "reader/query/union_query.h"

#include <algorithm>
#include <initializer_list>

namespace zarn::reader {
namespace {

using namespace access;
using namespace querycodes;

// Walks one token vector with one cursor, p_. Each method consumes its part of the statement, then
// either leaves p_ just past it or records the first error through fail. Each row it makes gets
// the next Order number, in the order the text gives it.
class StatementParser {
public:
    explicit StatementParser(const std::vector<Token>& tokens) : t_(tokens) {}

    // SELECT ... up to the end, a ')' at its own depth, or UNION.
    bool select(std::vector<QueryRow>& rows) {
        // Parsing keeps a fixed order: predicates, select list, FROM, then the optional clauses.
        // It stops at the end, at a ')' of its own depth or at UNION, and the caller reads
        // position() to tell which.
        if (!isWord("Select")) return fail("a statement other than SELECT is not supported");
        ++p_;
        int options = 0;
        std::string top;
        if (!predicates(options, top) || !selectList(rows, options) || !from(rows) ||
            !clauses(rows))
            return false;
        // WITH is also a clause word, so expressions stop before it; it is refused here and not
        // reported as an unexpected token.
        if (isWord("With")) return fail("WITH OWNERACCESS OPTION is not supported");
        if (peek().kind != Tok::End && !isOp(")") && !isWord("Union"))
            return fail("unexpected '" + peek().text + "' in a SELECT");
        // The options row is written only when some bit is set; optionsOf gives 0 when there is
        // none. TOP's count, still as text, rides in its Name1.
        if (options) {
            QueryRow o = row(Attribute::Options, {});
            o.flag = options;
            o.name1 = top;
            rows.push_back(std::move(o));
        }
        return true;
    }

    const std::string& error() const { return error_; }
    std::size_t position() const { return p_; }

private:
    const std::vector<Token>& t_;
    std::size_t p_ = 0;
    // The first row made gets Order 1, because row() increments before it assigns.
    std::uint32_t order_ = 0;
    std::string error_;
    int depth_ = 0; // of parentheses around joins
    // This bounds the recursion from source into joined through parenthesized joins, 64 levels
    // deep, so deeply nested parentheses fail with a message.
    static constexpr int kMostJoinNesting = 64;

    // Reads past the end land on the last token. The code treats that as the End token, which the
    // loops test for.
    const Token& peek(std::size_t ahead = 0) const {
        return t_[std::min(p_ + ahead, t_.size() - 1)];
    }
    bool isWord(const char* w, std::size_t ahead = 0) const { return isWordToken(peek(ahead), w); }
    bool isOp(const char* op, std::size_t ahead = 0) const { return isOpToken(peek(ahead), op); }
    // Only the first message is kept; later failures on the way out do not replace it. The false
    // return lets callers write return fail(...).
    bool fail(std::string message) {
        if (error_.empty()) error_ = std::move(message);
        return false;
    }
    QueryRow row(Attribute attribute, std::string expression) {
        QueryRow r;
        r.attribute = code(attribute);
        r.expression = std::move(expression);
        r.order = ++order_;
        return r;
    }

    // ALL, DISTINCT, DISTINCTROW and TOP n [PERCENT] after SELECT, as the
    // options row's bits and TOP's count.
    bool predicates(int& options, std::string& top) {
        for (;;) {
            if (isWord("All")) {
                ++p_;
            } else if (isWord("Distinct")) {
                options |= kDistinct;
                ++p_;
            } else if (isWord("DistinctRow")) {
                options |= kDistinctRow;
                ++p_;
            } else if (isWord("Top")) {
                ++p_;
                // TOP needs a number token right after it; its text is kept as written and checked
                // later by selectOptions.
                if (peek().kind != Tok::Number) return fail("TOP without its number");
                options |= kTop;
                top = peek().text;
                ++p_;
                if (isWord("Percent")) {
                    options |= kPercent;
                    ++p_;
                }
            } else {
                return true;
            }
        }
    }

    // * (all fields, an option bit) or the fields, each with its AS name.
    bool selectList(std::vector<QueryRow>& rows, int& options) {
        // A bare * counts as all fields only right before FROM; any other star goes through as a
        // column row.
        if (isOp("*") && isWord("From", 1)) {
            options |= kAllFields;
            ++p_;
            return true;
        }
        for (;;) {
            const std::size_t start = p_;
            // A field ends at a comma, at AS, at a clause or join word, or at a ')' that closes
            // what holds it.
            const std::size_t end = expressionEnd(true, {"As"});
            if (end == start) return fail("an empty field in a SELECT");
            QueryRow column = row(Attribute::Column, textOf(t_, start, end));
            p_ = end;
            if (isWord("As")) {
                ++p_;
                // The alias may be a name or a string token; its text is stored either way.
                if (peek().kind != Tok::Name && peek().kind != Tok::String)
                    return fail("AS without a name");
                column.name1 = peek().text;
                ++p_;
            }
            rows.push_back(std::move(column));
            if (!isOp(",")) return true;
            ++p_;
        }
    }

    // FROM and its inputs, each a source or joins of them.
    bool from(std::vector<QueryRow>& rows) {
        if (isWord("Into")) return fail("SELECT ... INTO (a make-table query) is not supported");
        if (!isWord("From")) return fail("a SELECT without FROM is not supported");
        ++p_;
        // Inputs separated by commas each become their own chain of joins. The name of each
        // chain's first source is not needed here.
        for (;;) {
            std::string first;
            if (!joined(rows, first)) return false;
            if (!isOp(",")) return true;
            ++p_;
        }
    }

    // WHERE, GROUP BY, HAVING and ORDER BY, each when there.
    bool clauses(std::vector<QueryRow>& rows) {
        // The clauses are read only in this order. A WHERE after GROUP BY is left unread, so
        // select reports it as unexpected.
        if (isWord("Where")) {
            ++p_;
            if (!clause(rows, Attribute::Where, false)) return false;
        }
        if (isWord("Group") && isWord("By", 1)) {
            p_ += 2;
            if (!clause(rows, Attribute::GroupBy, true)) return false;
        }
        if (isWord("Having")) {
            ++p_;
            if (!clause(rows, Attribute::Having, false)) return false;
        }
        if (isWord("Order") && isWord("By", 1)) {
            p_ += 2;
            // ORDER BY is last; nothing after it but the end, ')' or UNION is accepted.
            return orderBy(rows);
        }
        return true;
    }

    // ORDER BY's keys, "D" in Name1 for a descending one.
    bool orderBy(std::vector<QueryRow>& rows) {
        for (;;) {
            const std::size_t start = p_;
            // ASC and DESC end a key. "D" in Name1 is what filterAndOrderClauses reads as
            // descending; an ASC key stores nothing.
            const std::size_t end = expressionEnd(true, {"Asc", "Desc"});
            if (end == start) return fail("an empty key in ORDER BY");
            QueryRow key = row(Attribute::OrderBy, textOf(t_, start, end));
            p_ = end;
            if (isWord("Desc")) key.name1 = "D";
            if (isWord("Asc") || isWord("Desc")) ++p_;
            rows.push_back(std::move(key));
            if (!isOp(",")) return true;
            ++p_;
        }
    }

    // Whether the token at k begins the next clause or join of the statement.
    bool clauseAt(std::size_t k) const {
        // Both tokens are clamped like peek, so k at or past the end reads the last token.
        const Token& t = t_[std::min(k, t_.size() - 1)];
        const Token& next = t_[std::min(k + 1, t_.size() - 1)];
        static const char* const words[] = {"From", "Where", "Having", "Union",
                                            "Into", "With",  "Join",   "On"};
        for (const char* w : words)
            if (isWordToken(t, w)) return true;
        if ((isWordToken(t, "Group") || isWordToken(t, "Order")) && isWordToken(next, "By"))
            return true;
        // A join word counts only before JOIN or OUTER. That way a function such as Left(x, 3)
        // stays part of an expression.
        for (const char* w : {"Inner", "Left", "Right", "Full", "Cross"})
            if (isWordToken(t, w) && (isWordToken(next, "Join") || isWordToken(next, "Outer")))
                return true;
        return false;
    }

    // Where the expression from here ends: at the end, at a ')' that closes
    // what holds it, at the next clause, at one of `words`, and at a ',' when
    // commas end it (an expression holds one only inside parentheses).
    std::size_t expressionEnd(bool commaEnds, std::initializer_list<const char*> words) const {
        // Tracks parentheses so that commas and words inside them, as in IN (1, 2), do not end the
        // expression. A ')' at depth 0 closes the holder, such as a subquery's or a nested join's.
        int depth = 0;
        for (std::size_t k = p_; k < t_.size(); ++k) {
            const Token& t = t_[k];
            if (t.kind == Tok::End) return k;
            if (isOpToken(t, "(")) {
                ++depth;
                continue;
            }
            if (isOpToken(t, ")")) {
                if (depth == 0) return k;
                --depth;
                continue;
            }
            if (depth > 0) continue;
            if (commaEnds && isOpToken(t, ",")) return k;
            if (clauseAt(k)) return k;
            for (const char* w : words)
                if (isWordToken(t, w)) return k;
        }
        // Reached only when no End token is met; the last index is then the end.
        return t_.size() - 1;
    }

    // WHERE, HAVING (one expression) or GROUP BY (a list).
    bool clause(std::vector<QueryRow>& rows, Attribute attribute, bool list) {
        // GROUP BY is a list of comma-separated keys, one row each. WHERE and HAVING are one row
        // each, since a comma there does not end the expression.
        for (;;) {
            const std::size_t start = p_;
            const std::size_t end = expressionEnd(list, {});
            if (end == start) return fail("an empty expression in a SELECT");
            rows.push_back(row(attribute, textOf(t_, start, end)));
            p_ = end;
            if (!list || !isOp(",")) return true;
            ++p_;
        }
    }

    // A table, a saved query or a subquery with its name, or joins of them;
    // `first` is the name the first of them goes by.
    bool joined(std::vector<QueryRow>& rows, std::string& first) {
        // Every join row gets the first source's name as Name1, not the join just before. For
        // example, A INNER JOIN B ON p INNER JOIN C ON q gives rows (A, B) and (A, C).
        if (!source(rows, first)) return false;
        for (;;) {
            JoinKind kind = JoinKind::Inner;
            if (isWord("Inner") && isWord("Join", 1)) {
                kind = JoinKind::Inner;
                p_ += 2;
            } else if ((isWord("Left") || isWord("Right")) &&
                       (isWord("Join", 1) || (isWord("Outer", 1) && isWord("Join", 2)))) {
                kind = isWord("Left") ? JoinKind::Left : JoinKind::Right;
                // LEFT OUTER JOIN takes three tokens, LEFT JOIN two.
                p_ += isWord("Outer", 1) ? 3 : 2;
            } else if (isWord("Full") || isWord("Cross") || isWord("Join")) {
                // FULL, CROSS and a bare JOIN are refused by the word that begins them.
                return fail("a " + peek().text + " join is not supported");
            } else {
                return true;
            }
            std::string right;
            if (!source(rows, right)) return false;
            if (!isWord("On")) return fail("a join without ON");
            ++p_;
            const std::size_t start = p_;
            // The condition ends at a comma, at the next join or clause, or at the ')' of a
            // parenthesized join around it.
            const std::size_t end = expressionEnd(true, {});
            if (end == start) return fail("a join without its condition");
            QueryRow join = row(Attribute::Join, textOf(t_, start, end));
            join.name1 = first;
            join.name2 = right;
            // The kind is stored as its integer value, which fromClause reads back through
            // joinKindOf.
            join.flag = static_cast<int>(kind);
            rows.push_back(std::move(join));
            p_ = end;
        }
    }

    // Makes one Input row. A table sets Name1, a subquery sets the expression, and either may take
    // an alias in Name2. `name` gets the alias, or else the table's name.
    bool source(std::vector<QueryRow>& rows, std::string& name) {
        QueryRow input = row(Attribute::Input, {});
        if (isOp("(") && isWord("Select", 1)) {
            ++p_;
            const std::size_t start = p_;
            // Its own clauses are inside: its ')' is found by depth alone.
            std::size_t k = start;
            int depth = 0;
            for (; t_[k].kind != Tok::End; ++k) {
                if (isOpToken(t_[k], "(")) ++depth;
                // The closing ')' is met while depth is still 0; inner pairs raise and lower depth
                // first.
                if (isOpToken(t_[k], ")") && depth-- == 0) break;
            }
            if (t_[k].kind == Tok::End) return fail("an unclosed subquery in FROM");
            // The expression is the tokens between the parentheses, so a nested SELECT is parsed
            // again later by derivedTable.
            input.expression = textOf(t_, start, k);
            p_ = k + 1;
        } else if (isOp("(")) {
            ++p_;
            // A '(' not followed by SELECT opens a parenthesized join. The group goes by the name
            // of its first source.
            if (++depth_ > kMostJoinNesting) return fail("joins in FROM nested too deeply");
            if (!joined(rows, name)) return false;
            --depth_;
            if (!isOp(")")) return fail("a missing ')' in FROM");
            ++p_;
            return true;
        } else if (peek().kind == Tok::Name && peek().bracketed && isOp(".", 1) &&
                   asciiLowered(peek().text).starts_with("select ")) {
            // The older form of a subquery in FROM: [SELECT ...]. AS name
            input.expression = peek().text;
            // Consumes the bracketed text and the dot that follows it; the alias comes next.
            p_ += 2;
        } else if (peek().kind == Tok::Name && !clauseAt(p_)) {
            input.name1 = peek().text;
            ++p_;
            // A dot after the name would make it a qualified name, which is refused.
            if (isOp(".")) return fail("the table name " + input.name1 + "... has too many parts");
            if (isWord("In")) return fail("a table in another database (IN) is not supported");
        } else {
            return fail("unexpected '" + peek().text + "' in FROM");
        }
        // After AS the alias must be a name. Without AS, any following name that is no clause or
        // join word is the alias, so Orders O takes O.
        if (isWord("As")) {
            ++p_;
            if (peek().kind != Tok::Name) return fail("AS without a name in FROM");
            input.name2 = peek().text;
            ++p_;
        } else if (peek().kind == Tok::Name && !clauseAt(p_) && !isWord("Inner") &&
                   !isWord("Left") && !isWord("Right") && !isWord("Full") && !isWord("Cross")) {
            input.name2 = peek().text;
            ++p_;
        }
        // A table always has Name1, so only an unnamed subquery fails here.
        if (input.name1.empty() && input.name2.empty())
            return fail("a subquery in FROM without a name is not supported");
        name = input.name2.empty() ? input.name1 : input.name2;
        rows.push_back(std::move(input));
        return true;
    }
};

} // namespace

StatementRows selectRows(std::string_view text) {
    StatementRows out;
    std::vector<Token> tokens;
    // A tokenizer error becomes the result's error, with no rows.
    if (auto error = statementTokens(text, tokens)) {
        out.error = *error;
        return out;
    }
    unwrapParentheses(tokens);
    StatementParser parser(tokens);
    if (!parser.select(out.rows)) {
        out.error = parser.error();
    } else if (tokens[parser.position()].kind != Tok::End) {
        out.error = "unexpected '" + tokens[parser.position()].text + "' after a SELECT";
    }
    // On error the rows are cleared, so a caller gets either rows or an error, never both.
    if (!out.error.empty()) out.rows.clear();
    return out;
}

Translation translateSelect(std::string_view text, SelectUse use,
                            const TranslationContext& context) {
    std::vector<Token> tokens;
    if (auto error = statementTokens(text, tokens)) return {{}, *error};
    return translateSelect(std::move(tokens), use, context);
}

Translation translateSelect(std::vector<Token> tokens, SelectUse use,
                            const TranslationContext& around) {
    // The statement is read one level inside `around`, and tooDeep stops the recursion through
    // subqueries nested in subqueries.
    const TranslationContext context = around.inner();
    if (context.tooDeep()) return {{}, "subqueries nested too deeply"};
    unwrapParentheses(tokens);
    std::vector<QueryRow> rows;
    StatementParser parser(tokens);
    if (!parser.select(rows)) return {{}, parser.error()};
    // The parser stops at UNION at its own depth, and then the whole token list goes to
    // translateUnionSubquery.
    if (isWordToken(tokens[parser.position()], "Union")) {
        // A union's value, or its column for ANY and ALL, would need its
        // one column under a name of ours.
        if (use == SelectUse::Value || use == SelectUse::Column)
            return {{}, "a union query as a subquery's value is not supported"};
        return translateUnionSubquery(tokens, use == SelectUse::Table, context);
    }
    if (tokens[parser.position()].kind != Tok::End)
        return {{}, "unexpected '" + tokens[parser.position()].text + "' after a subquery"};

    std::size_t fields = 0;
    bool allFields = false;
    for (auto& r : rows) {
        // Counts the column rows. For a value or a quantified column, a field that is not a star
        // is renamed kQuantifiedField, so the SQL around it can name it.
        if (r.attribute == querycodes::code(querycodes::Attribute::Column)) {
            ++fields;
            const bool star = isAllFieldsColumn(r);
            allFields = allFields || star;
            // The one field of a value, under a name of ours.
            if ((use == SelectUse::Value || use == SelectUse::Column) && !star)
                r.name1 = kQuantifiedField;
        }
    }
    // The all-fields option counts as a star even without a star column row.
    if (optionsOf(rows) & querycodes::kAllFields) allFields = true;
    // A value or a quantified column needs exactly one field, and not a star. SELECT a, b and
    // SELECT * are refused alike.
    if (use == SelectUse::Value && (fields != 1 || allFields))
        return {{}, "a subquery used as a value must give one field"};
    if (use == SelectUse::Column && (fields != 1 || allFields))
        return {{}, "a subquery after ANY, SOME or ALL must give one field"};

    // Object flags 0 and no source fields; the context carries the sources and the statements
    // around this one.
    Reconstruction r = reconstructSelect(std::move(rows), 0, nullptr, context);
    if (!r.ok()) return {{}, r.error};
    const SelectPlan& plan = r.plan;
    // A plan with record sources came from DISTINCTROW over joins.
    if (!plan.recordSources.empty()) return {{}, "DISTINCTROW in a subquery is not supported"};
    // Only the order DISTINCT gives TOP needs the count of fields; the rows
    // of a subquery have no order of their own.
    if (plan.sortByAllColumns && plan.top && allFields)
        return {{}, "TOP with DISTINCT over all fields in a subquery is not supported"};
    // With all fields the count of columns is unknown, so 0 is passed.
    std::string sql = sqlText(plan, allFields ? 0 : static_cast<int>(fields));
    // SQLite may leave out a sort of a subquery in FROM without a LIMIT.
    const bool sorted = !plan.orderKeys.empty() || !plan.implicitKeys.empty() ||
                        (plan.sortByAllColumns && !allFields);
    // LIMIT -1 sets no bound but keeps a sorted subquery's ORDER BY. A TOP already gives its own
    // LIMIT.
    if (use == SelectUse::Table && sorted && !plan.top) sql += " LIMIT -1";
    // The subquery becomes an inner select of at most two rows, whose one field is passed to
    // kSingleValueFunction.
    if (use == SelectUse::Value)
        sql = std::string("SELECT ") + kSingleValueFunction + "(" + quoteName(kQuantifiedField) +
              ") FROM (SELECT * FROM (" + sql + ") LIMIT 2)";
    // Text longer than kLongestStatementSql is refused whatever the use.
    if (sql.size() > kLongestStatementSql) return {{}, "a subquery too long"};
    Translation out{sql, {}};
    // The sources go with the SQL, so readsFrom in the enclosing plan can note what the subquery
    // reads.
    out.sources = plan.sources;
    return out;
}

// Gives the flag of the first Options row whose flag is set and nonzero, else 0.
int optionsOf(const std::vector<QueryRow>& rows) {
    for (const QueryRow& r : rows)
        if (r.attribute == querycodes::code(querycodes::Attribute::Options) && r.flag)
            return *r.flag;
    return 0;
}

// A star column is either * alone or a qualified star written with ". *" at its end.
bool isAllFieldsColumn(const QueryRow& row) {
    return row.attribute == querycodes::code(querycodes::Attribute::Column) &&
           (row.expression == "*" || row.expression.ends_with(". *"));
}

// An alias is required, since the derived table's columns are reached through it. The subquery's
// SQL goes in parentheses with AS and the quoted alias.
Translation derivedTable(const QueryRow& input, const TranslationContext& context) {
    if (input.name2.empty()) return {{}, "a subquery in FROM without a name is not supported"};
    Translation t = translateSelect(input.expression, SelectUse::Table, context);
    if (!t.ok()) return {{}, t.error + " (in a subquery in FROM)"};
    t.sql = "(" + t.sql + ") AS " + quoteName(input.name2);
    return t;
}

} // namespace zarn::reader
