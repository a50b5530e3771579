/*
 * Shared token helpers for the statement parsers: matching words and operators, tokenizing a
 * statement after trimming its trailing semicolons and whitespace, taking off parentheses that
 * enclose a whole statement, and writing a run of tokens back as Access text.
 */
#include "reader/query/statement_tokens.h"

#include "core/ascii_case.h"

namespace zarn::reader::access {

// A bracketed [Select] is a name and never the keyword, so it does not match here.
bool isWordToken(const Token& t, const char* word) {
    return t.kind == Tok::Name && !t.bracketed && equalsIgnoringAsciiCase(t.text, word);
}
bool isOpToken(const Token& t, const char* op) {
    return t.kind == Tok::Op && t.text == op;
}

// Tokens are joined by single spaces, so "T.F" comes back as "T . F"; a string is requoted with
// double quotes, any inside it doubled.
std::string textOf(const std::vector<Token>& t, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t k = from; k < to; ++k) {
        if (k > from) out.push_back(' ');
        switch (t[k].kind) {
        case Tok::String:
            out.push_back('"');
            for (char c : t[k].text) {
                if (c == '"') out.push_back('"');
                out.push_back(c);
            }
            out.push_back('"');
            break;
        case Tok::Date:
            out += "#" + t[k].text + "#";
            break;
        case Tok::Name:
            out += t[k].bracketed ? "[" + t[k].text + "]" : t[k].text;
            break;
        default:
            out += t[k].text;
        }
    }
    return out;
}

std::optional<std::string> statementTokens(std::string_view text, std::vector<Token>& tokens) {
    while (!text.empty() && (text.back() == ';' || text.back() == ' ' || text.back() == '\t' ||
                             text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    // The tokenizer's reason, such as "an unclosed [name]", becomes "an unclosed [name] is not
    // supported".
    if (auto error = tokenize(text, tokens)) return *error + " is not supported";
    return std::nullopt;
}

void unwrapParentheses(std::vector<Token>& t) {
    // A few layers at most: each look goes through the whole statement.
    for (int layer = 0; layer < 16 && t.size() >= 3 && isOpToken(t.front(), "(") &&
                        isOpToken(t[t.size() - 2], ")");
         ++layer) {
        int depth = 0;
        std::size_t k = 0;
        // The scan stops where the first "(" closes; the whole is unwrapped only when that is the
        // ")" just before the End token.
        for (; k + 1 < t.size(); ++k) {
            if (isOpToken(t[k], "(")) ++depth;
            if (isOpToken(t[k], ")") && --depth == 0) break;
        }
        if (k != t.size() - 2) return; // "(a) + (b)": the first closes early
        t.erase(t.end() - 2);
        t.erase(t.begin());
    }
}

} // namespace zarn::reader::access
