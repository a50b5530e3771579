#include "reader/query/tokens.h"

#include <cctype>

namespace zarn::reader::access {

namespace {

using Error = std::optional<std::string>;

bool isNameStart(unsigned char c) {
    return std::isalpha(c) || c == '_' || c >= 0x80;
}
bool isNameChar(unsigned char c) {
    return std::isalnum(c) || c == '_' || c >= 0x80;
}
bool isDigitAt(std::string_view s, std::size_t k) {
    return k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]));
}

// Each reader below takes the token that starts at s[i] into t and moves i
// past it, or says why it cannot.

// [name]: any characters up to the closing bracket.
Error readBracketedName(std::string_view s, std::size_t& i, Token& t) {
    const std::size_t close = s.find(']', i + 1);
    if (close == std::string_view::npos) return "an unclosed [name]";
    t.kind = Tok::Name;
    t.text = std::string(s.substr(i + 1, close - i - 1));
    t.bracketed = true;
    i = close + 1;
    return std::nullopt;
}

// "text" or 'text', its quote doubled inside for one.
Error readText(std::string_view s, std::size_t& i, Token& t) {
    const char quote = s[i];
    t.kind = Tok::String;
    std::size_t k = i + 1;
    for (;;) {
        if (k >= s.size()) return "an unclosed text literal";
        if (s[k] == quote) {
            if (k + 1 < s.size() && s[k + 1] == quote) {
                t.text.push_back(s[k]);
                k += 2;
                continue;
            }
            break;
        }
        t.text.push_back(s[k++]);
    }
    i = k + 1;
    return std::nullopt;
}

// #date#, its text as it stands.
Error readDate(std::string_view s, std::size_t& i, Token& t) {
    const std::size_t close = s.find('#', i + 1);
    if (close == std::string_view::npos) return "an unclosed #date# literal";
    t.kind = Tok::Date;
    t.text = std::string(s.substr(i + 1, close - i - 1));
    i = close + 1;
    return std::nullopt;
}

// digits[.digits][E[+-]digits], or .digits...; a name character right after
// it is refused.
Error readNumber(std::string_view s, std::size_t& i, Token& t) {
    std::size_t k = i;
    while (isDigitAt(s, k))
        ++k;
    if (k < s.size() && s[k] == '.') {
        ++k;
        while (isDigitAt(s, k))
            ++k;
    }
    if (k < s.size() && (s[k] == 'e' || s[k] == 'E')) {
        std::size_t e = k + 1;
        if (e < s.size() && (s[e] == '+' || s[e] == '-')) ++e;
        if (isDigitAt(s, e)) {
            while (isDigitAt(s, e))
                ++e;
            k = e;
        }
    }
    if (k < s.size() && isNameChar(static_cast<unsigned char>(s[k])))
        return "the number " + std::string(s.substr(i, k - i + 1)) + "...";
    t.kind = Tok::Number;
    t.text = std::string(s.substr(i, k - i));
    i = k;
    return std::nullopt;
}

Error readName(std::string_view s, std::size_t& i, Token& t) {
    std::size_t k = i;
    while (k < s.size() && isNameChar(static_cast<unsigned char>(s[k])))
        ++k;
    t.kind = Tok::Name;
    t.text = std::string(s.substr(i, k - i));
    i = k;
    return std::nullopt;
}

// <=, >=, <> or one of the one-character operators.
Error readOperator(std::string_view s, std::size_t& i, Token& t) {
    static const char* const two[] = {"<=", ">=", "<>"};
    const char c = s[i];
    t.kind = Tok::Op;
    for (const char* op : two)
        if (s.substr(i, 2) == op) t.text = op;
    if (t.text.empty()) {
        if (std::string_view("=<>+-*/\\^&(),.!").find(c) == std::string_view::npos)
            return std::string("the character '") + c + "'";
        t.text = std::string(1, c);
    }
    i += t.text.size();
    return std::nullopt;
}

Error readToken(std::string_view s, std::size_t& i, Token& t) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == '[') return readBracketedName(s, i, t);
    if (c == '"' || c == '\'') return readText(s, i, t);
    if (c == '#') return readDate(s, i, t);
    if (std::isdigit(c) || (c == '.' && isDigitAt(s, i + 1))) return readNumber(s, i, t);
    if (isNameStart(c)) return readName(s, i, t);
    return readOperator(s, i, t);
}

} // namespace

std::optional<std::string> tokenize(std::string_view s, std::vector<Token>& out) {
    // SQLite ends a statement's text at a NUL, so one inside a literal or a
    // name would cut the translated SQL short.
    if (s.find('\0') != std::string_view::npos) return "a NUL character";
    std::size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        Token t;
        if (Error error = readToken(s, i, t)) return error;
        out.push_back(std::move(t));
    }
    out.push_back(Token{});
    return std::nullopt;
}

} // namespace zarn::reader::access
