/*
 * Turns an Access union query into a SelectPlan of UnionSteps for SQLite. reconstructUnion reads a
 * saved query's rows (an options row, two SELECT texts, order rows), translates each text with
 * translateUnion, joins them with unionOf and maps the ORDER BY keys onto the first SELECT's
 * column names. translateUnion splits a text at its top-level UNION and UNION ALL and a closing
 * ORDER BY, translating each part with unionPart: a TABLE name, a parenthesized union of its own,
 * or a SELECT through translateSelect. Each translateUnion call goes one context level deeper, so
 * nesting through reconstructUnion, unionPart and translateUnionSubquery is refused past
 * TranslationContext::kMostNesting.
 */
#include "reader/query/union_query.h"

#include "reader/query/expression.h"
#include "reader/query/select_parser.h"
#include "reader/query/statement_tokens.h"

#include "boundary/query_codes.h"
#include "core/ascii_case.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>

namespace zarn::reader {
namespace {

using namespace access;

// Appends each name of from that to lacks, so a table both sides read is listed once, in the order
// first met.
void addSources(std::vector<std::string>& to, const std::vector<std::string>& from) {
    for (const auto& s : from)
        if (std::find(to.begin(), to.end(), s) == to.end()) to.push_back(s);
}

// "T.F", "[T].[F]": the table and the field; nothing for any other text.
std::optional<std::pair<std::string, std::string>> qualifiedName(std::string_view text) {
    // tokenize ends with an End token, so "T.F" is exactly four tokens: Name, ".", Name, End; "T.F
    // + 1", a bare "F" or text that fails to tokenize gives nothing.
    std::vector<Token> t;
    if (tokenize(text, t) || t.size() != 4 || t[0].kind != Tok::Name || !isOpToken(t[1], ".") ||
        t[2].kind != Tok::Name)
        return std::nullopt;
    return std::make_pair(t[0].text, t[2].text);
}

// The first SELECT of a union's first side; nothing when it starts otherwise.
std::optional<std::string> firstSelect(std::string_view side) {
    // A side that cannot be tokenized gives nothing.
    std::vector<Token> tokens;
    if (statementTokens(side, tokens)) return std::nullopt;
    unwrapParentheses(tokens);
    // "(SELECT a FROM t) UNION ..." keeps its parentheses, since the first closes early, and so
    // also gives nothing.
    if (!isWordToken(tokens[0], "Select")) return std::nullopt;
    // Stops at the first UNION outside parentheses, or at End when there is none.
    int depth = 0;
    std::size_t k = 0;
    for (; tokens[k].kind != Tok::End; ++k) {
        if (isOpToken(tokens[k], "(")) ++depth;
        if (isOpToken(tokens[k], ")")) --depth;
        if (depth == 0 && isWordToken(tokens[k], "Union")) break;
    }
    return textOf(tokens, 0, k);
}

// An ORDER BY key "Table.field" names the column of the first SELECT that
// shows that field under its own name ("SELECT Weapons.Name ... ORDER BY
// Weapons.Name"): the key becomes that column's name. Any other key stays.
// Empty when the key names a field no column shows so.
std::string unionKey(const std::string& key, std::string_view firstSide) {
    // A key not of the form T.F, such as "Name" or "2", is returned unchanged.
    const auto named = qualifiedName(key);
    if (!named) return key;
    const auto first = firstSelect(firstSide);
    // An empty result makes reconstructUnion refuse the key.
    if (!first) return {};
    const StatementRows parts = selectRows(*first);
    // matches counts columns written as exactly that T.F without an alias; sameName counts columns
    // shown under the field's name from any table. In "SELECT A.Name, B.Name ... ORDER BY A.Name"
    // matches is 1 but sameName is 2, so the key is refused.
    int matches = 0, sameName = 0;
    for (const QueryRow& row : parts.rows) {
        if (row.attribute != querycodes::code(querycodes::Attribute::Column)) continue;
        const auto column = qualifiedName(row.expression);
        // The shown name is the alias when there is one, else the field part of T.F, else the
        // expression text as written.
        const std::string shown = !row.name1.empty() ? row.name1
                                  : column           ? column->second
                                                     : row.expression;
        if (equalsIgnoringAsciiCase(shown, named->second)) ++sameName;
        if (column && row.name1.empty() && equalsIgnoringAsciiCase(column->first, named->first) &&
            equalsIgnoringAsciiCase(column->second, named->second))
            ++matches;
    }
    if (matches != 1 || sameName != 1) return {};
    // "Weapons.Name" becomes "[Name]", which names the union's column.
    return "[" + named->second + "]";
}

} // namespace

Reconstruction reconstructUnion(const std::vector<QueryRow>& rows,
                                const TranslationContext& context) {
    Reconstruction r;
    // Sets the prefixed error and returns the Reconstruction, so each refusal is a single return.
    auto refuse = [&r](std::string message) {
        r.error = "a union query: " + std::move(message);
        return r;
    };
    int options = 0;
    std::vector<const QueryRow*> sides, orders;
    // Rows of attributes 0, 1 and 255 are passed over; any attribute not handled below refuses the
    // whole query.
    for (const auto& row : rows) {
        switch (row.attribute) {
        case 0:
        case 1:
        case 255:
            break;
        case 3:
            // A missing flag counts as 0, which means UNION ALL; with several such rows the last
            // one counts.
            options = row.flag.value_or(0);
            break;
        case 5:
            // Only an input with SELECT text and an empty Name1 is accepted as a side.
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
    UnionSql left = translateUnion(sides[0]->expression, context);
    if (!left.ok()) return refuse(left.error);
    // The left side's ORDER BY would come before the last UNION, so only the right side's is
    // taken, as the whole union's order.
    if (!left.order.empty()) return refuse("ORDER BY before its last UNION is not supported");
    UnionSql right = translateUnion(sides[1]->expression, context);
    if (!right.ok()) return refuse(right.error);
    // The options row's DISTINCT bit stands for UNION; without it, UNION ALL.
    const bool distinct = (options & querycodes::kDistinct) != 0;
    // The right side's ORDER BY keys become the union's; clear leaves that vector certainly empty
    // after the move, so unionOf never sees them.
    std::vector<std::pair<std::string, bool>> order = std::move(right.order);
    right.order.clear();
    UnionSql all = unionOf(std::move(left), std::move(right), distinct);
    if (!all.ok()) return refuse(all.error);

    SelectPlan& plan = r.plan;
    for (const QueryRow* o : orders)
        order.emplace_back(o->expression, o->name1 == "D" || o->name1 == "d");
    for (const auto& [text, descending] : order) {
        // The keys name the union's columns: those of its first SELECT.
        const std::string key = unionKey(text, sides[0]->expression);
        if (key.empty())
            return refuse("the ORDER BY key " + text +
                          ", which is no column of its first SELECT, is not supported");
        Translation t = translateExpression(key, false, nullptr, context);
        if (!t.ok()) return refuse(t.error + " (in ORDER BY)");
        // A key pulling in any source, such as a subquery, is refused.
        if (!t.sources.empty()) return refuse("a subquery in ORDER BY is not supported");
        // Each key holds the translated SQL with Access's collation and its direction, e.g.
        // "[Name]" descending gets " COLLATE " plus kAccessCollation plus " DESC";
        // orderExpressions keeps the bare SQL beside the flag.
        plan.orderKeys.push_back(t.sql + " COLLATE " + kAccessCollation +
                                 (descending ? " DESC" : " ASC"));
        plan.orderExpressions.emplace_back(t.sql, descending);
    }
    plan.unionSteps = std::move(all.steps);
    // Any ORDER BY key marks the union as comparing rows, even when neither side compares.
    plan.unionCompares = all.compares || !plan.orderKeys.empty();
    plan.sources = std::move(all.sources);
    // Taken from the outermost join, which is the last operator of the union's text.
    plan.sortByAllColumns = all.distinct;
    return r;
}

// "SELECT 1" becomes "SELECT * FROM (SELECT 1)".
std::string selectAllFrom(const std::string& sql) {
    return "SELECT * FROM (" + sql + ")";
}

UnionSql unionOf(UnionSql left, UnionSql right, bool distinct) {
    UnionSql out;
    // When both sides failed, the left side's error is the one passed on.
    if (!left.ok() || !right.ok()) {
        out.error = left.ok() ? right.error : left.error;
        return out;
    }
    // Each side stands as "SELECT * FROM (...)": SQLite takes no ORDER BY or
    // LIMIT inside a member of a compound otherwise.
    auto text = [&out](std::string sql) {
        out.steps.push_back({UnionStep::Kind::Text, std::move(sql), {}});
    };
    // With distinct the steps read "SELECT * FROM (", "SELECT * FROM (", left, ") UNION SELECT *
    // FROM (", right, ")", ")", Sort; with UNION ALL only "SELECT * FROM (", left, ") UNION ALL
    // SELECT * FROM (", right, ")".
    if (distinct) text("SELECT * FROM (");
    text("SELECT * FROM (");
    out.steps.insert(out.steps.end(), std::make_move_iterator(left.steps.begin()),
                     std::make_move_iterator(left.steps.end()));
    text(std::string(") ") + (distinct ? "UNION" : "UNION ALL") + " SELECT * FROM (");
    out.steps.insert(out.steps.end(), std::make_move_iterator(right.steps.begin()),
                     std::make_move_iterator(right.steps.end()));
    text(")");
    if (distinct) {
        // Deduped, and so sorted by all columns, before anything follows.
        text(")");
        out.steps.push_back({UnionStep::Kind::Sort, {}, {}});
    }
    out.compares = distinct || left.compares || right.compares;
    out.distinct = distinct;
    out.sources = std::move(left.sources);
    addSources(out.sources, right.sources);
    // Only the steps' SQL counts toward the length; when too long, the error is set but the steps
    // stay.
    std::size_t length = 0;
    for (const auto& step : out.steps)
        length += step.sql.size();
    if (length > kLongestStatementSql) out.error = "a union query too long";
    return out;
}

namespace {

UnionSql unionPart(std::vector<Token> tokens, const TranslationContext& context) {
    UnionSql out;
    unwrapParentheses(tokens);
    // "TABLE name" is three tokens with End; its Part step reads the whole table and keeps the
    // Access text beside it.
    if (tokens.size() == 3 && isWordToken(tokens[0], "Table") && tokens[1].kind == Tok::Name) {
        out.steps.push_back({UnionStep::Kind::Part, "SELECT * FROM " + quoteName(tokens[1].text),
                             textOf(tokens, 0, tokens.size() - 1)});
        out.sources.push_back(tokens[1].text);
        return out;
    }
    // A parenthesized union of its own.
    int depth = 0;
    // A top-level UNION left after unwrapping means the part was a parenthesized union; it goes
    // through translateUnion again, one level deeper.
    for (const auto& t : tokens) {
        if (isOpToken(t, "(")) ++depth;
        if (isOpToken(t, ")")) --depth;
        if (depth == 0 && isWordToken(t, "Union"))
            return translateUnion(textOf(tokens, 0, tokens.size() - 1), context);
    }
    std::string access = textOf(tokens, 0, tokens.size() - 1);
    // "(SELECT TOP n ... ORDER BY ...)": its order chooses its rows. Without
    // TOP, where its rows would stand among the others' is not certain.
    const StatementRows rows = selectRows(access);
    const bool ordered = std::any_of(rows.rows.begin(), rows.rows.end(), [](const QueryRow& r) {
        return r.attribute == querycodes::code(querycodes::Attribute::OrderBy);
    });
    const bool top = (optionsOf(rows.rows) & querycodes::kTop) != 0;
    if (ordered && !top) {
        out.error = "an ORDER BY inside a part of a union query, without TOP, is not supported";
        return out;
    }
    // The tokens still end with their End token, as translateSelect needs.
    Translation part = translateSelect(std::move(tokens), SelectUse::Rows, context);
    if (!part.ok()) {
        out.error = part.error;
        return out;
    }
    out.steps.push_back({UnionStep::Kind::Part, std::move(part.sql), std::move(access)});
    out.sources = std::move(part.sources);
    return out;
}

} // namespace

UnionSql translateUnion(std::string_view text, const TranslationContext& around) {
    // Every call goes one level deeper, so the outermost union already has depth 1.
    const TranslationContext context = around.inner();
    UnionSql out;
    if (context.tooDeep()) {
        out.error = "union queries nested too deeply";
        return out;
    }
    std::vector<Token> tokens;
    if (auto error = statementTokens(text, tokens)) {
        out.error = *error;
        return out;
    }
    const std::size_t written = tokens.size();
    unwrapParentheses(tokens);
    // Parentheses were taken off exactly when the token count shrank.
    const bool parenthesized = tokens.size() != written;
    // The parts at the top depth, and the operators between them.
    std::vector<std::pair<std::size_t, std::size_t>> parts;
    std::vector<bool> distinct;
    // orderAt starts at the End token's index, so without an ORDER BY the last part runs to the
    // end.
    std::size_t start = 0, orderAt = tokens.size() - 1;
    int depth = 0;
    // k + 1 < size keeps tokens[k + 1] valid, at worst the End token.
    for (std::size_t k = 0; k + 1 < tokens.size(); ++k) {
        if (isOpToken(tokens[k], "(")) ++depth;
        if (isOpToken(tokens[k], ")")) --depth;
        if (depth != 0) continue;
        if (isWordToken(tokens[k], "Union")) {
            parts.emplace_back(start, k);
            // distinct[n] is the operator between parts n and n + 1; UNION ALL skips two tokens.
            const bool all = isWordToken(tokens[k + 1], "All");
            distinct.push_back(!all);
            start = k + (all ? 2 : 1);
        } else if (isWordToken(tokens[k], "Order") && isWordToken(tokens[k + 1], "By")) {
            orderAt = k;
            break;
        }
    }
    parts.emplace_back(start, orderAt);
    // "(SELECT ... ORDER BY ...)" alone: one part, whose ORDER BY is its own.
    if (parenthesized && parts.size() == 1) return unionPart(std::move(tokens), context);
    for (std::size_t n = 0; n < parts.size(); ++n) {
        const auto [from, to] = parts[n];
        // A trailing "UNION" or "UNION UNION" leaves a part with no tokens.
        if (from >= to) {
            out.error = "an empty part of a union query";
            return out;
        }
        std::vector<Token> part(tokens.begin() + static_cast<std::ptrdiff_t>(from),
                                tokens.begin() + static_cast<std::ptrdiff_t>(to));
        part.push_back(Token{});
        UnionSql sql = unionPart(std::move(part), context);
        // Parts are joined from the left: "A UNION B UNION ALL C" becomes unionOf(unionOf(A, B,
        // true), C, false).
        out = n == 0 ? std::move(sql) : unionOf(std::move(out), std::move(sql), distinct[n - 1]);
        if (!out.ok()) return out;
    }
    // ORDER BY key [ASC|DESC], ... at the end: the union's own order.
    for (std::size_t k = orderAt + 2; orderAt + 1 < tokens.size() && k < tokens.size();) {
        std::size_t end = k;
        int level = 0;
        // A key runs to a comma, ASC, DESC or End outside its own parentheses, so "f(a, b)" is one
        // key.
        while (tokens[end].kind != Tok::End &&
               (level > 0 || (!isOpToken(tokens[end], ",") && !isWordToken(tokens[end], "Asc") &&
                              !isWordToken(tokens[end], "Desc")))) {
            if (isOpToken(tokens[end], "(")) ++level;
            if (isOpToken(tokens[end], ")")) --level;
            ++end;
        }
        // "ORDER BY , x" or "ORDER BY ASC" leaves an empty key.
        if (end == k) {
            out.error = "an empty key in a union query's ORDER BY";
            return out;
        }
        const bool descending = isWordToken(tokens[end], "Desc");
        out.order.emplace_back(textOf(tokens, k, end), descending);
        // After an optional direction only a comma or End may follow.
        if (isWordToken(tokens[end], "Asc") || descending) ++end;
        if (tokens[end].kind == Tok::End) break;
        if (!isOpToken(tokens[end], ",")) {
            out.error = "unexpected '" + tokens[end].text + "' in a union query's ORDER BY";
            return out;
        }
        k = end + 1;
    }
    return out;
}

Translation translateUnionSubquery(const std::vector<Token>& tokens, bool asTable,
                                   const TranslationContext& context) {
    // Its two sides as Access keeps a saved union query's: at its last UNION.
    std::size_t last = 0;
    int depth = 0;
    // last keeps the latest top-level UNION; it stays 0 when none follows the first token.
    for (std::size_t k = 0; tokens[k].kind != Tok::End; ++k) {
        if (isOpToken(tokens[k], "(")) ++depth;
        if (isOpToken(tokens[k], ")")) --depth;
        if (depth == 0 && isWordToken(tokens[k], "Union")) last = k;
    }
    if (last == 0) return {{}, "a union query inside a subquery without its first SELECT"};
    const bool all = isWordToken(tokens[last + 1], "All");
    using querycodes::Attribute, querycodes::code;
    std::vector<QueryRow> rows(3);
    rows[0].attribute = code(Attribute::Options);
    // The left text may hold earlier UNIONs, which reconstructUnion's translateUnion splits again;
    // the right text's ORDER BY becomes the union's order.
    rows[0].flag = querycodes::kAllFields | (all ? 0 : querycodes::kDistinct);
    rows[1].attribute = code(Attribute::Input);
    rows[1].expression = textOf(tokens, 0, last);
    rows[2].attribute = code(Attribute::Input);
    rows[2].expression = textOf(tokens, last + (all ? 2 : 1), tokens.size() - 1);
    const Reconstruction r = reconstructUnion(rows, context);
    if (!r.ok()) return {{}, r.error + " (inside a subquery)"};
    Translation out;
    out.sources = r.plan.sources;
    SourceFields* sources = context.sources;
    // Without loaded sources the SQL selects from a quoted placeholder name, while the sources
    // found are still reported.
    if (!sources) {
        out.sql = "SELECT * FROM " + quoteName("a union query not yet read with its sources");
        return out;
    }
    std::string error;
    out.sql = sources->unionSql(r.plan, error);
    // Its parts are read on their own for their types: a field of the
    // query around it is no field there.
    if (error.starts_with("no such column"))
        return {{},
                "a union query inside a subquery that reads fields from outside it is not "
                "supported (" +
                    error + ")"};
    if (!error.empty()) return {{}, error + " (inside a subquery)"};
    // SQLite may leave out the sort of a subquery in FROM without a LIMIT.
    if (asTable && (r.plan.sortByAllColumns || !r.plan.orderKeys.empty())) out.sql += " LIMIT -1";
    if (out.sql.size() > kLongestStatementSql) return {{}, "a subquery too long"};
    return out;
}

bool unionSortsItsRows(std::string_view text, const TranslationContext& context) {
    const UnionSql u = translateUnion(text, context);
    const auto parts = std::count_if(u.steps.begin(), u.steps.end(), [](const UnionStep& s) {
        return s.kind == UnionStep::Kind::Part;
    });
    // True only for a successful translation with at least two Part steps that compares rows or
    // has its own ORDER BY.
    return u.ok() && parts > 1 && (u.compares || !u.order.empty());
}

} // namespace zarn::reader
