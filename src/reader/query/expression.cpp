/*
 * Translates Access expressions into SQLite SQL text. translate tokenizes the text and runs a
 * Parser with one method per precedence level, from Imp, Eqv and Xor (loosest) through Or, And,
 * Not, tests, &, + and -, Mod, \, * and /, signs and ^ down to primary. Each method returns its
 * part's SQL and calls the next tighter level for operands. Once fail records an error, the loops
 * stop and run returns only that error. The methods share cond_ (whether the part just built is a
 * condition), typed_ (known field kinds by SQL text) and depth_ (nesting, capped at 200).
 */
#include "reader/query/expression.h"

#include "core/ascii_case.h"
#include "reader/query/expression_parser.h"
#include "reader/query/tokens.h"

#include <charconv>
#include <string>
#include <utility>
#include <vector>

namespace zarn::reader {
namespace access {
namespace {

// Names of Access that, followed by '!' or '.', reach into the open forms.
bool isFormRoot(std::string_view name) {
    return equalsIgnoringAsciiCase(name, "Forms") || equalsIgnoringAsciiCase(name, "Reports") ||
           equalsIgnoringAsciiCase(name, "Screen");
}

} // namespace

// Quotes inside are doubled: it's becomes 'it''s'. The literal is followed by COLLATE and
// kAccessCollation, all in parentheses.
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

// With asCondition the result skips the final asValue. Tokens left after a complete expression are
// an error, as in "a b".
Translation Parser::run(bool asCondition) {
    std::string sql = orExpr();
    if (!asCondition) sql = asValue(std::move(sql));
    if (error_.empty() && peek().kind != Tok::End)
        fail("unexpected " + describe(peek()) + " after the expression");
    // On any error the SQL is dropped, and sources_ is moved into the result only on success.
    if (!error_.empty()) return {{}, error_};
    Translation out{sql, {}};
    out.sources = std::move(sources_);
    return out;
}

std::string Parser::orExpr() {
    // Depth is counted here because a parenthesis re-enters orExpr through primary; more than 200
    // open levels fail.
    if (++depth_ > 200) return fail("an expression nested too deeply");
    std::string left = bitwiseLevel(0);
    --depth_;
    return left;
}

std::string Parser::bitwiseLevel(int level) {
    static const char* const words[] = {"Imp", "Eqv", "Xor"};
    static const char* const functions[] = {kImpFunction, kEqvFunction, kXorFunction};
    // Level 0 is Imp, 1 is Eqv, 2 is Xor, and 3 passes on to Or. So a Imp b Xor c becomes
    // kImpFunction of a and kXorFunction(b, c).
    if (level == 3) return orLevel();
    std::string left = bitwiseLevel(level + 1);
    while (error_.empty() && isWord(words[level])) {
        left = asValue(std::move(left));
        ++p_;
        std::string right = asValue(bitwiseLevel(level + 1));
        // The loop keeps chains left-associative: a Xor b Xor c nests the first pair inside the
        // second call.
        left = std::string(functions[level]) + "(" + left + ", " + right + ")";
    }
    return left;
}

std::string Parser::orLevel() {
    std::string left = andExpr();
    while (error_.empty() && isWord("Or")) {
        ++p_;
        std::string right = andExpr();
        left = "(" + left + " OR " + right + ")";
        // cond_ marks the result as a condition for the levels above, such as primary's
        // parenthesized case.
        cond_ = true;
    }
    return left;
}

std::string Parser::andExpr() {
    std::string left = notExpr();
    while (error_.empty() && isWord("And")) {
        ++p_;
        std::string right = notExpr();
        left = "(" + left + " AND " + right + ")";
        cond_ = true;
    }
    return left;
}

std::string Parser::notExpr() {
    if (isWord("Not")) {
        ++p_;
        // A run of Not recurses here without passing through orExpr, so it counts toward the depth
        // too.
        if (++depth_ > 200) return fail("an expression nested too deeply");
        std::string inner = notExpr();
        --depth_;
        cond_ = true;
        return "(NOT " + inner + ")";
    }
    return comparison();
}

std::string Parser::comparison() {
    std::string left = concat();
    if (!error_.empty()) return {};
    std::string test = testAfter(left);
    if (!error_.empty()) return {};
    if (test.empty()) return left; // no test follows: the part stays what it was
    cond_ = true;
    return test;
}

std::string Parser::testAfter(std::string& left) {
    static const char* const ops[] = {"=", "<>", "<", ">", "<=", ">="};
    for (const char* op : ops)
        if (isOp(op)) {
            left = asValue(std::move(left));
            ++p_;
            // Any, Some or All followed by ( and Select makes a quantified comparison. p_ moves
            // past the word and the parenthesis so that Select is the next token.
            for (const char* w : {"Any", "Some", "All"})
                if (isWord(w) && isOp("(", 1) && isWord("Select", 2)) {
                    p_ += 2;
                    return quantified(left, op, std::string_view(w) == "All");
                }
            std::string right = operand();
            return "(" + left + " " + op + " " + right + ")";
        }
    bool negated = false;
    // Not is taken as a negation only right before Like, In or Between. Otherwise it is left
    // unread and no test follows.
    if (isWord("Not") && (isWord("Like", 1) || isWord("In", 1) || isWord("Between", 1))) {
        negated = true;
        ++p_;
    }
    if (!isWord("Like") && !isWord("In") && !isWord("Between") && !isWord("Is")) return {};
    // left is converted only once a test is certain, so comparison can return it unchanged when
    // none follows.
    left = asValue(std::move(left));
    const std::string notText = negated ? "NOT " : "";
    if (isWord("Like")) {
        ++p_;
        // Like compares texts: a Yes/No as "True", a date as Access shows it.
        std::string pattern = marked(operand());
        return "(" + notText + kLikeFunction + "(" + marked(left) + ", " + pattern + "))";
    }
    if (isWord("In")) {
        ++p_;
        if (!expectOp("(")) return {};
        if (isWord("Select"))
            return "(" + left + " " + notText + "IN " + subquery(SelectUse::Rows) + ")";
        // A value list is operands separated by commas, so x In (1, 2) becomes (x IN (1, 2)).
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
    // Only Is remains at this point, and it must be followed by Null, with an optional Not first.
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

std::string Parser::concat() {
    std::string left = additive();
    while (error_.empty() && isOp("&")) {
        // Chains nest to the left: a & b & c puts the call for a & b inside the call that adds c.
        left = marked(asValue(std::move(left)));
        ++p_;
        std::string right = marked(asValue(additive()));
        left = std::string(kConcatFunction) + "(" + left + ", " + right + ")";
    }
    return left;
}

std::string Parser::additive() {
    std::string left = modulo();
    while (error_.empty() && (isOp("+") || isOp("-"))) {
        left = asValue(std::move(left));
        const bool plus = isOp("+");
        // Only + marks its operands and falls back to kAddFunction; - falls back to a plain SQL
        // minus.
        if (plus) left = marked(std::move(left));
        ++p_;
        std::string right = asValue(modulo());
        if (plus) right = marked(std::move(right));
        // typedArithmetic is tried first, and an empty result selects the plain form.
        std::string typed =
            typedArithmetic(plus ? Arithmetic::Add : Arithmetic::Subtract, left, right);
        if (!typed.empty())
            left = std::move(typed);
        else
            left = plus ? std::string(kAddFunction) + "(" + left + ", " + right + ")"
                        : "(" + left + " - " + right + ")";
    }
    return left;
}

NumberKind Parser::numberKind(const std::string& sql) const {
    if (const auto it = typed_.find(sql); it != typed_.end()) {
        switch (it->second) {
        case FieldKind::Currency:
            return NumberKind::Currency;
        case FieldKind::Single:
            return NumberKind::Single;
        case FieldKind::Whole:
            return NumberKind::Whole;
        case FieldKind::Narrow:
            return NumberKind::Integer;
        default:
            return NumberKind::Other;
        }
    }
    // A literal that fits an Integer is one; a larger one is a Long.
    int whole = 0;
    const auto [end, ec] = std::from_chars(sql.data(), sql.data() + sql.size(), whole);
    // Example: "32767" is an Integer, "32768" a Whole, and "123456" or "1.5" Other. The from_chars
    // error is checked first, so an empty text never reaches sql[0].
    if (ec == std::errc() && end == sql.data() + sql.size() && sql.size() <= 5 && sql[0] != '-')
        return whole <= 32767 ? NumberKind::Integer : NumberKind::Whole;
    return NumberKind::Other;
}

std::string Parser::typedArithmetic(Arithmetic op, const std::string& a, const std::string& b) {
    // A Yes/No or Date operand always takes the plain path.
    for (const std::string* side : {&a, &b})
        if (const auto it = typed_.find(*side);
            it != typed_.end() && (it->second == FieldKind::YesNo || it->second == FieldKind::Date))
            return {};
    const NumberKind ka = numberKind(a), kb = numberKind(b), result = resultKind(op, ka, kb);
    // A quotient that is no Single is a Double, as plain division gives it.
    const bool currency = ka == NumberKind::Currency || kb == NumberKind::Currency;
    // Only a Single result, or a Currency operand with anything but division, gets the typed call:
    // Currency * 2 does, Currency / 2 does not.
    if (result != NumberKind::Single && (!currency || op == Arithmetic::Divide)) return {};
    // The call carries the operation's number, then each operand's kind number before that
    // operand.
    std::string sql = std::string(kArithmeticFunction) + "(" +
                      std::to_string(static_cast<int>(op)) + ", " +
                      std::to_string(static_cast<int>(ka)) + ", " + a + ", " +
                      std::to_string(static_cast<int>(kb)) + ", " + b + ")";
    // Recording the result kind lets a following operator see this call as typed, as in a * b + c.
    if (result == NumberKind::Currency) typed_[sql] = FieldKind::Currency;
    if (result == NumberKind::Single) typed_[sql] = FieldKind::Single;
    return sql;
}

std::string Parser::modulo() {
    std::string left = integerDivision();
    while (error_.empty() && isWord("Mod")) {
        left = asValue(std::move(left));
        ++p_;
        std::string right = asValue(integerDivision());
        left = std::string(kModFunction) + "(" + left + ", " + right + ")";
    }
    return left;
}

std::string Parser::integerDivision() {
    std::string left = multiplicative();
    while (error_.empty() && isOp("\\")) {
        left = asValue(std::move(left));
        ++p_;
        std::string right = asValue(multiplicative());
        left = std::string(kIntDivFunction) + "(" + left + ", " + right + ")";
    }
    return left;
}

std::string Parser::multiplicative() {
    std::string left = unary();
    while (error_.empty() && (isOp("*") || isOp("/"))) {
        left = asValue(std::move(left));
        const bool divide = isOp("/");
        ++p_;
        std::string right = asValue(unary());
        // Access divides in floating point: 5 / 2 is 2.5.
        std::string typed =
            typedArithmetic(divide ? Arithmetic::Divide : Arithmetic::Multiply, left, right);
        if (!typed.empty())
            left = std::move(typed);
        else
            left = divide ? "(CAST(" + left + " AS REAL) / " + right + ")"
                          : "(" + left + " * " + right + ")";
    }
    return left;
}

std::string Parser::unary() {
    if (isOp("-") || isOp("+")) {
        const std::string op = peek().text;
        ++p_;
        // A sign wraps a whole unary, and power sits below it, so -2 ^ 2 negates the result of 2 ^
        // 2.
        if (++depth_ > 200) return fail("an expression nested too deeply");
        std::string inner = asValue(unary());
        --depth_;
        // A space, so that "- -1" never becomes the comment "--1".
        return "(" + op + " " + inner + ")";
    }
    return power();
}

std::string Parser::power() {
    std::string left = primary();
    while (error_.empty() && isOp("^")) {
        left = asValue(std::move(left));
        ++p_;
        std::string right;
        // The exponent is a primary with at most one sign. The loop nests to the left, so 2 ^ 3 ^
        // 2 raises (2 ^ 3) to 2.
        if (isOp("-") || isOp("+")) { // 2 ^ -1
            const std::string op = peek().text;
            ++p_;
            right = "(" + op + " " + asValue(primary()) + ")";
        } else {
            right = asValue(primary());
        }
        left = std::string(kPowerFunction) + "(" + left + ", " + right + ")";
    }
    return left;
}

std::string Parser::primary() {
    // cond_ is reset for every operand; only the parenthesized and Exists cases below can leave it
    // set.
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
        // Recording Date makes + and - with this literal skip typed arithmetic.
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
            // The inner kind carries over to the parenthesized text unless the inner part was a
            // condition, so (a) + 1 still sees a typed a.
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
        // Only unbracketed names are keywords, so [Yes] stays a field name. True, Yes and On give
        // Access's true value -1.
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
        // A bare Select is refused here; subqueries are taken only after (, Exists, In or a
        // comparison.
        if (isWord("Select")) return fail("a subquery is not supported");
        if (isWord("Exists") && isOp("(", 1) && isWord("Select", 2)) {
            p_ += 2;
            std::string sql = "(EXISTS " + subquery(SelectUse::Rows) + ")";
            cond_ = true;
            return sql;
        }
        for (const char* w : {"Any", "Some", "All"})
            if (isWord(w) && isOp("(", 1) && isWord("Select", 2))
                return fail(std::string(w) + " (a subquery) outside a comparison");
        static const char* const reserved[] = {"And", "Or", "Not", "Like", "In", "Between", "Is"};
        for (const char* w : reserved)
            if (isWord(w)) return fail(std::string("a misplaced ") + w);
    }
    // A name followed by ( is a function call; any other name is a field reference.
    if (isOp("(", 1)) return call();
    return nameChain();
}

std::string Parser::nameChain() {
    const Token first = peek();
    // t.* is allowed only when that name is the whole expression, the star follows the first part,
    // and the star is the last token.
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
        if (isOp("*") && allowStar_ && wholeExpression && peek(1).kind == Tok::End && parts == 1) {
            ++p_;
            return sql + ".*";
        }
        if (peek().kind != Tok::Name) return fail("a name missing after '.'");
        if (++parts > 2) return fail("the name " + first.text + "... has too many parts");
        sql += "." + quoteName(peek().text);
        // qualifier takes the previous part: for Orders.Total, qualifier is Orders and field is
        // Total. A single name leaves qualifier empty.
        qualifier = std::exchange(field, peek().text);
        ++p_;
    }
    if (isOp("!")) return fail("a form reference (!) is not supported");
    // Only kinds other than Other are recorded, so untyped fields keep the plain arithmetic.
    if (kinds_)
        if (const FieldKind kind = kinds_->kindOf(qualifier, field); kind != FieldKind::Other)
            typed_[sql] = kind;
    return sql;
}

} // namespace access

// Double quotes inside are doubled: a"b becomes "a""b".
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

using access::Parser;
using access::Token;

// allowStar lets * or t.* stand as the whole expression. asCondition leaves the result without the
// final asValue.
Translation translate(std::string_view access, bool allowStar, bool asCondition,
                      const FieldKinds* kinds, const TranslationContext& context) {
    std::vector<Token> tokens;
    if (auto error = tokenize(access, tokens)) return {{}, *error + " is not supported"};
    if (tokens.size() == 1) return {{}, "an empty expression is not supported"};
    return Parser(std::move(tokens), allowStar, kinds, context).run(asCondition);
}

} // namespace

Translation translateExpression(std::string_view access, bool allowStar, const FieldKinds* kinds,
                                const TranslationContext& context) {
    return translate(access, allowStar, false, kinds, context);
}

Translation translateCondition(std::string_view access, const FieldKinds* kinds,
                               const TranslationContext& context) {
    // A condition never allows a star and keeps its result as a condition.
    return translate(access, false, true, kinds, context);
}

} // namespace zarn::reader
