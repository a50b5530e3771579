#pragma once
// Format's pieces, shared by its number and its date and text halves: each
// writes the text Access gives under the English (United States) settings,
// or says why it refuses (a format outside what is read here is refused by
// name, never guessed).

#include "reader/access_dates.h"

#include <string>
#include <string_view>

namespace zarn::data::format {

// A number under a custom number format ("#,##0.00", "0%", "0.0E+00",
// "(000) 000-0000", up to three sections: positive, negative, zero).
bool customNumber(double value, std::string_view format, std::string& out, std::string& why);
// A number under a named format ("Currency", "Fixed", "Percent"...); false
// with `why` empty when the name is none of them.
bool namedNumber(double value, std::string_view name, std::string& out, std::string& why);
bool isNumberName(std::string_view name);

// Whether a custom format reads a date (it holds d, m, y, h, n, s...).
bool isDateFormat(std::string_view format);
bool customDate(const Moment& m, std::string_view format, std::string& out, std::string& why);
bool namedDate(const Moment& m, std::string_view name, std::string& out, std::string& why);

// Whether a custom format is one for texts (@, &, <, >).
bool isTextFormat(std::string_view format);
bool customText(std::string_view text, std::string_view format, std::string& out, std::string& why);

} // namespace zarn::data::format
