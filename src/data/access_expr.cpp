/*
 * Translates an Access expression or condition into SQLite SQL text, or into a message naming what
 * is not supported. translate splits the text into tokens ending in an End token. A
 * recursive-descent Parser then builds SQL from the loosest level (Or) down through And, Not,
 * comparisons and tests, &, + and -, * and /, and unary signs to single values, names and
 * aggregate calls. Every level returns SQL text; the first error is kept in error_ and later parts
 * return empty strings. cond_ tracks whether the part just built is a condition, so asValue can
 * turn it into Access's -1 or 0 where a value is needed.
 */
#include "data/access_expr.h"

#include "core/ascii_case.h"
#include "data/access_text.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

namespace zarn::data {
namespace {

// End marks the close of the token list; tokenize always appends one.
enum class Tok { End, Number, String, Date, Name, Op };

struct Token {
    Tok kind = Tok::End;
    std::string text;       // the name, the string's value, the operator, the number
    // A bracketed name is never read as a keyword, since isWord skips it.
    bool bracketed = false; // a [name]
};

// Every byte from 0x80 up counts as a name character, so UTF-8 letters stay inside names.
bool isNameStart(unsigned char c) {
    return std::isalpha(c) || c == '_' || c >= 0x80;
}
bool isNameChar(unsigned char c) {
    return std::isalnum(c) || c == '_' || c >= 0x80;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    return equalsIgnoringAsciiCase(a, b);
}

// Splits an expression into tokens; fails on an unclosed literal or an
// unknown character.
std::optional<std::string> tokenize(std::string_view s, std::vector<Token>& out) {
    // SQLite ends a statement's text at a NUL, so one inside a literal or a
    // name would cut the translated SQL short.
    if (s.find('\0') != std::string_view::npos) return "a NUL character";
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        Token t;
        // The name runs to the first ']'; there is no escape for one inside it.
        if (c == '[') {
            const std::size_t close = s.find(']', i + 1);
            if (close == std::string_view::npos) return "an unclosed [name]";
            t.kind = Tok::Name;
            t.text = std::string(s.substr(i + 1, close - i - 1));
            t.bracketed = true;
            i = close + 1;
        } else if (c == '"' || c == '\'') {
            t.kind = Tok::String;
            std::size_t k = i + 1;
            for (;;) {
                if (k >= s.size()) return "an unclosed text literal";
                if (static_cast<unsigned char>(s[k]) == c) {
                    if (k + 1 < s.size() && static_cast<unsigned char>(s[k + 1]) == c) {
                        t.text.push_back(s[k]);
                        k += 2;
                        continue;
                    }
                    break;
                }
                t.text.push_back(s[k++]);
            }
            i = k + 1;
        } else if (c == '#') {
            // The date text is taken as it stands here and checked only when primary reaches it.
            const std::size_t close = s.find('#', i + 1);
            if (close == std::string_view::npos) return "an unclosed #date# literal";
            t.kind = Tok::Date;
            t.text = std::string(s.substr(i + 1, close - i - 1));
            i = close + 1;
        } else if (std::isdigit(c) || (c == '.' && i + 1 < s.size() &&
                                       std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            std::size_t k = i;
            while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k])))
                ++k;
            if (k < s.size() && s[k] == '.') {
                ++k;
                while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k])))
                    ++k;
            }
            // The exponent is taken only when a digit follows; in 1e the e stays and is refused
            // below as a name character.
            if (k < s.size() && (s[k] == 'e' || s[k] == 'E')) {
                std::size_t e = k + 1;
                if (e < s.size() && (s[e] == '+' || s[e] == '-')) ++e;
                if (e < s.size() && std::isdigit(static_cast<unsigned char>(s[e]))) {
                    while (e < s.size() && std::isdigit(static_cast<unsigned char>(s[e])))
                        ++e;
                    k = e;
                }
            }
            // A number running into a name, as in 12abc, is refused; the message shows the number
            // and the next character.
            if (k < s.size() && isNameChar(static_cast<unsigned char>(s[k])))
                return "the number " + std::string(s.substr(i, k - i + 1)) + "...";
            t.kind = Tok::Number;
            t.text = std::string(s.substr(i, k - i));
            i = k;
        } else if (isNameStart(c)) {
            std::size_t k = i;
            while (k < s.size() && isNameChar(static_cast<unsigned char>(s[k])))
                ++k;
            t.kind = Tok::Name;
            t.text = std::string(s.substr(i, k - i));
            i = k;
        } else {
            // The two-character operators are tried first, so <= is not split into < and =.
            static const char* const two[] = {"<=", ">=", "<>"};
            t.kind = Tok::Op;
            for (const char* op : two)
                if (s.substr(i, 2) == op) t.text = op;
            if (t.text.empty()) {
                if (std::string_view("=<>+-*/\\^&(),.!").find(static_cast<char>(c)) ==
                    std::string_view::npos)
                    return std::string("the character '") + static_cast<char>(c) + "'";
                t.text = std::string(1, static_cast<char>(c));
            }
            // Advances past one or two characters, the length of the operator found.
            i += t.text.size();
        }
        out.push_back(std::move(t));
    }
    out.push_back(Token{});
    return std::nullopt;
}

// Single quotes are doubled, and the collation is attached inside parentheses so that it belongs
// to this literal alone.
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
    // allowStar lets a lone * or table.* stand as the whole expression, as in a field list.
    Parser(std::vector<Token> tokens, bool allowStar)
        : t_(std::move(tokens)), allowStar_(allowStar) {}

    // Tokens left after the whole expression, such as the second < of a < b < c, are reported as
    // unexpected.
    Translation run(bool asCondition) {
        std::string sql = orExpr();
        if (!asCondition) sql = asValue(std::move(sql));
        if (error_.empty() && peek().kind != Tok::End)
            fail("unexpected " + describe(peek()) + " after the expression");
        if (!error_.empty()) return {{}, error_};
        return {sql, {}};
    }

private:
    std::vector<Token> t_;
    std::size_t p_ = 0;
    bool allowStar_;
    std::string error_;
    int depth_ = 0;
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

    const Token& peek(std::size_t ahead = 0) const {
        // Looking past the end is clamped to the last token, which is always End.
        return t_[std::min(p_ + ahead, t_.size() - 1)];
    }
    bool isOp(const char* op, std::size_t ahead = 0) const {
        return peek(ahead).kind == Tok::Op && peek(ahead).text == op;
    }
    bool isWord(const char* word, std::size_t ahead = 0) const {
        return peek(ahead).kind == Tok::Name && !peek(ahead).bracketed &&
               equalsNoCase(peek(ahead).text, word);
    }
    // Only the first message is kept; returning an empty string lets callers write return
    // fail(...).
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

    // Operators of Access that the subset leaves out.
    bool refuseOperator() {
        static const char* const words[] = {"Xor", "Eqv", "Imp", "Mod"};
        for (const char* w : words)
            if (isWord(w)) {
                fail(std::string("the operator ") + w + " is not supported");
                return true;
            }
        if (isOp("\\") || isOp("^")) {
            fail("the operator " + peek().text + " is not supported");
            return true;
        }
        return false;
    }

    std::string orExpr() {
        // Every parenthesized part comes through here, so this counter, shared with Not and unary
        // signs, stops nesting past 200 levels.
        if (++depth_ > 200) return fail("an expression nested too deeply");
        std::string left = andExpr();
        while (error_.empty() && isWord("Or")) {
            ++p_;
            std::string right = andExpr();
            // Each Or wraps what came before, so a Or b Or c becomes ((a OR b) OR c).
            left = "(" + left + " OR " + right + ")";
            cond_ = true;
        }
        if (error_.empty()) refuseOperator();
        --depth_;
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
        // Not binds looser than a comparison: Not a = b becomes (NOT (a = b)).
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
        // At most one test follows a part, so comparisons never chain.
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
                // The left side becomes a value first, so (a > b) = True compares -1 with -1 as
                // Access does.
                left = asValue(std::move(left));
                ++p_;
                std::string right = operand();
                return "(" + left + " " + op + " " + right + ")";
            }
        bool negated = false;
        // Not here only negates a following Like, In or Between; otherwise it is left in place and
        // reported as unexpected.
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
            // Like goes through kLikeFunction rather than SQLite's own LIKE operator.
            return "(" + notText + kLikeFunction + "(" + left + ", " + pattern + "))";
        }
        if (isWord("In")) {
            ++p_;
            if (!expectOp("(")) return {};
            if (isWord("Select")) return fail("a subquery is not supported");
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
            // The And is consumed here as part of Between, before andExpr can read it as a
            // conjunction; operand stops short of And.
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
        // Is accepts only Null, optionally after Not.
        if (!isWord("Null")) return fail("Is without Null");
        ++p_;
        return "(" + left + (isNot ? " IS NOT NULL)" : " IS NULL)");
    }
    // One side of a comparison or test, as a value.
    std::string operand() { return asValue(concat()); }
    std::string concat() {
        std::string left = additive();
        // & binds looser than + and -: a & b + c becomes a call on a and (b + c).
        while (error_.empty() && isOp("&")) {
            left = asValue(std::move(left));
            ++p_;
            std::string right = asValue(additive());
            left = std::string(kConcatFunction) + "(" + left + ", " + right + ")";
        }
        return left;
    }
    std::string additive() {
        std::string left = multiplicative();
        while (error_.empty() && (isOp("+") || isOp("-"))) {
            left = asValue(std::move(left));
            // The operator is copied before p_ moves past it.
            const std::string op = peek().text;
            ++p_;
            std::string right = asValue(multiplicative());
            left = "(" + left + " " + op + " " + right + ")";
        }
        if (error_.empty()) refuseOperator();
        return left;
    }
    std::string multiplicative() {
        std::string left = unary();
        while (error_.empty() && (isOp("*") || isOp("/"))) {
            left = asValue(std::move(left));
            // Only the left side is cast to REAL; SQLite divides in floating point when either
            // side is real.
            const bool divide = isOp("/");
            ++p_;
            std::string right = asValue(unary());
            // Access divides in floating point: 5 / 2 is 2.5.
            left = divide ? "(CAST(" + left + " AS REAL) / " + right + ")"
                          : "(" + left + " * " + right + ")";
        }
        if (error_.empty()) refuseOperator();
        return left;
    }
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
        std::string value = primary();
        if (error_.empty()) refuseOperator();
        return value;
    }

    std::string primary() {
        // A parenthesized part returns with the cond_ its inner orExpr left, so (a > b) stays a
        // condition while every other primary is a value.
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
            return quoteText(text);
        }
        case Tok::Op:
            if (tok.text == "(") {
                ++p_;
                if (isWord("Select")) return fail("a subquery is not supported");
                std::string inner = orExpr();
                if (!expectOp(")")) return {};
                return "(" + inner + ")";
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
        // These words count only when unbracketed, so [True] or [Null] stays a column name.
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
            // Keywords standing where a value belongs get their own message, such as 'a misplaced
            // And'.
            static const char* const reserved[] = {"And", "Or",      "Not", "Like",
                                                   "In",  "Between", "Is"};
            for (const char* w : reserved)
                if (isWord(w)) return fail(std::string("a misplaced ") + w);
        }
        // A name directly followed by ( is a call.
        if (isOp("(", 1)) return call();
        return nameChain();
    }

    std::string call() {
        const Token name = peek();
        p_ += 2; // the name and '('
        // Only these five aggregates are translated, lower-cased: Sum(x) becomes sum(x).
        static const char* const aggregates[] = {"Count", "Sum", "Avg", "Min", "Max"};
        const char* sqlName = nullptr;
        for (const char* a : aggregates)
            if (equalsNoCase(name.text, a)) sqlName = a;
        if (!sqlName || name.bracketed)
            return fail("the function " + name.text + " is not supported");
        if (isWord("Distinct") || isWord("DistinctRow"))
            return fail("an aggregate over distinct values is not supported");
        std::string arg;
        // Count(*) is the only place where a star is read as an argument.
        if (equalsNoCase(name.text, "Count") && isOp("*") && isOp(")", 1)) {
            ++p_;
            arg = "*";
        } else {
            // Any other argument is a full expression used as a value.
            arg = asValue(orExpr());
        }
        if (!error_.empty() || !expectOp(")")) return {};
        return asciiLowered(sqlName) + "(" + arg + ")";
    }

    // name, table.name, [a].[b], table.*
    std::string nameChain() {
        const Token first = peek();
        // Only a chain starting at the first token may end in .*.
        const bool wholeExpression = p_ == 0;
        ++p_;
        // Forms, Reports and Screen followed by ! or . are refused as form references.
        if (isFormRoot(first.text) && (isOp("!") || isOp(".")))
            return fail("a form reference (" + first.text + "!...) is not supported");
        if (isOp("!")) return fail("a form reference (!) is not supported");
        std::string sql = quoteName(first.text);
        int parts = 1;
        while (isOp(".")) {
            ++p_;
            if (isOp("*") && allowStar_ && wholeExpression && peek(1).kind == Tok::End &&
                parts == 1) {
                ++p_;
                return sql + ".*";
            }
            if (peek().kind != Tok::Name) return fail("a name missing after '.'");
            // Two parts at most, table and column; a.b.c is refused.
            if (++parts > 2) return fail("the name " + first.text + "... has too many parts");
            // Each part is quoted on its own: [t].[c] gives "t"."c".
            sql += "." + quoteName(peek().text);
            ++p_;
        }
        if (isOp("!")) return fail("a form reference (!) is not supported");
        return sql;
    }
};

// Gregorian leap rule; m must be 1 to 12, which the caller checks before calling.
int daysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : days[m - 1];
}

// Reads up to maxDigits digits; -1 when there is none.
int readNumber(std::string_view s, std::size_t& i, int maxDigits) {
    int value = 0, digits = 0;
    while (i < s.size() && digits < maxDigits && std::isdigit(static_cast<unsigned char>(s[i]))) {
        value = value * 10 + (s[i++] - '0');
        ++digits;
    }
    if (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) return -1;
    return digits ? value : -1;
}

void skipSpaces(std::string_view s, std::size_t& i) {
    while (i < s.size() && s[i] == ' ')
        ++i;
}

} // namespace

// Double quotes inside are doubled: a"b gives "a""b".
std::string quoteName(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

// Reads an optional date, then an optional time, and checks every range; returns dateText's
// output, or empty when anything is invalid.
std::string dateLiteralText(std::string_view s) {
    std::size_t i = 0;
    skipSpaces(s, i);
    // These fields stay as set here when the literal holds only a time.
    int year = 1899, month = 12, day = 30;
    bool hasDate = false;
    const std::size_t start = i;
    int a = readNumber(s, i, 4);
    // A first number followed by / or - begins a date; otherwise the text is read again from the
    // start as a time.
    if (a >= 0 && i < s.size() && (s[i] == '/' || s[i] == '-')) {
        const char sep = s[i++];
        // The first number's digit count picks the order: four digits mean year-month-day, fewer
        // mean month/day/year.
        const std::size_t firstLen = i - 1 - start;
        int b = readNumber(s, i, 2);
        // The second separator must match the first, so 1/2-3 is refused.
        if (b < 0 || i >= s.size() || s[i] != sep) return {};
        ++i;
        int c = readNumber(s, i, 4);
        if (c < 0) return {};
        if (firstLen == 4) { // yyyy-mm-dd
            year = a;
            month = b;
            day = c;
        } else { // m/d/y, as Access reads literals whatever the user's locale
            month = a;
            day = b;
            year = c;
            // yearLen counts the digits after the last separator; one or two digits are pivoted at
            // 30, so 29 becomes 2029 and 30 becomes 1930.
            const std::size_t yearLen = i - (s.substr(0, i).find_last_of(sep) + 1);
            if (yearLen <= 2) year += year < 30 ? 2000 : 1900;
        }
        // The day is checked against its month in that year, so day 29 of month 2 passes only in a
        // leap year.
        if (month < 1 || month > 12 || day < 1 || year < 100 || year > 9999 ||
            day > daysInMonth(year, month))
            return {};
        hasDate = true;
        skipSpaces(s, i);
    } else {
        i = start;
    }
    int hour = 0, minute = 0, second = 0;
    bool hasTime = false;
    // Whatever follows the date must be a time h:mm, with optional :ss and AM or PM.
    if (i < s.size()) {
        hour = readNumber(s, i, 2);
        if (hour < 0 || i >= s.size() || s[i] != ':') return {};
        ++i;
        minute = readNumber(s, i, 2);
        if (minute < 0) return {};
        if (i < s.size() && s[i] == ':') {
            ++i;
            second = readNumber(s, i, 2);
            if (second < 0) return {};
        }
        skipSpaces(s, i);
        if (i + 2 <= s.size() &&
            (equalsNoCase(s.substr(i, 2), "AM") || equalsNoCase(s.substr(i, 2), "PM"))) {
            // With AM or PM the hour must be 1 to 12; 12 AM becomes 0, 12 PM stays 12 and 1 PM
            // becomes 13.
            if (hour < 1 || hour > 12) return {};
            const bool pm = equalsNoCase(s.substr(i, 2), "PM");
            hour = hour % 12 + (pm ? 12 : 0);
            i += 2;
        }
        skipSpaces(s, i);
        // Any text left over refuses the whole literal.
        if (i != s.size() || hour > 23 || minute > 59 || second > 59) return {};
        hasTime = true;
    }
    if (!hasDate && !hasTime) return {};
    // The last flag is set only for a time-only literal whose time is not midnight.
    return dateText(year, month, day, hour, minute, second,
                    !hasDate && hasTime && (hour || minute || second));
}

namespace {

Translation translate(std::string_view access, bool allowStar, bool asCondition) {
    std::vector<Token> tokens;
    // The tokenizer's phrase completes a sentence ending in 'is not supported'.
    if (auto error = tokenize(access, tokens)) return {{}, *error + " is not supported"};
    // A lone End token means the text held only whitespace or nothing.
    if (tokens.size() == 1) return {{}, "an empty expression is not supported"};
    return Parser(std::move(tokens), allowStar).run(asCondition);
}

} // namespace

// A top-level condition is turned into -1 or 0 here, as in a field list.
Translation translateExpression(std::string_view access, bool allowStar) {
    return translate(access, allowStar, false);
}

// A condition keeps SQLite's own truth value and never accepts a star.
Translation translateCondition(std::string_view access) {
    return translate(access, false, true);
}

} // namespace zarn::data
