#include "reader/query/tokens.h"

#include <cctype>

namespace zarn::reader::access {

namespace {

bool isNameStart(unsigned char c) {
    return std::isalpha(c) || c == '_' || c >= 0x80;
}
bool isNameChar(unsigned char c) {
    return std::isalnum(c) || c == '_' || c >= 0x80;
}

} // namespace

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
            if (k < s.size() && (s[k] == 'e' || s[k] == 'E')) {
                std::size_t e = k + 1;
                if (e < s.size() && (s[e] == '+' || s[e] == '-')) ++e;
                if (e < s.size() && std::isdigit(static_cast<unsigned char>(s[e]))) {
                    while (e < s.size() && std::isdigit(static_cast<unsigned char>(s[e])))
                        ++e;
                    k = e;
                }
            }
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
            i += t.text.size();
        }
        out.push_back(std::move(t));
    }
    out.push_back(Token{});
    return std::nullopt;
}

} // namespace zarn::reader::access
