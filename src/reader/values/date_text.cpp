/*
 * Turns a stored date value into the text it is kept and shown in. displayDate splits a day count
 * into whole days and seconds of the day, maps the day to a calendar date through civilOf, and
 * hands the parts to dateText, which checks their ranges and picks one of three shapes.
 */
#include "reader/values/date_text.h"

#include "reader/values/dates.h"

#include <cmath>
#include <cstdio>

namespace zarn::reader {

std::string dateText(int year, int month, int day, int hour, int minute, int second,
                     bool timeOnly) {
    // Any field out of range gives the empty text, never a partial one.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 ||
        hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return {};
    char buf[40];
    if (timeOnly) {
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", hour, minute, second);
    } else if (hour == 0 && minute == 0 && second == 0) {
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
    } else {
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour,
                      minute, second);
    }
    return buf;
}

std::string displayDate(double days) {
    // Access's limits: years 100 to 9999.
    if (!std::isfinite(days) || days < -657434.0 || days > 2958465.999999) return {};
    // Negative values count days backwards but keep the time as a positive
    // fraction: -1.25 is 1899-12-29 06:00.
    const double whole = std::trunc(days);
    const double fraction = std::fabs(days - whole);
    // Rounding to the nearest second can reach 86400 (0.9999999 of a day), so the next step
    // carries it into the following day, away from zero for negative values: -1.9999999 becomes
    // day -2 at 00:00:00.
    long long seconds = std::llround(fraction * 86400.0);
    long long dayNumber = static_cast<long long>(whole);
    if (seconds >= 86400) {
        seconds -= 86400;
        dayNumber += days < 0 ? -1 : 1;
    }
    const CivilDate date = civilOf(dayNumber);
    // Only day zero with a time shows the time alone; midnight on day zero still shows as
    // 1899-12-30.
    const bool timeOnly = dayNumber == 0 && seconds != 0;
    return dateText(date.year, date.month, date.day, static_cast<int>(seconds / 3600),
                    static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60), timeOnly);
}

} // namespace zarn::reader
