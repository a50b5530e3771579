#pragma once
// The tokens of Access's expression language, as saved queries store it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zarn::reader::access {

enum class Tok { End, Number, String, Date, Name, Op };

struct Token {
    Tok kind = Tok::End;
    std::string text;       // the name, the string's value, the operator, the number
    bool bracketed = false; // a [name]
};

// Splits an expression into tokens, ending with an End token; fails on an
// unclosed literal or an unknown character, saying which.
std::optional<std::string> tokenize(std::string_view s, std::vector<Token>& out);

} // namespace zarn::reader::access
