// The function calls, aggregates and subqueries of an Access expression.
#include "core/ascii_case.h"
#include "reader/query/expression_parser.h"
#include "reader/query/function_names.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace zarn::reader::access {

// Collects the subquery's tokens from the current position up to the ')' that closes it, counting
// nested parentheses, and translates them as a SELECT of its own under the same context; the
// result is one parenthesised value and never a condition.
std::string Parser::subquery(SelectUse use) {
    std::vector<Token> inner;
    for (int depth = 0;; ++p_) {
        const Token& t = peek();
        if (t.kind == Tok::End) return fail("an unclosed subquery");
        if (t.kind == Tok::Op && t.text == "(") ++depth;
        // The post-decrement breaks only on the ')' met at depth 0; e.g. in "SELECT a FROM t WHERE
        // (x) )", the first ')' takes depth from 1 to 0 and is kept, and the second one ends the
        // loop.
        if (t.kind == Tok::Op && t.text == ")" && depth-- == 0) break;
        inner.push_back(t);
    }
    // Consumes the closing ')' so the caller goes on after the subquery.
    ++p_;
    // A default Token closes the inner list, since translateSelect is handed a list of its own
    // rather than a view into t_.
    inner.push_back(Token{});
    Translation sub = translateSelect(std::move(inner), use, context_);
    if (!sub.ok()) return fail(sub.error + " (in a subquery)");
    // Each source is added once and kept in the order first met, so a table read by several
    // subqueries is listed once.
    for (auto& s : sub.sources)
        if (std::find(sources_.begin(), sources_.end(), s) == sources_.end())
            sources_.push_back(std::move(s));
    cond_ = false;
    return "(" + sub.sql + ")";
}

// Reads the subquery as one column and decides the quantifier by two EXISTS tests over its rows.
// For x > ALL, a row where NOT (x > v) holds gives 0, else a row where the comparison is Null
// gives Null, else 1, so an empty subquery gives 1. ANY gives 0 on an empty one. A Null comparison
// makes NOT test Null too, so that row never decides.
std::string Parser::quantified(const std::string& left, const char* op, bool all) {
    const std::string rows = subquery(SelectUse::Column);
    // An empty string with error_ set means the subquery failed; its message already stands.
    if (!error_.empty()) return {};
    const std::string test = "(" + left + " " + op + " " + quoteName(kQuantifiedField) + ")";
    auto someRow = [&rows](const std::string& where) {
        return "EXISTS (SELECT 1 FROM " + rows + " WHERE " + where + ")";
    };
    // One row that decides it, else one whose comparison is Null, else all
    // (or none) held.
    const std::string decides = someRow(all ? "NOT " + test : test);
    const std::string unknown = someRow(test + " IS NULL");
    return "(CASE WHEN " + decides + " THEN " + (all ? "0" : "1") + " WHEN " + unknown +
           " THEN NULL ELSE " + (all ? "1" : "0") + " END)";
}

// Called just after '('. Each argument's condition flag is taken and cond_ is reset, so one
// argument's truth never leaks into the next. An empty result means either no arguments or an
// error, so callers check error_ as well.
std::vector<Parser::Argument> Parser::arguments() {
    std::vector<Argument> args;
    if (isOp(")")) {
        ++p_;
        return args;
    }
    for (;;) {
        Argument a;
        a.sql = orExpr();
        a.condition = cond_;
        cond_ = false;
        if (!error_.empty()) return {};
        args.push_back(std::move(a));
        if (isOp(",")) {
            ++p_;
            continue;
        }
        break;
    }
    if (!expectOp(")")) return {};
    return args;
}

std::string Parser::call() {
    const Token name = peek();
    // Callers reach call() only with a name followed by '(', so both tokens are skipped at once.
    p_ += 2; // the name and '('
    if (name.bracketed) return fail("the function " + name.text + " is not supported");
    static const char* const aggregates[] = {"Count", "Sum", "Avg", "Min", "Max"};
    // Aggregates are matched first and passed their canonical spelling, so "sum" and "SUM" both
    // become "Sum".
    for (const char* a : aggregates)
        if (equalsIgnoringAsciiCase(name.text, a)) return aggregate(a);
    const std::string& fn = name.text;
    auto wrongCount = [&] { return fail("the function " + fn + " with these arguments"); };
    if (equalsIgnoringAsciiCase(fn, "IIf") || equalsIgnoringAsciiCase(fn, "Switch") ||
        equalsIgnoringAsciiCase(fn, "Choose") || equalsIgnoringAsciiCase(fn, "IsNull") ||
        equalsIgnoringAsciiCase(fn, "Nz")) {
        const std::vector<Argument> args = arguments();
        if (!error_.empty()) return {};
        std::string sql;
        if (equalsIgnoringAsciiCase(fn, "IIf")) {
            // A Null condition takes the False part.
            if (args.size() != 3) return wrongCount();
            // The condition goes in as is when it is a comparison, else through kTruthFunction;
            // CASE sends a Null to ELSE.
            sql = "(CASE WHEN " + truth(args[0], kTruthFunction) + " THEN " + value(args[1]) +
                  " ELSE " + value(args[2]) + " END)";
        } else if (equalsIgnoringAsciiCase(fn, "Switch")) {
            // No condition True gives Null.
            if (args.empty() || args.size() % 2) return wrongCount();
            sql = "(CASE";
            // A Null condition is refused, even one from a comparison.
            for (std::size_t k = 0; k < args.size(); k += 2)
                sql += std::string(" WHEN ") + kSwitchTruthFunction + "(" + value(args[k]) +
                       ") THEN " + value(args[k + 1]);
            sql += " ELSE NULL END)";
        } else if (equalsIgnoringAsciiCase(fn, "Choose")) {
            // An index outside the choices gives Null.
            if (args.size() < 2) return wrongCount();
            sql = std::string("(CASE ") + kChooseIndexFunction + "(" + value(args[0]) + ")";
            for (std::size_t k = 1; k < args.size(); ++k)
                sql += " WHEN " + std::to_string(k) + " THEN " + value(args[k]);
            sql += " ELSE NULL END)";
        } else if (equalsIgnoringAsciiCase(fn, "IsNull")) {
            if (args.size() != 1) return wrongCount();
            sql = "(" + value(args[0]) + " IS NULL)";
            // IsNull yields a condition, which becomes -1 or 0 only where it is used as a value.
            cond_ = true;
            return sql;
        } else { // Nz: in a query, a Null with no second value becomes ""
            if (args.empty() || args.size() > 2) return wrongCount();
            sql = "coalesce(" + value(args[0]) + ", " +
                  (args.size() == 2 ? value(args[1]) : quoteText("")) + ")";
        }
        cond_ = false;
        return sql;
    }
    if (equalsIgnoringAsciiCase(fn, "StrComp")) return strComp();
    // Functions whose arguments are each a value.
    if (const FunctionName* f = context_.functions ? context_.functions->find(fn) : nullptr) {
        const std::vector<Argument> args = arguments();
        if (!error_.empty()) return {};
        if (args.size() < static_cast<std::size_t>(f->least) ||
            args.size() > static_cast<std::size_t>(f->most))
            return wrongCount();
        std::string sql = std::string(f->sql) + "(";
        for (std::size_t k = 0; k < args.size(); ++k)
            sql += (k ? ", " : "") + value(args[k]);
        cond_ = false;
        sql += ")";
        // A Currency (CCur's value) keeps its type in the arithmetic around it.
        if (f->gives == Gives::Currency) typed_[sql] = FieldKind::Currency;
        return sql;
    }
    return fail("the function " + fn + " is not supported");
}

std::string Parser::strComp() {
    const std::vector<Argument> args = arguments();
    if (!error_.empty()) return {};
    cond_ = false;
    // The third argument is matched on its translated text, so only a literal 0 or 2 is accepted;
    // an expression that evaluates to 0 is refused.
    if (args.size() == 3 && args[2].sql == "0")
        return std::string(kBinaryCompareFunction) + "(" + value(args[0]) + ", " + value(args[1]) +
               ")";
    // 2 compares as the database does, as without it.
    if (args.size() != 2 && !(args.size() == 3 && args[2].sql == "2"))
        return fail("the function StrComp with these arguments");
    // The COLLATE is written on the right operand only, which in SQLite makes both comparisons use
    // the Access collation.
    const std::string a = std::string(kCompareTextFunction) + "(" + value(args[0]) + ")",
                      b = std::string("(") + kCompareTextFunction + "(" + value(args[1]) +
                          ") COLLATE " + kAccessCollation + ")";
    // Each side is written twice: a deep nest of StrComp would double at
    // every level.
    if (a.size() + b.size() > 4096) return fail("StrComp nested too deeply");
    // True comparisons count 1, so the result is 1, 0 or -1, e.g. "a" with "b" gives 0 - 1 = -1; a
    // Null on either side makes both comparisons Null, and so the result.
    return "((" + a + " > " + b + ") - (" + a + " < " + b + "))";
}

// Called with the name and '(' already consumed. The argument is made a value, so Sum(a > b) adds
// -1 for each row where it holds.
std::string Parser::aggregate(const char* sqlName) {
    if (isWord("Distinct") || isWord("DistinctRow"))
        return fail("an aggregate over distinct values is not supported");
    std::string arg;
    // Count(*) alone takes '*' as its argument; '*' in any other place is parsed as an expression.
    if (std::string_view(sqlName) == "Count" && isOp("*") && isOp(")", 1)) {
        ++p_;
        arg = "*";
    } else {
        arg = asValue(orExpr());
    }
    if (!error_.empty() || !expectOp(")")) return {};
    // A Currency's sum and average are exact, as Access's: the
    // doubles would drift (a hundred times 0.1 adds up to 9.99999999999998).
    const auto kind = typed_.find(arg);
    if (kind != typed_.end() && kind->second == FieldKind::Currency) {
        if (std::string_view(sqlName) == "Sum")
            return std::string(kCurrencySumFunction) + "(" + arg + ")";
        if (std::string_view(sqlName) == "Avg")
            return std::string(kCurrencyAvgFunction) + "(" + arg + ")";
    }
    // Any other aggregate, Currency or not, becomes SQLite's own function in lowercase, e.g. Max
    // becomes max.
    return asciiLowered(sqlName) + "(" + arg + ")";
}

} // namespace zarn::reader::access
