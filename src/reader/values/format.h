#pragma once
// Format's pieces, shared by its number and its date and text halves: each
// writes the text Access gives under the English (United States) settings,
// or says why it refuses (a format outside what is read here is refused by
// name, never guessed).

#include "reader/values/dates.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace zarn::reader::format {

// A number under a custom number format ("#,##0.00", "0%", "0.0E+00",
// "(000) 000-0000", "#,##0,", up to four sections: positive, negative,
// zero, Null).
bool customNumber(double value, std::string_view format, std::string& out, std::string& why);
// The text of a custom number format's fourth section, which Null shows;
// false with `why` empty when the format has no such section.
bool nullSection(std::string_view format, std::string& out, std::string& why);
// A number under a named format ("Currency", "Fixed", "Percent"...); false
// with `why` empty when the name is none of them.
bool namedNumber(double value, std::string_view name, std::string& out, std::string& why);
bool isNumberName(std::string_view name);

// Whether a custom format reads a date (it holds d, m, y, h, n, s...).
bool isDateFormat(std::string_view format);
// `weeks` counts w (the day of the week) and ww (the week of the year).
bool customDate(const Moment& m, std::string_view format, std::string& out, std::string& why,
                WeekRule weeks = {});
bool namedDate(const Moment& m, std::string_view name, std::string& out, std::string& why);

// Whether a custom format is one for texts (@, &, <, >).
bool isTextFormat(std::string_view format);
// A second section, after ';', shows the zero-length text and Null.
bool customText(std::string_view text, std::string_view format, std::string& out, std::string& why);
// The text a text format's second section shows for Null; false with `why`
// empty when it has none.
bool textNullSection(std::string_view format, std::string& out, std::string& why);

// A quoted literal whose opening quote is at format[at]: its text added to
// out and the index of its closing quote, or npos (why says so) when it has
// none.
std::size_t quotedLiteral(std::string_view format, std::size_t at, std::string& out,
                          std::string& why);

// Calls found(i) at each index of a format that is neither inside quotes
// nor escaped by a backslash (a closing quote included) until it returns true;
// whether it did.
template <typename Found> bool anyUnquoted(std::string_view format, Found found) {
    bool quoted = false;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '"') quoted = !quoted;
        if (quoted) continue;
        if (format[i] == '\\') {
            ++i;
            continue;
        }
        if (found(i)) return true;
    }
    return false;
}

} // namespace zarn::reader::format
