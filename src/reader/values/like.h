#pragma once
// How Access matches text: its Like and the letters it folds alike (its text
// order is text_order.h's). Pure functions, no locale.

#include <string_view>

namespace zarn::reader {

// Lower case of the Latin, Greek and Cyrillic letters Access folds alike.
char32_t accessLowerCase(char32_t c);

// Access's Like: '*' any run, '?' one character, '#' one digit, '[abc]',
// '[a-z]' and '[!abc]' character lists; case-insensitive, accent-sensitive.
bool accessLike(std::string_view text, std::string_view pattern);

} // namespace zarn::reader
