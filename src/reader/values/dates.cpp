/*
 * Converts between calendar dates, the kept date texts and Access's serial numbers, all counted
 * from 1899-12-30. fromCivil and civilOf do the day arithmetic on 400-year eras of 146097 days,
 * and the constants below shift them to the 1899 epoch. A Moment holds seconds from that epoch;
 * the text and serial functions split it into day() and secondOfDay() before writing or reading.
 */
#include "reader/values/dates.h"

#include "reader/values/date_text.h"

#include <cmath>
#include <cstdio>

namespace zarn::reader {
namespace {

// Callers check the text with shaped first, so every byte read here is a digit.
int digits(std::string_view s, std::size_t at, std::size_t n) {
    int v = 0;
    for (std::size_t k = at; k < at + n; ++k)
        v = v * 10 + (s[k] - '0');
    return v;
}

// A '9' in the pattern stands for any digit and every other character must match exactly; the
// lengths must be equal, so "2003-1-02" fails.
bool shaped(std::string_view t, std::string_view pattern) {
    if (t.size() != pattern.size()) return false;
    for (std::size_t k = 0; k < t.size(); ++k)
        if (pattern[k] == '9' ? (t[k] < '0' || t[k] > '9') : t[k] != pattern[k]) return false;
    return true;
}

// Days since 1970-01-01 of a civil date, and back.
std::int64_t fromCivil(std::int64_t y, int m, int d) {
    // Years are counted from March, putting February last so a leap day needs no special case;
    // January and February belong to the year before.
    y -= m <= 2;
    // Floors the era for negative years: y = -1 gives era -1, not 0.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy =
        (153 * static_cast<unsigned>(m + (m > 2 ? -3 : 9)) + 2) / 5 + static_cast<unsigned>(d) - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Subtracting 719468 makes 1970-01-01 day zero.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Must stay defined before kFirstDay and kLastDay, which read it during the same initialisation of
// this file's constants.
const std::int64_t kEpoch = fromCivil(1899, 12, 30);

// 100-01-01 and 9999-12-31 as day numbers.
const std::int64_t kFirstDay = fromCivil(100, 1, 1) - kEpoch;
const std::int64_t kLastDay = fromCivil(9999, 12, 31) - kEpoch;

} // namespace

std::int64_t dayNumber(std::int64_t year, int month, int day) {
    return fromCivil(year, month, day) - kEpoch;
}

CivilDate civilOf(std::int64_t days) {
    // Undoes fromCivil's offsets, giving days since the start of a March-based era; the era is
    // floored as in fromCivil.
    std::int64_t z = days + kEpoch + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    CivilDate c;
    c.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    c.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February were counted in the year before, so they add one.
    c.year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (c.month <= 2));
    return c;
}

bool isLeapYear(std::int64_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeapYear(y) ? 29 : days[m - 1];
}

int weekdayOf(std::int64_t days) {
    // 1899-12-30 was a Saturday.
    return static_cast<int>(((days % 7) + 7 + 6) % 7) + 1;
}

bool readKeptDate(std::string_view s, Moment& out) {
    std::int64_t day = 0;
    std::size_t time = 0;
    const bool withDate = shaped(s, "9999-99-99") || shaped(s, "9999-99-99 99:99:99");
    if (withDate) {
        const int y = digits(s, 0, 4), m = digits(s, 5, 2), d = digits(s, 8, 2);
        if (m < 1 || m > 12 || d < 1 || d > daysInMonth(y, m)) return false;
        day = dayNumber(y, m, d);
        // A time, when present, starts after "YYYY-MM-DD ".
        time = 11;
    } else if (!shaped(s, "99:99:99")) {
        return false;
    }
    int h = 0, n = 0, sec = 0;
    // A length of 10 is a date alone; a time alone is read from offset 0 with day 0, so it falls
    // on 1899-12-30.
    if (s.size() != 10) {
        h = digits(s, time, 2);
        n = digits(s, time + 3, 2);
        sec = digits(s, time + 6, 2);
        if (h > 23 || n > 59 || sec > 59) return false;
    }
    out.seconds = day * 86400 + h * 3600 + n * 60 + sec;
    return true;
}

bool inDateRange(const Moment& m) {
    return m.day() >= kFirstDay && m.day() <= kLastDay;
}

std::string keptDateText(const Moment& m) {
    const CivilDate c = civilOf(m.day());
    const auto s = static_cast<int>(m.secondOfDay());
    // Day zero with a time gives the time alone, the shape readKeptDate reads back.
    return dateText(c.year, c.month, c.day, s / 3600, s / 60 % 60, s % 60, m.day() == 0 && s != 0);
}

std::string generalDateText(const Moment& m) {
    const CivilDate c = civilOf(m.day());
    const auto s = static_cast<int>(m.secondOfDay());
    char buf[64];
    std::string out;
    if (m.day() != 0) {
        std::snprintf(buf, sizeof buf, "%d/%d/%d", c.month, c.day, c.year);
        out = buf;
    }
    // Day zero never shows a date, so its midnight shows as "12:00:00 AM".
    if (s != 0 || m.day() == 0) {
        const int h = s / 3600;
        std::snprintf(buf, sizeof buf, "%s%d:%02d:%02d %s", out.empty() ? "" : " ",
                      h % 12 == 0 ? 12 : h % 12, s / 60 % 60, s % 60, h < 12 ? "AM" : "PM");
        out += buf;
    }
    return out;
}

double serialOf(const Moment& m) {
    const double fraction = static_cast<double>(m.secondOfDay()) / 86400.0;
    const auto day = static_cast<double>(m.day());
    // Before the epoch the fraction is subtracted: day -1 at 06:00 gives -1.25.
    return m.day() >= 0 ? day + fraction : day - fraction;
}

bool momentOfSerial(double serial, Moment& out) {
    // Accepts a day more on each side than the years allow; inDateRange below makes the final
    // check.
    if (!std::isfinite(serial) || serial < -657435.0 || serial >= 2958466.0) return false;
    const double whole = std::trunc(serial);
    std::int64_t seconds = std::llround(std::fabs(serial - whole) * 86400.0);
    auto day = static_cast<std::int64_t>(whole);
    if (seconds >= 86400) {
        seconds -= 86400;
        day += serial < 0 ? -1 : 1;
    }
    // For -1.25 this gives day -1 and 21600 seconds, so -64800 seconds, the Moment that serialOf
    // turns back into -1.25.
    out.seconds = day * 86400 + seconds;
    return inDateRange(out);
}

} // namespace zarn::reader
