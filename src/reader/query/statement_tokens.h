#pragma once
// What the parsers of Access SQL statements (a subquery's SELECT, a union
// query's text) share: their tokens and the text of a run of them.

#include "reader/query/tokens.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zarn::reader::access {

// Past this a translated statement is refused rather than built further.
inline constexpr std::size_t kLongestStatementSql = 1 << 20;

bool isWordToken(const Token& t, const char* word); // unbracketed, any case
bool isOpToken(const Token& t, const char* op);

// A statement's tokens, without a closing ';'; the error when it has none.
std::optional<std::string> statementTokens(std::string_view text, std::vector<Token>& tokens);

// Takes away parentheses around the whole: "(SELECT ...)".
void unwrapParentheses(std::vector<Token>& tokens);

// Tokens [from, to) back to Access's text, for the expression translator.
std::string textOf(const std::vector<Token>& tokens, std::size_t from, std::size_t to);

} // namespace zarn::reader::access
