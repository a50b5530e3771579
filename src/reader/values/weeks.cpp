// Week numbers of the year under Access's three rules for the first week,
// with the one fault Access is known to keep: under the first four-day week
// with weeks from Monday, the last Monday of a year before a leap year,
// which opens the next year's first week, is counted as week 53 of its own
// year (12/29/2003, 12/31/1855, 12/30/1895). Access's functions count it so
// and its rows show it so; the same day under other first days of the week
// is refused, as is a year before a century year that is no leap year.

#include "reader/values/dates.h"

namespace zarn::reader {
namespace {

std::int64_t weekStartOf(std::int64_t day, int firstDay) {
    return day - (weekdayOf(day) - firstDay + 7) % 7;
}

// The first day of a year's week 1.
std::int64_t firstWeekStart(std::int64_t year, WeekRule rule) {
    const std::int64_t january1 = dayNumber(year, 1, 1);
    const std::int64_t start = weekStartOf(january1, rule.firstDay);
    const std::int64_t daysBefore = january1 - start; // of that week, in the year before
    if (rule.firstWeek == 1 || daysBefore == 0 || (rule.firstWeek == 2 && daysBefore <= 3))
        return start;
    return start + 7;
}

} // namespace

std::optional<int> weekOfYear(std::int64_t day, WeekRule rule) {
    const int year = civilOf(day).year;
    const std::int64_t start = weekStartOf(day, rule.firstDay);
    std::int64_t first = firstWeekStart(year, rule);
    if (day < first) {
        first = firstWeekStart(year - 1, rule);
    } else if (rule.firstWeek == 2 && day >= firstWeekStart(year + 1, rule)) {
        if (day != start || year % 4 != 3) return 1;
        // The week's first day, late in a year before a leap year: the fault.
        if (rule.firstDay != 2 || !isLeapYear(year + 1)) return std::nullopt;
    }
    return static_cast<int>((start - first) / 7 + 1);
}

} // namespace zarn::reader
