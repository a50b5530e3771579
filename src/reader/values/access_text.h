#pragma once
// Text rules of the weapon database: how Access matches text, and how
// stored values become display texts (its text order is text_order.h's).
// Pure functions, no locale.

#include <cstdint>
#include <string>
#include <string_view>

namespace zarn::reader {

// Lower case of the Latin, Greek and Cyrillic letters Access folds alike.
char32_t accessLowerCase(char32_t c);

// Access's Like: '*' any run, '?' one character, '#' one digit, '[abc]',
// '[a-z]' and '[!abc]' character lists; case-insensitive, accent-sensitive.
bool accessLike(std::string_view text, std::string_view pattern);

// Display texts. Numbers are plain decimals with '.'; up to 15 significant
// digits as Access shows a Double. Non-finite values show as the empty text.
std::string displayInteger(std::int64_t value);
std::string displayDouble(double value);
// A Single in its short form: 0.15f shows as '0.15', not '0.150000005960464'.
std::string displaySingle(float value);
// Currency is stored as ten-thousandths.
std::string displayCurrency(std::int64_t tenThousandths);
// Days since 1899-12-30 (time as the fraction): 'YYYY-MM-DD', with
// ' HH:MM:SS' when there is a time of day; a time alone shows as 'HH:MM:SS'.
std::string displayDate(double days);
// Same text for a calendar date and a time of day; empty when out of range.
std::string dateText(int year, int month, int day, int hour, int minute, int second, bool timeOnly);

} // namespace zarn::reader
