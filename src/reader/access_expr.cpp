#include "reader/access_expr.h"

#include "core/ascii_case.h"
#include "reader/access_function_names.h"
#include "reader/access_select.h"
#include "reader/access_text.h"
#include "reader/access_tokens.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace zarn::data {
namespace {

using namespace access;

bool equalsNoCase(std::string_view a, std::string_view b) {
    return equalsIgnoringAsciiCase(a, b);
}

std::string quoteText(std::string_view text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') out.push_back('\'');
        out.push_back(c);
    }
    out += "' COLLATE ";
    out += kAccessCollation;
    return "(" + out + ")";
}

// Names of Access that, followed by '!' or '.', reach into the open forms.
bool isFormRoot(std::string_view name) {
    return equalsNoCase(name, "Forms") || equalsNoCase(name, "Reports") ||
           equalsNoCase(name, "Screen");
}

class Parser {
public:
    Parser(std::vector<Token> tokens, bool allowStar, const FieldKinds* kinds)
        : t_(std::move(tokens)), allowStar_(allowStar), kinds_(kinds) {}

    Translation run(bool asCondition) {
        std::string sql = orExpr();
        if (!asCondition) sql = asValue(std::move(sql));
        if (error_.empty() && peek().kind != Tok::End)
            fail("unexpected " + describe(peek()) + " after the expression");
        if (!error_.empty()) return {{}, error_};
        Translation out{sql, {}};
        out.sources = std::move(sources_);
        return out;
    }

private:
    std::vector<Token> t_;
    std::size_t p_ = 0;
    bool allowStar_;
    const FieldKinds* kinds_;
    // The SQL of the Yes/No fields, date fields and date literals met, which
    // are marked where & and the functions take them (never elsewhere:
    // an output column keeps its field's own type, a condition its index).
    std::map<std::string, FieldKind> typed_;
    std::string error_;
    int depth_ = 0;
    std::vector<std::string> sources_; // what its subqueries read
    // Whether the part just parsed is a condition: SQLite gives 1 or 0 for
    // it where Access has True (-1) or False (0).
    bool cond_ = false;

    // A part used as a value: a condition becomes Access's -1 or 0 (Null
    // stays Null), so that "(a > b) = True" and a column "a > b" come out as
    // in Access. Conditions that only decide (WHERE, And, Or, Not) stay as
    // they are, where SQLite can use its indexes.
    std::string asValue(std::string sql) {
        if (!cond_) return sql;
        cond_ = false;
        return "(- " + sql + ")";
    }
    // A value & or a function takes: a Yes/No or date field marked.
    std::string marked(std::string sql) const {
        const auto it = typed_.find(sql);
        if (it == typed_.end() || it->second == FieldKind::Currency) return sql;
        return (it->second == FieldKind::YesNo ? "zarn_yesno(" : "zarn_date(") + sql + ")";
    }

    const Token& peek(std::size_t ahead = 0) const {
        return t_[std::min(p_ + ahead, t_.size() - 1)];
    }
    bool isOp(const char* op, std::size_t ahead = 0) const {
        return peek(ahead).kind == Tok::Op && peek(ahead).text == op;
    }
    bool isWord(const char* word, std::size_t ahead = 0) const {
        return peek(ahead).kind == Tok::Name && !peek(ahead).bracketed &&
               equalsNoCase(peek(ahead).text, word);
    }
    std::string fail(std::string message) {
        if (error_.empty()) error_ = std::move(message);
        return {};
    }
    static std::string describe(const Token& t) {
        switch (t.kind) {
        case Tok::End:
            return "end";
        case Tok::Op:
            return "'" + t.text + "'";
        default:
            return "'" + t.text + "'";
        }
    }
    bool expectOp(const char* op) {
        if (!isOp(op)) {
            fail(std::string("a missing '") + op + "' before " + describe(peek()));
            return false;
        }
        ++p_;
        return true;
    }

    // Imp binds loosest, then Eqv, Xor, Or, And. Imp, Eqv and Xor work
    // on values (bit by bit, True being -1), so their result is a value.
    std::string orExpr() {
        if (++depth_ > 200) return fail("an expression nested too deeply");
        std::string left = bitwiseLevel(0);
        --depth_;
        return left;
    }
    std::string bitwiseLevel(int level) {
        static const char* const words[] = {"Imp", "Eqv", "Xor"};
        static const char* const functions[] = {"zarn_imp", "zarn_eqv", "zarn_xor"};
        if (level == 3) return orLevel();
        std::string left = bitwiseLevel(level + 1);
        while (error_.empty() && isWord(words[level])) {
            left = asValue(std::move(left));
            ++p_;
            std::string right = asValue(bitwiseLevel(level + 1));
            left = std::string(functions[level]) + "(" + left + ", " + right + ")";
        }
        return left;
    }
    std::string orLevel() {
        std::string left = andExpr();
        while (error_.empty() && isWord("Or")) {
            ++p_;
            std::string right = andExpr();
            left = "(" + left + " OR " + right + ")";
            cond_ = true;
        }
        return left;
    }
    std::string andExpr() {
        std::string left = notExpr();
        while (error_.empty() && isWord("And")) {
            ++p_;
            std::string right = notExpr();
            left = "(" + left + " AND " + right + ")";
            cond_ = true;
        }
        return left;
    }
    std::string notExpr() {
        if (isWord("Not")) {
            ++p_;
            if (++depth_ > 200) return fail("an expression nested too deeply");
            std::string inner = notExpr();
            --depth_;
            cond_ = true;
            return "(NOT " + inner + ")";
        }
        return comparison();
    }
    std::string comparison() {
        std::string left = concat();
        if (!error_.empty()) return {};
        std::string test = testAfter(left);
        if (!error_.empty()) return {};
        if (test.empty()) return left; // no test follows: the part stays what it was
        cond_ = true;
        return test;
    }
    // The comparison or test that follows `left`, if any; empty when none does.
    std::string testAfter(std::string& left) {
        static const char* const ops[] = {"=", "<>", "<", ">", "<=", ">="};
        for (const char* op : ops)
            if (isOp(op)) {
                left = asValue(std::move(left));
                ++p_;
                std::string right = operand();
                return "(" + left + " " + op + " " + right + ")";
            }
        bool negated = false;
        if (isWord("Not") && (isWord("Like", 1) || isWord("In", 1) || isWord("Between", 1))) {
            negated = true;
            ++p_;
        }
        if (!isWord("Like") && !isWord("In") && !isWord("Between") && !isWord("Is")) return {};
        left = asValue(std::move(left));
        const std::string notText = negated ? "NOT " : "";
        if (isWord("Like")) {
            ++p_;
            std::string pattern = operand();
            return "(" + notText + kLikeFunction + "(" + left + ", " + pattern + "))";
        }
        if (isWord("In")) {
            ++p_;
            if (!expectOp("(")) return {};
            if (isWord("Select"))
                return "(" + left + " " + notText + "IN " + subquery(SelectUse::Rows) + ")";
            std::string list;
            for (;;) {
                list += operand();
                if (!error_.empty()) return {};
                if (isOp(",")) {
                    ++p_;
                    list += ", ";
                    continue;
                }
                break;
            }
            if (!expectOp(")")) return {};
            return "(" + left + " " + notText + "IN (" + list + "))";
        }
        if (isWord("Between")) {
            ++p_;
            std::string low = operand();
            if (!isWord("And")) return fail("Between without its And");
            ++p_;
            std::string high = operand();
            return "(" + left + " " + notText + "BETWEEN " + low + " AND " + high + ")";
        }
        ++p_; // Is
        bool isNot = false;
        if (isWord("Not")) {
            isNot = true;
            ++p_;
        }
        if (!isWord("Null")) return fail("Is without Null");
        ++p_;
        return "(" + left + (isNot ? " IS NOT NULL)" : " IS NULL)");
    }
    // One side of a comparison or test, as a value.
    std::string operand() { return asValue(concat()); }
    std::string concat() {
        std::string left = additive();
        while (error_.empty() && isOp("&")) {
            left = marked(asValue(std::move(left)));
            ++p_;
            std::string right = marked(asValue(additive()));
            left = std::string(kConcatFunction) + "(" + left + ", " + right + ")";
        }
        return left;
    }
    // + joins two texts as & does, but a Null side gives Null; numbers add.
    std::string additive() {
        std::string left = modulo();
        while (error_.empty() && (isOp("+") || isOp("-"))) {
            left = asValue(std::move(left));
            const bool plus = isOp("+");
            if (plus) left = marked(std::move(left));
            ++p_;
            std::string right = asValue(modulo());
            if (plus) right = marked(std::move(right));
            left =
                plus ? "zarn_add(" + left + ", " + right + ")" : "(" + left + " - " + right + ")";
        }
        return left;
    }
    std::string modulo() {
        std::string left = integerDivision();
        while (error_.empty() && isWord("Mod")) {
            left = asValue(std::move(left));
            ++p_;
            std::string right = asValue(integerDivision());
            left = "zarn_mod(" + left + ", " + right + ")";
        }
        return left;
    }
    std::string integerDivision() {
        std::string left = multiplicative();
        while (error_.empty() && isOp("\\")) {
            left = asValue(std::move(left));
            ++p_;
            std::string right = asValue(multiplicative());
            left = "zarn_intdiv(" + left + ", " + right + ")";
        }
        return left;
    }
    std::string multiplicative() {
        std::string left = unary();
        while (error_.empty() && (isOp("*") || isOp("/"))) {
            left = asValue(std::move(left));
            const bool divide = isOp("/");
            ++p_;
            std::string right = asValue(unary());
            // Access divides in floating point: 5 / 2 is 2.5.
            left = divide ? "(CAST(" + left + " AS REAL) / " + right + ")"
                          : "(" + left + " * " + right + ")";
        }
        return left;
    }
    // A sign binds looser than ^: -2 ^ 2 is -4.
    std::string unary() {
        if (isOp("-") || isOp("+")) {
            const std::string op = peek().text;
            ++p_;
            if (++depth_ > 200) return fail("an expression nested too deeply");
            std::string inner = asValue(unary());
            --depth_;
            // A space, so that "- -1" never becomes the comment "--1".
            return "(" + op + " " + inner + ")";
        }
        return power();
    }
    std::string power() {
        std::string left = primary();
        while (error_.empty() && isOp("^")) {
            left = asValue(std::move(left));
            ++p_;
            std::string right;
            if (isOp("-") || isOp("+")) { // 2 ^ -1
                const std::string op = peek().text;
                ++p_;
                right = "(" + op + " " + asValue(primary()) + ")";
            } else {
                right = asValue(primary());
            }
            left = "zarn_pow(" + left + ", " + right + ")";
        }
        return left;
    }

    std::string primary() {
        cond_ = false; // only a parenthesized condition is one
        const Token tok = peek();
        switch (tok.kind) {
        case Tok::End:
            return fail("an incomplete expression");
        case Tok::Number:
            ++p_;
            return tok.text;
        case Tok::String:
            ++p_;
            return quoteText(tok.text);
        case Tok::Date: {
            ++p_;
            std::string text = dateLiteralText(tok.text);
            if (text.empty()) return fail("the date #" + tok.text + "# is no valid date");
            std::string sql = quoteText(text);
            typed_[sql] = FieldKind::Date;
            return sql;
        }
        case Tok::Op:
            if (tok.text == "(") {
                ++p_;
                if (isWord("Select")) return subquery(SelectUse::Value);
                std::string inner = orExpr();
                if (!expectOp(")")) return {};
                const auto kind = typed_.find(inner);
                std::string sql = "(" + inner + ")";
                if (kind != typed_.end() && !cond_) typed_[sql] = kind->second;
                return sql;
            }
            // A star is a whole field-list entry, never an operand ("t * *").
            if (tok.text == "*" && allowStar_ && p_ == 0 && peek(1).kind == Tok::End) {
                ++p_;
                return "*";
            }
            if (tok.text == "!") return fail("a form reference (!) is not supported");
            return fail("unexpected " + describe(tok));
        case Tok::Name:
            break;
        }
        if (!tok.bracketed) {
            if (isWord("True") || isWord("Yes") || isWord("On")) {
                ++p_;
                return "(-1)";
            }
            if (isWord("False") || isWord("No") || isWord("Off")) {
                ++p_;
                return "0";
            }
            if (isWord("Null")) {
                ++p_;
                return "NULL";
            }
            if (isWord("Select")) return fail("a subquery is not supported");
            if (isWord("Exists") && isOp("(", 1) && isWord("Select", 2)) {
                p_ += 2;
                std::string sql = "(EXISTS " + subquery(SelectUse::Rows) + ")";
                cond_ = true;
                return sql;
            }
            for (const char* w : {"Any", "Some", "All"})
                if (isWord(w) && isOp("(", 1) && isWord("Select", 2))
                    return fail(std::string("a comparison with ") + w +
                                " (a subquery) is not supported");
            static const char* const reserved[] = {"And", "Or",      "Not", "Like",
                                                   "In",  "Between", "Is"};
            for (const char* w : reserved)
                if (isWord(w)) return fail(std::string("a misplaced ") + w);
        }
        if (isOp("(", 1)) return call();
        return nameChain();
    }

    // (SELECT ...) from its SELECT to its ')', which it takes too.
    std::string subquery(SelectUse use) {
        std::vector<Token> inner;
        for (int depth = 0;; ++p_) {
            const Token& t = peek();
            if (t.kind == Tok::End) return fail("an unclosed subquery");
            if (t.kind == Tok::Op && t.text == "(") ++depth;
            if (t.kind == Tok::Op && t.text == ")" && depth-- == 0) break;
            inner.push_back(t);
        }
        ++p_;
        inner.push_back(Token{});
        Translation sub = translateSelect(std::move(inner), use);
        if (!sub.ok()) return fail(sub.error + " (in a subquery)");
        for (auto& s : sub.sources)
            if (std::find(sources_.begin(), sources_.end(), s) == sources_.end())
                sources_.push_back(std::move(s));
        cond_ = false;
        return "(" + sub.sql + ")";
    }

    // One argument, before it is used as a value or a truth.
    struct Argument {
        std::string sql;
        bool condition = false;
    };
    std::string value(const Argument& a) const {
        return a.condition ? "(- " + a.sql + ")" : marked(a.sql);
    }
    static std::string truth(const Argument& a, const char* function) {
        return a.condition ? a.sql : std::string(function) + "(" + a.sql + ")";
    }
    // The arguments up to the closing ')'; empty on an error.
    std::vector<Argument> arguments() {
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

    std::string call() {
        const Token name = peek();
        p_ += 2; // the name and '('
        if (name.bracketed) return fail("the function " + name.text + " is not supported");
        static const char* const aggregates[] = {"Count", "Sum", "Avg", "Min", "Max"};
        for (const char* a : aggregates)
            if (equalsNoCase(name.text, a)) return aggregate(a);
        const std::string& fn = name.text;
        auto wrongCount = [&] { return fail("the function " + fn + " with these arguments"); };
        if (equalsNoCase(fn, "IIf") || equalsNoCase(fn, "Switch") || equalsNoCase(fn, "Choose") ||
            equalsNoCase(fn, "IsNull") || equalsNoCase(fn, "Nz")) {
            const std::vector<Argument> args = arguments();
            if (!error_.empty()) return {};
            std::string sql;
            if (equalsNoCase(fn, "IIf")) {
                // A Null condition takes the False part.
                if (args.size() != 3) return wrongCount();
                sql = "(CASE WHEN " + truth(args[0], "zarn_truth") + " THEN " + value(args[1]) +
                      " ELSE " + value(args[2]) + " END)";
            } else if (equalsNoCase(fn, "Switch")) {
                // No condition True gives Null.
                if (args.empty() || args.size() % 2) return wrongCount();
                sql = "(CASE";
                // A Null condition is refused, even one from a comparison.
                for (std::size_t k = 0; k < args.size(); k += 2)
                    sql += " WHEN zarn_switch_truth(" + value(args[k]) + ") THEN " +
                           value(args[k + 1]);
                sql += " ELSE NULL END)";
            } else if (equalsNoCase(fn, "Choose")) {
                // An index outside the choices gives Null.
                if (args.size() < 2) return wrongCount();
                sql = "(CASE zarn_choose_index(" + value(args[0]) + ")";
                for (std::size_t k = 1; k < args.size(); ++k)
                    sql += " WHEN " + std::to_string(k) + " THEN " + value(args[k]);
                sql += " ELSE NULL END)";
            } else if (equalsNoCase(fn, "IsNull")) {
                if (args.size() != 1) return wrongCount();
                sql = "(" + value(args[0]) + " IS NULL)";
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
        if (equalsNoCase(fn, "StrComp")) return strComp();
        // Functions whose arguments are each a value.
        if (const PlainFunction* f = plainFunction(fn)) {
            const std::vector<Argument> args = arguments();
            if (!error_.empty()) return {};
            if (args.size() < f->least || args.size() > f->most) return wrongCount();
            std::string sql = std::string(f->sql) + "(";
            for (std::size_t k = 0; k < args.size(); ++k)
                sql += (k ? ", " : "") + value(args[k]);
            cond_ = false;
            return sql + ")";
        }
        return fail("the function " + fn + " is not supported");
    }

    // StrComp(a, b): -1, 0 or 1 by the database's text order (Null beside a
    // Null); StrComp(a, b, 0) by character codes. Other ways of comparing
    // depend on the user's locale and are refused.
    std::string strComp() {
        const std::vector<Argument> args = arguments();
        if (!error_.empty()) return {};
        cond_ = false;
        if (args.size() == 3 && args[2].sql == "0")
            return "zarn_strcomp_binary(" + value(args[0]) + ", " + value(args[1]) + ")";
        if (args.size() != 2) return fail("the function StrComp with these arguments");
        const std::string a = "zarn_text(" + value(args[0]) + ")",
                          b = "(zarn_text(" + value(args[1]) + ") COLLATE " + kAccessCollation +
                              ")";
        // Each side is written twice: a deep nest of StrComp would double at
        // every level.
        if (a.size() + b.size() > 4096) return fail("StrComp nested too deeply");
        return "((" + a + " > " + b + ") - (" + a + " < " + b + "))";
    }

    std::string aggregate(const char* sqlName) {
        if (isWord("Distinct") || isWord("DistinctRow"))
            return fail("an aggregate over distinct values is not supported");
        std::string arg;
        if (std::string_view(sqlName) == "Count" && isOp("*") && isOp(")", 1)) {
            ++p_;
            arg = "*";
        } else {
            arg = asValue(orExpr());
        }
        if (!error_.empty() || !expectOp(")")) return {};
        // A Currency field's sum and average are exact, as Access's: the
        // doubles would drift (a hundred times 0.1 adds up to 9.99999999999998).
        const auto kind = typed_.find(arg);
        if (kind != typed_.end() && kind->second == FieldKind::Currency) {
            if (std::string_view(sqlName) == "Sum")
                return std::string(kCurrencySumFunction) + "(" + arg + ")";
            if (std::string_view(sqlName) == "Avg")
                return std::string(kCurrencyAvgFunction) + "(" + arg + ")";
        }
        return asciiLowered(sqlName) + "(" + arg + ")";
    }

    // name, table.name, [a].[b], table.*
    std::string nameChain() {
        const Token first = peek();
        const bool wholeExpression = p_ == 0;
        ++p_;
        if (isFormRoot(first.text) && (isOp("!") || isOp(".")))
            return fail("a form reference (" + first.text + "!...) is not supported");
        if (isOp("!")) return fail("a form reference (!) is not supported");
        std::string sql = quoteName(first.text);
        std::string qualifier, field = first.text;
        int parts = 1;
        while (isOp(".")) {
            ++p_;
            if (isOp("*") && allowStar_ && wholeExpression && peek(1).kind == Tok::End &&
                parts == 1) {
                ++p_;
                return sql + ".*";
            }
            if (peek().kind != Tok::Name) return fail("a name missing after '.'");
            if (++parts > 2) return fail("the name " + first.text + "... has too many parts");
            sql += "." + quoteName(peek().text);
            qualifier = std::exchange(field, peek().text);
            ++p_;
        }
        if (isOp("!")) return fail("a form reference (!) is not supported");
        if (kinds_)
            if (const FieldKind kind = kinds_->kindOf(qualifier, field); kind != FieldKind::Other)
                typed_[sql] = kind;
        return sql;
    }
};

} // namespace

std::string quoteName(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

namespace {

Translation translate(std::string_view access, bool allowStar, bool asCondition,
                      const FieldKinds* kinds) {
    std::vector<Token> tokens;
    if (auto error = tokenize(access, tokens)) return {{}, *error + " is not supported"};
    if (tokens.size() == 1) return {{}, "an empty expression is not supported"};
    return Parser(std::move(tokens), allowStar, kinds).run(asCondition);
}

} // namespace

Translation translateExpression(std::string_view access, bool allowStar, const FieldKinds* kinds) {
    return translate(access, allowStar, false, kinds);
}

Translation translateCondition(std::string_view access, const FieldKinds* kinds) {
    return translate(access, false, true, kinds);
}

} // namespace zarn::data
