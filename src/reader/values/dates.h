#pragma once
// Dates inside the functions: the texts dates are kept in ('YYYY-MM-DD',
// with ' HH:MM:SS', or a time alone on 1899-12-30) read into a count of
// seconds, counted on from there, written back, and shown as Access shows a
// date in the English (United States) settings ("1/2/2003 4:05:06 PM").

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zarn::reader {

// A moment as seconds since 1899-12-30 00:00:00, on the proleptic Gregorian
// calendar (negative before it).
struct Moment {
    std::int64_t seconds = 0;
    std::int64_t day() const {
        return seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    }
    std::int64_t secondOfDay() const { return seconds - day() * 86400; }
};

struct CivilDate {
    int year = 1899, month = 12, day = 30;
};

// Days since 1899-12-30 of a civil date, and back.
std::int64_t dayNumber(std::int64_t year, int month, int day);
CivilDate civilOf(std::int64_t dayNumber);
bool isLeapYear(std::int64_t year);
int daysInMonth(int year, int month);
// 1 for Sunday ... 7 for Saturday.
int weekdayOf(std::int64_t dayNumber);

// How weeks are counted: the first day of the week (1 Sunday ... 7
// Saturday) and the year's first week (1 the week of January 1, 2 the first
// with at least four days of the year, 3 the first full week).
struct WeekRule {
    int firstDay = 1;
    int firstWeek = 1;
};
// The week of its year a day falls in, as DatePart("ww") and Format's "ww"
// give it: days before the first week count in the year before's last week,
// and under rule 2 the last days of December in the next year's first week
// are week 1. Nothing where Access's answer is not certain.
std::optional<int> weekOfYear(std::int64_t dayNumber, WeekRule rule);
// Why such a week is refused.
inline constexpr std::string_view kUncertainWeek =
    "a week late in December that Access may count as its year's last";

// A kept text read; false when it has none of the kept shapes.
bool readKeptDate(std::string_view text, Moment& out);
// Whether a moment lies in the years Access keeps (100 to 9999).
bool inDateRange(const Moment& m);
// The kept text of a moment in range.
std::string keptDateText(const Moment& m);
// Access's General Date: "1/2/2003 4:05:06 PM"; the date alone when the time
// is midnight, the time alone on 1899-12-30.
std::string generalDateText(const Moment& m);
// Access's serial number: days since 1899-12-30, the time as a fraction
// that counts forward even before it (-1.25 is 1899-12-29 06:00).
double serialOf(const Moment& m);
// The moment of a serial number, to the nearest second; false out of range.
bool momentOfSerial(double serial, Moment& out);

} // namespace zarn::reader
