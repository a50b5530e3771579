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
    return anyUnquoted(f, [&](std::size_t i) {
        return isDateLetter(f[i]) || startsNoCase(f, i, "AM/PM") || startsNoCase(f, i, "A/P");
    });
}

namespace {

// What a custom date format writes from: the moment, its calendar date and
// time of day, and whether an AM/PM in it counts hours to 12.
struct DateParts {
    const Moment& m;
    CivilDate c;
    int hour = 0, minute = 0, second = 0;
    bool twelve = false;
};

// d, dd ... dddddd (the day, its name, the short and long dates), ttttt (the
// long time) and c (the general date); false for a run of another length.
bool dayRun(char letter, std::size_t n, const DateParts& p, std::string& r) {
    const CivilDate& c = p.c;
    if (letter == 't') {
        if (n != 5) return false;
        r += std::to_string(p.hour % 12 == 0 ? 12 : p.hour % 12) + ":" + twoDigits(p.minute) + ":" +
             twoDigits(p.second) + (p.hour < 12 ? " AM" : " PM");
        return true;
    }
    if (letter == 'c') {
        if (n != 1) return false;
        r += generalDateText(p.m);
        return true;
    }
    if (n == 1)
        r += std::to_string(c.day);
    else if (n == 2)
        r += twoDigits(c.day);
    else if (n == 3)
        r += std::string(kDays[weekdayOf(p.m.day()) - 1]).substr(0, 3);
    else if (n == 4)
        r += kDays[weekdayOf(p.m.day()) - 1];
    else if (n == 5) // the short date
        r += std::to_string(c.month) + "/" + std::to_string(c.day) + "/" + std::to_string(c.year);
    else if (n == 6) // the long date
        r += std::string(kDays[weekdayOf(p.m.day()) - 1]) + ", " + kMonths[c.month - 1] + " " +
             std::to_string(c.day) + ", " + std::to_string(c.year);
    else
        return false;
    return true;
}

// m ... mmmm (minutes right after an hour), y, yy, yyyy and q.
bool calendarRun(char letter, std::size_t n, const DateParts& p, bool afterHour, std::string& r) {
    const CivilDate& c = p.c;
    switch (letter) {
    case 'm':
        if (afterHour && n <= 2)
            r += n == 1 ? std::to_string(p.minute) : twoDigits(p.minute);
        else if (n == 1)
            r += std::to_string(c.month);
        else if (n == 2)
            r += twoDigits(c.month);
        else if (n == 3)
            r += std::string(kMonths[c.month - 1]).substr(0, 3);
        else if (n == 4)
            r += kMonths[c.month - 1];
        else
            return false;
        return true;
    case 'y':
        if (n == 1)
            r += std::to_string(p.m.day() - dayNumber(c.year, 1, 1) + 1);
        else if (n == 2)
            r += twoDigits(c.year % 100);
        else if (n == 4)
            r += std::to_string(c.year);
        else
            return false;
        return true;
    default: // q
        r += std::to_string((c.month - 1) / 3 + 1);
        return n <= 1;
    }
}

// h, hh, n, nn, s, ss.
bool timeRun(char letter, std::size_t n, const DateParts& p, std::string& r) {
    const int h12 = p.hour % 12 == 0 ? 12 : p.hour % 12;
    const int value = letter == 'h'   ? (p.twelve ? h12 : p.hour)
                      : letter == 'n' ? p.minute
                                      : p.second;
    r += n == 1 ? std::to_string(value) : twoDigits(value);
    return n <= 2;
}

enum class Run { Written, NotAFormat, Refused };

// w (the day of the week) and ww (the week of the year, refused where
// Access's is not certain).
Run weekRun(std::size_t n, const DateParts& p, WeekRule weeks, std::string& r, std::string& why) {
    if (n == 1) {
        r += std::to_string((weekdayOf(p.m.day()) - weeks.firstDay + 7) % 7 + 1);
        return Run::Written;
    }
    if (n != 2) return Run::NotAFormat;
    const auto week = weekOfYear(p.m.day(), weeks);
    if (!week) {
        why = kUncertainWeek;
        return Run::Refused;
    }
    r += std::to_string(*week);
    return Run::Written;
}

// A run of n date letters (`letter` in lower case).
Run dateRun(char letter, std::size_t n, const DateParts& p, bool afterHour, WeekRule weeks,
            std::string& r, std::string& why) {
    bool ok = false;
    switch (letter) {
    case 'd':
    case 't':
    case 'c':
        ok = dayRun(letter, n, p, r);
        break;
    case 'm':
    case 'y':
    case 'q':
        ok = calendarRun(letter, n, p, afterHour, r);
        break;
    case 'h':
    case 'n':
    case 's':
        ok = timeRun(letter, n, p, r);
        break;
    case 'w':
        return weekRun(n, p, weeks, r, why);
    default:
        break;
    }
    return ok ? Run::Written : Run::NotAFormat;
}

// Whether an unquoted AM/PM or A/P stands in the format.
bool countsTo12(std::string_view f) {
    bool quoted = false;
    for (std::size_t i = 0; i < f.size(); ++i) {
        if (f[i] == '"') quoted = !quoted;
        if (!quoted && (startsNoCase(f, i, "AM/PM") || startsNoCase(f, i, "A/P"))) return true;
    }
    return false;
}

// What stands between the runs of date letters: a quoted literal, an
// escaped character, AM/PM or A/P, or a separator; false (why says so) for
// another character or an unclosed quote. i moves past it.
bool literalPart(std::string_view f, std::size_t& i, int hour, std::string& r, std::string& why) {
    const char ch = f[i];
    if (ch == '"') {
        const std::size_t close = quotedLiteral(f, i, r, why);
        if (close == std::string_view::npos) return false;
        i = close + 1;
    } else if (ch == '\\') {
        if (i + 1 < f.size()) r.push_back(f[i + 1]);
        i += 2;
    } else if (startsNoCase(f, i, "AM/PM")) {
        const bool upper = ch == 'A';
        r += hour < 12 ? (upper ? "AM" : "am") : (upper ? "PM" : "pm");
        i += 5;
    } else if (startsNoCase(f, i, "A/P")) {
        const bool upper = ch == 'A';
        r += hour < 12 ? (upper ? "A" : "a") : (upper ? "P" : "p");
        i += 3;
    } else if (std::string_view(" /:-,.()").find(ch) == std::string_view::npos) {
        why = std::string("the format character '") + ch + "'";
        return false;
    } else {
        r.push_back(ch);
        ++i;
    }
    return true;
}

} // namespace

bool customDate(const Moment& m, std::string_view f, std::string& out, std::string& why,
                WeekRule weeks) {
    const auto secs = static_cast<int>(m.secondOfDay());
    const DateParts p{m, civilOf(m.day()), secs / 3600, secs / 60 % 60, secs % 60, countsTo12(f)};
    std::string r;
    bool afterHour = false; // an m right after an hour is minutes
    for (std::size_t i = 0; i < f.size();) {
        const char ch = f[i];
        const bool literal = ch == '"' || ch == '\\' || startsNoCase(f, i, "AM/PM") ||
                             startsNoCase(f, i, "A/P") || !isDateLetter(ch);
        if (literal) {
            if (!literalPart(f, i, p.hour, r, why)) return false;
            continue;
        }
        const std::size_t n = runOf(f, i);
        const char lower = asciiLower(ch);
        switch (dateRun(lower, n, p, afterHour, weeks, r, why)) {
        case Run::Written:
            break;
        case Run::NotAFormat:
            why = "the format " + std::string(f.substr(i, n));
            return false;
        case Run::Refused:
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
