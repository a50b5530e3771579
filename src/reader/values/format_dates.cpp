// Format's dates: the named date and time formats and the custom ones (d,
// dd, ddd, dddd, ddddd, dddddd, w, ww, m, mm, mmm, mmmm, q, y, yy, yyyy, h,
// hh, n, nn, s, ss, ttttt, c, AM/PM, am/pm, A/P, a/p, literal text), under
// the English (United States) settings.

#include "reader/values/format.h"

#include "core/ascii_case.h"

#include <cstdio>

namespace zarn::reader::format {
namespace {

const char* const kMonths[] = {"January",   "February", "March",    "April",
                               "May",       "June",     "July",     "August",
                               "September", "October",  "November", "December"};
const char* const kDays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                             "Thursday", "Friday", "Saturday"};

std::string twoDigits(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

bool startsNoCase(std::string_view s, std::size_t at, std::string_view word) {
    return s.size() - at >= word.size() && equalsIgnoringAsciiCase(s.substr(at, word.size()), word);
}

// The length of a run of one letter (any case) from `at`.
std::size_t runOf(std::string_view f, std::size_t at) {
    std::size_t n = 1;
    while (at + n < f.size() && asciiLower(f[at + n]) == asciiLower(f[at]))
        ++n;
    return n;
}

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

bool customDate(const Moment& m, std::string_view f, std::string& out, std::string& why,
                WeekRule weeks) {
    const CivilDate c = civilOf(m.day());
    const auto secs = static_cast<int>(m.secondOfDay());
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
            const std::size_t close = quotedLiteral(f, i, r, why);
            if (close == std::string_view::npos) return false;
            i = close + 1;
            continue;
        }
        if (ch == '\\') {
            if (i + 1 < f.size()) r.push_back(f[i + 1]);
            i += 2;
            continue;
        }
        if (startsNoCase(f, i, "AM/PM")) {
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
            if (std::string_view(" /:-,.()").find(ch) == std::string_view::npos) {
                why = std::string("the format character '") + ch + "'";
                return false;
            }
            r.push_back(ch);
            ++i;
            continue;
        }
        const std::size_t n = runOf(f, i);
        bool ok = true;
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
            r += std::to_string((c.month - 1) / 3 + 1);
            break;
        case 'w':
            if (n == 1) {
                r += std::to_string((weekdayOf(m.day()) - weeks.firstDay + 7) % 7 + 1);
            } else if (n == 2) {
                const auto week = weekOfYear(m.day(), weeks);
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
            why = "the format " + std::string(f.substr(i, n));
            return false;
        }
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

} // namespace zarn::reader::format
