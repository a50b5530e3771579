/*
 * Parses a date literal's text: an optional date, year first (2024-1-31) or month first (1/31/24),
 * then an optional time h:mm or h:mm:ss with AM or PM, with spaces allowed between the parts.
 * readNumber and skipSpaces advance one shared index. Valid fields go to dateText, and text that
 * does not fit gives an empty string.
 */
#include "reader/query/expression.h"

#include "core/ascii_case.h"
#include "reader/values/date_text.h"
#include "reader/values/dates.h"

#include <cctype>

namespace zarn::reader {

namespace {

// Reads up to maxDigits digits; -1 when there is none.
int readNumber(std::string_view s, std::size_t& i, int maxDigits) {
    int value = 0, digits = 0;
    while (i < s.size() && digits < maxDigits && std::isdigit(static_cast<unsigned char>(s[i]))) {
        value = value * 10 + (s[i++] - '0');
        ++digits;
    }
    // A digit right after the limit means the field is too long. With maxDigits 4, "12345" stops
    // at 1234, sees the 5 and returns -1.
    if (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) return -1;
    return digits ? value : -1;
}

void skipSpaces(std::string_view s, std::size_t& i) {
    while (i < s.size() && s[i] == ' ')
        ++i;
}

} // namespace

std::string dateLiteralText(std::string_view s) {
    std::size_t i = 0;
    skipSpaces(s, i);
    int year = 1899, month = 12, day = 30;
    bool hasDate = false;
    const std::size_t start = i;
    int a = readNumber(s, i, 4);
    // Without / or - after the first number, the text is reread from start as a time, so "10:30"
    // is no date.
    if (a >= 0 && i < s.size() && (s[i] == '/' || s[i] == '-')) {
        const char sep = s[i++];
        // The first number's digit count picks the order: four digits mean year first, fewer mean
        // month first.
        const std::size_t firstLen = i - 1 - start;
        int b = readNumber(s, i, 2);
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
            const std::size_t yearLen = i - (s.substr(0, i).find_last_of(sep) + 1);
            // yearLen counts the digits after the last separator. A one- or two-digit year below
            // 30 goes to the 2000s, others to the 1900s: 1/2/29 is 2029 and 1/2/30 is 1930.
            if (yearLen <= 2) year += year < 30 ? 2000 : 1900;
        }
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
        if (i + 2 <= s.size() && (equalsIgnoringAsciiCase(s.substr(i, 2), "AM") ||
                                  equalsIgnoringAsciiCase(s.substr(i, 2), "PM"))) {
            if (hour < 1 || hour > 12) return {};
            const bool pm = equalsIgnoringAsciiCase(s.substr(i, 2), "PM");
            // 12 AM becomes 0, 12 PM stays 12, and 1 PM becomes 13.
            hour = hour % 12 + (pm ? 12 : 0);
            i += 2;
        }
        skipSpaces(s, i);
        // Leftover text, or a field out of range such as 24:00, rejects the whole literal.
        if (i != s.size() || hour > 23 || minute > 59 || second > 59) return {};
        hasTime = true;
    }
    if (!hasDate && !hasTime) return {};
    // The last argument is true only for a time alone that is not midnight.
    return dateText(year, month, day, hour, minute, second,
                    !hasDate && hasTime && (hour || minute || second));
}

} // namespace zarn::reader
