// Format's dates and texts: the named date and time formats and the custom
// ones (d, dd, ddd, dddd, ddddd, dddddd, w, ww, m, mm, mmm, mmmm, q, y, yy,
// yyyy, h, hh, n, nn, s, ss, ttttt, c, AM/PM, am/pm, A/P, a/p, literal
// text), under the English (United
// States) settings; and @, &, < and > for texts.

#include "reader/values/format.h"

#include "core/ascii_case.h"
#include "core/utf8.h"

#include <cstdio>
#include <vector>

namespace zarn::reader::format {
namespace {

const char* const kMonths[] = {"January",   "February", "March",    "April",
                               "May",       "June",     "July",     "August",
                               "September", "October",  "November", "December"};
const char* const kDays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                             "Thursday", "Friday", "Saturday"};

// Pads to at least two digits with a leading zero: 7 gives "07", and 123 stays "123".
std::string twoDigits(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

// Case-insensitive match of `word` at offset `at`. The length check runs first, so substr never
// reads past the end. The check assumes `at` is no more than s.size().
bool startsNoCase(std::string_view s, std::size_t at, std::string_view word) {
    return s.size() - at >= word.size() && equalsIgnoringAsciiCase(s.substr(at, word.size()), word);
}

// The length of a run of one letter (any case) from `at`.
std::size_t runOf(std::string_view f, std::size_t at) {
    // Case is ignored, so "dDm" from 0 gives 2 and "mmmm" gives 4.
    std::size_t n = 1;
    while (at + n < f.size() && asciiLower(f[at + n]) == asciiLower(f[at]))
        ++n;
    return n;
}

// These are the letters that make a custom format a date format. 't' and 'c' only succeed later as
// the runs ttttt and c.
bool isDateLetter(char c) {
    switch (asciiLower(c)) {
    case 'd':
    case 'm':
    case 'y':
    case 'h':
    case 'n':
    case 's':
    case 'w':
    case 'q':
    case 't': // ttttt
    case 'c':
        return true;
    default:
        return false;
    }
}

} // namespace

// Text inside double quotes is skipped, and a backslash hides the character after it. So "0.00"
// and "\d" give false, while "yy" or "A/P" give true.
bool isDateFormat(std::string_view f) {
    bool quoted = false;
    for (std::size_t i = 0; i < f.size(); ++i) {
        if (f[i] == '"') quoted = !quoted;
        if (quoted) continue;
        if (f[i] == '\\') {
            ++i;
            continue;
        }
        if (isDateLetter(f[i]) || startsNoCase(f, i, "AM/PM") || startsNoCase(f, i, "A/P"))
            return true;
    }
    return false;
}

// Computes the civil date and the time of day once, then walks the format and appends each piece
// to a local string. On any unsupported piece it sets `why` and returns false, leaving `out`
// untouched.
bool customDate(const Moment& m, std::string_view f, std::string& out, std::string& why,
                WeekRule weeks) {
    const CivilDate c = civilOf(m.day());
    const auto secs = static_cast<int>(m.secondOfDay());
    // For example, 45296 seconds gives 12:34:56.
    const int hour = secs / 3600, minute = secs / 60 % 60, second = secs % 60;
    bool twelve = false;
    {
        bool quoted = false;
        for (std::size_t i = 0; i < f.size(); ++i) {
            if (f[i] == '"') quoted = !quoted;
            if (!quoted && (startsNoCase(f, i, "AM/PM") || startsNoCase(f, i, "A/P")))
                twelve = true;
        }
    }
    std::string r;
    bool afterHour = false; // an m right after an hour is minutes
    for (std::size_t i = 0; i < f.size();) {
        const char ch = f[i];
        const char lower = asciiLower(ch);
        if (ch == '"') {
            // quotedLiteral appends the quoted text to r and returns the closing quote's index, or
            // npos after setting `why`.
            const std::size_t close = quotedLiteral(f, i, r, why);
            if (close == std::string_view::npos) return false;
            i = close + 1;
            continue;
        }
        if (ch == '\\') {
            // A lone trailing backslash writes nothing, and i moves past the end.
            if (i + 1 < f.size()) r.push_back(f[i + 1]);
            i += 2;
            continue;
        }
        if (startsNoCase(f, i, "AM/PM")) {
            // Only the first letter's case picks the output's case, so "aM/pm" writes "am" or
            // "pm".
            const bool upper = ch == 'A';
            r += hour < 12 ? (upper ? "AM" : "am") : (upper ? "PM" : "pm");
            i += 5;
            continue;
        }
        if (startsNoCase(f, i, "A/P")) {
            const bool upper = ch == 'A';
            r += hour < 12 ? (upper ? "A" : "a") : (upper ? "P" : "p");
            i += 3;
            continue;
        }
        if (!isDateLetter(ch)) {
            // Any other character outside the date letters is refused, with `why` naming it.
            if (std::string_view(" /:-,.()").find(ch) == std::string_view::npos) {
                why = std::string("the format character '") + ch + "'";
                return false;
            }
            r.push_back(ch);
            ++i;
            continue;
        }
        // The run's length chooses the field: "mmm" gives n = 3 and so the abbreviated month.
        const std::size_t n = runOf(f, i);
        bool ok = true;
        // On the 12-hour clock, hour 0 shows as 12, 12 as 12, and 13 as 1.
        const int h12 = hour % 12 == 0 ? 12 : hour % 12;
        const int shownHour = twelve ? h12 : hour;
        switch (lower) {
        case 'd':
            if (n == 1)
                r += std::to_string(c.day);
            else if (n == 2)
                r += twoDigits(c.day);
            else if (n == 3)
                r += std::string(kDays[weekdayOf(m.day()) - 1]).substr(0, 3);
            else if (n == 4)
                r += kDays[weekdayOf(m.day()) - 1];
            else if (n == 5) // the short date
                r += std::to_string(c.month) + "/" + std::to_string(c.day) + "/" +
                     std::to_string(c.year);
            else if (n == 6) // the long date
                r += std::string(kDays[weekdayOf(m.day()) - 1]) + ", " + kMonths[c.month - 1] +
                     " " + std::to_string(c.day) + ", " + std::to_string(c.year);
            else
                ok = false;
            break;
        case 't': // the long time
            // ttttt is always on the 12-hour clock with its own AM/PM, whatever the format holds
            // elsewhere. For example, 13:05:09 gives "1:05:09 PM".
            if (n == 5)
                r += std::to_string(hour % 12 == 0 ? 12 : hour % 12) + ":" + twoDigits(minute) +
                     ":" + twoDigits(second) + (hour < 12 ? " AM" : " PM");
            else
                ok = false;
            break;
        case 'c': // the general date
            if (n == 1)
                r += generalDateText(m);
            else
                ok = false;
            break;
        case 'm':
            // In "h:mm" the m is minutes; in "mm/dd" it is the month. Runs of three or four m
            // after an hour still give the month's name.
            if (afterHour && n <= 2)
                r += n == 1 ? std::to_string(minute) : twoDigits(minute);
            else if (n == 1)
                r += std::to_string(c.month);
            else if (n == 2)
                r += twoDigits(c.month);
            else if (n == 3)
                r += std::string(kMonths[c.month - 1]).substr(0, 3);
            else if (n == 4)
                r += kMonths[c.month - 1];
            else
                ok = false;
            break;
        case 'y':
            // A single y is the day of the year: January 1 gives 1 and February 1 gives 32. A run
            // of three y is refused.
            if (n == 1)
                r += std::to_string(m.day() - dayNumber(c.year, 1, 1) + 1);
            else if (n == 2)
                r += twoDigits(c.year % 100);
            else if (n == 4)
                r += std::to_string(c.year);
            else
                ok = false;
            break;
        case 'h':
            // Runs longer than two set ok to false, and the run's text is then refused below.
            if (n > 2) ok = false;
            r += n == 1 ? std::to_string(shownHour) : twoDigits(shownHour);
            break;
        case 'n':
            if (n > 2) ok = false;
            r += n == 1 ? std::to_string(minute) : twoDigits(minute);
            break;
        case 's':
            if (n > 2) ok = false;
            r += n == 1 ? std::to_string(second) : twoDigits(second);
            break;
        case 'q':
            if (n > 1) ok = false;
            // Quarter from the month: April gives (4 - 1) / 3 + 1 = 2.
            r += std::to_string((c.month - 1) / 3 + 1);
            break;
        case 'w':
            if (n == 1) {
                // The weekday counted from weeks.firstDay. With firstDay 2, a Sunday (1) gives (1
                // - 2 + 7) % 7 + 1 = 7.
                r += std::to_string((weekdayOf(m.day()) - weeks.firstDay + 7) % 7 + 1);
            } else if (n == 2) {
                const auto week = weekOfYear(m.day(), weeks);
                // weekOfYear can return nothing for some dates and rules. The whole format is then
                // refused with kUncertainWeek.
                if (!week) {
                    why = kUncertainWeek;
                    return false;
                }
                r += std::to_string(*week);
            } else {
                ok = false;
            }
            break;
        default:
            ok = false;
            break;
        }
        if (!ok) {
            // `why` names the whole run, for example "the format yyy".
            why = "the format " + std::string(f.substr(i, n));
            return false;
        }
        // afterHour is set only by the date-letter run just written. The loop below copies the ':'
        // and ' ' that follow an hour while keeping it set.
        afterHour = lower == 'h';
        i += n;
        // Separators between an hour and its minutes keep the hour in view.
        while (afterHour && i < f.size() && (f[i] == ':' || f[i] == ' ')) {
            r.push_back(f[i]);
            ++i;
        }
    }
    out = std::move(r);
    return true;
}

// "General Date" goes straight to generalDateText, and the other names map to custom formats run
// through customDate. An unknown name returns false without setting `why`.
bool namedDate(const Moment& m, std::string_view name, std::string& out, std::string& why) {
    static const struct {
        const char* name;
        const char* format;
    } named[] = {
        {"Long Date", "dddd, mmmm d, yyyy"}, {"Medium Date", "dd-mmm-yy"},
        {"Short Date", "m/d/yyyy"},          {"Long Time", "h:nn:ss AM/PM"},
        {"Medium Time", "hh:nn AM/PM"},      {"Short Time", "hh:nn"},
    };
    if (equalsIgnoringAsciiCase(name, "General Date")) {
        out = generalDateText(m);
        return true;
    }
    for (const auto& n : named)
        if (equalsIgnoringAsciiCase(name, n.name)) return customDate(m, n.format, out, why);
    return false;
}

// A text format needs at least one of @ & < > and neither 0 nor #. The check ignores quotes, so
// "@" qualifies but "0@" does not.
bool isTextFormat(std::string_view f) {
    return f.find_first_of("@&<>") != std::string_view::npos &&
           f.find_first_of("0#") == std::string_view::npos;
}

namespace {

// A text format's sections: the one for texts, and the one for Null and
// the zero-length text after an unquoted ';'; false for more than two.
bool textSections(std::string_view f, std::string_view& first, std::string_view& second,
                  bool& two) {
    // With no unquoted ';', `first` is the whole format and `second` is left as it was.
    two = false;
    first = f;
    bool quoted = false;
    for (std::size_t i = 0; i < f.size(); ++i) {
        if (f[i] == '"') quoted = !quoted;
        if (quoted) continue;
        if (f[i] == '\\') {
            ++i;
        } else if (f[i] == ';') {
            // Finding a second unquoted ';' means a third section, which is refused.
            if (two) return false;
            two = true;
            first = f.substr(0, i);
            second = f.substr(i + 1);
        }
    }
    return true;
}

// A section of literal text only: quoted texts, escaped characters and
// plain ones.
bool literalSection(std::string_view f, std::string& out, std::string& why) {
    std::string r;
    for (std::size_t k = 0; k < f.size(); ++k) {
        const char ch = f[k];
        if (ch == '"') {
            k = quotedLiteral(f, k, r, why);
            if (k == std::string_view::npos) return false;
        } else if (ch == '\\' && k + 1 < f.size()) {
            r.push_back(f[++k]);
        } else if (std::string_view("@&<>!\\").find(ch) != std::string_view::npos) {
            why = "a section for Null with more than literal text";
            return false;
        } else {
            r.push_back(ch);
        }
    }
    // A section such as `""` yields nothing and is refused.
    if (r.empty()) {
        why = "an empty section for Null";
        return false;
    }
    out = std::move(r);
    return true;
}

} // namespace

// Succeeds only when there are exactly two sections and the second is literal text. With a single
// section it returns false without setting `why`.
bool textNullSection(std::string_view f, std::string& out, std::string& why) {
    std::string_view first, second;
    bool two = false;
    if (!textSections(f, first, second, two)) {
        why = "a text format with more than two sections";
        return false;
    }
    return two && literalSection(second, out, why);
}

bool customText(std::string_view text, std::string_view f, std::string& out, std::string& why) {
    {
        std::string_view first, second;
        bool two = false;
        if (!textSections(f, first, second, two)) {
            why = "a text format with more than two sections";
            return false;
        }
        // Only the zero-length text uses the second section. Any other text is formatted by the
        // first.
        if (two && text.empty()) return literalSection(second, out, why);
        f = first;
    }
    if (f.find('!') != std::string_view::npos) {
        why = "a text format with '!'";
        return false;
    }
    // Case changes are ASCII-only, so any byte of 0x80 or above is refused when the format holds
    // '<' or '>'.
    for (unsigned char c : text)
        if (c >= 0x80 && f.find_first_of("<>") != std::string_view::npos) {
            why = "a change of case of letters beyond ASCII";
            return false;
        }
    // The text's characters, each as its UTF-8 bytes.
    std::vector<std::string_view> chars;
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        // utf8At returns the character's byte length, and 0 when the bytes at i are not valid
        // UTF-8.
        const std::size_t n = utf8At(text, i, c);
        if (n == 0) {
            why = "a text that is not valid UTF-8";
            return false;
        }
        chars.push_back(text.substr(i, n));
        i += n;
    }
    std::size_t slots = 0;
    for (char c : f)
        slots += c == '@' || c == '&';
    // Characters fill the placeholders from the right; those left over come
    // before the first one.
    std::size_t have = chars.size();
    std::vector<std::string> fill(f.size());
    // Fills from the right. With text "abcd" and format "@-@@", the last slot gets "d", the next
    // "c", and the first gets the rest "ab", giving "ab-cd". With "x" and "@@&", the result is "
    // x".
    for (std::size_t k = f.size(); k-- > 0;) {
        if (f[k] != '@' && f[k] != '&') continue;
        --slots;
        if (slots == 0) {
            for (std::size_t j = 0; j < have; ++j)
                fill[k] += chars[j];
            // When the first placeholder is left with nothing, an '@' shows a space and an '&'
            // shows nothing.
            if (have == 0 && f[k] == '@') fill[k] = " ";
            have = 0;
        } else if (have > 0) {
            fill[k] = std::string(chars[--have]);
        } else if (f[k] == '@') {
            fill[k] = " ";
        }
    }
    std::string r;
    // The last '<' or '>' in the format wins. It is applied afterwards to the whole output,
    // literals included.
    int caseTo = 0; // -1 lower, 1 upper
    for (std::size_t k = 0; k < f.size(); ++k) {
        const char ch = f[k];
        if (ch == '<' || ch == '>') {
            caseTo = ch == '<' ? -1 : 1;
        } else if (ch == '@' || ch == '&') {
            r += fill[k];
        } else if (ch == '"') {
            k = quotedLiteral(f, k, r, why);
            if (k == std::string_view::npos) return false;
        } else if (ch == '\\' && k + 1 < f.size()) {
            r.push_back(f[++k]);
        } else {
            r.push_back(ch);
        }
    }
    // With no placeholders, the text follows the literal pieces, so format "Name: " and text "Ann"
    // give "Name: Ann".
    if (f.find_first_of("@&") == std::string_view::npos) r += text;
    if (caseTo != 0)
        for (char& c : r)
            c = caseTo < 0 ? asciiLower(c) : (c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c);
    out = std::move(r);
    return true;
}

} // namespace zarn::reader::format
