// Counting with dates: TimeSerial, DateAdd, DateDiff and DatePart with
// Access's interval letters, and the clock of Now, Date and Time.

#include "core/ascii_case.h"
#include "reader/functions/arguments.h"
#include "reader/functions/function_table.h"
#include "reader/functions/query_clock.h"

#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <optional>

namespace zarn::reader {
namespace {

// One value for each interval letter intervalOf reads; DateAdd moves DayOfYear, Day and Weekday
// alike by a day, while DateDiff and DatePart tell some of them apart.
enum class Interval { Year, Quarter, Month, DayOfYear, Day, Weekday, Week, Hour, Minute, Second };

// Reads the interval as text and compares it whole with each letter set, ignoring ASCII case, so
// "YYYY" gives Year and "ww" reaches Week only by its own entry, never by "w". On false, the Null
// and unknown cases have set their error here; a failure of textOf is passed on as it left it.
bool intervalOf(sqlite3_context* ctx, sqlite3_value* v, std::string_view what, Interval& out) {
    if (isNullValue(v)) {
        failWith(ctx, what, "a Null interval");
        return false;
    }
    std::string text;
    if (!textOf(ctx, v, what, text)) return false;
    static const struct {
        const char* letters;
        Interval interval;
    } known[] = {{"yyyy", Interval::Year},   {"q", Interval::Quarter}, {"m", Interval::Month},
                 {"y", Interval::DayOfYear}, {"d", Interval::Day},     {"w", Interval::Weekday},
                 {"ww", Interval::Week},     {"h", Interval::Hour},    {"n", Interval::Minute},
                 {"s", Interval::Second}};
    for (const auto& k : known)
        if (equalsIgnoringAsciiCase(text, k.letters)) {
            out = k.interval;
            return true;
        }
    // At most 20 characters of the text are quoted, so a long argument cannot swell the message.
    failWith(ctx, what, "the interval '" + text.substr(0, 20) + "' is not supported");
    return false;
}

} // namespace

// The first day of the week: 1 Sunday ... 7 Saturday, 0 the system's
// (Sunday); the first week of the year: 1 the week of January 1, 2 the
// first four-day week, 3 the first full week, 0 the system's (1).
bool weekOptions(sqlite3_context* ctx, int argc, sqlite3_value** argv, int at,
                 std::string_view what, WeekRule& rule) {
    // Starts from WeekRule's defaults, so an argument that is not given leaves its setting as the
    // default.
    rule = WeekRule{};
    if (argc > at) {
        std::int64_t d = 1;
        // Only the Null case writes its own message here; any other failure is left as longOf
        // reported it.
        if (isNullValue(argv[at]) || !longOf(ctx, argv[at], what, d)) {
            if (isNullValue(argv[at])) failWith(ctx, what, "a Null first day of the week");
            return false;
        }
        if (d < 0 || d > 7) {
            failWith(ctx, what, "a first day of the week not 0 to 7");
            return false;
        }
        // 0, the system's first day, is taken as 1, Sunday.
        rule.firstDay = d == 0 ? 1 : static_cast<int>(d);
    }
    if (argc > at + 1) {
        std::int64_t w = 1;
        if (isNullValue(argv[at + 1]) || !longOf(ctx, argv[at + 1], what, w)) {
            if (isNullValue(argv[at + 1])) failWith(ctx, what, "a Null first week of the year");
            return false;
        }
        if (w < 0 || w > 3) {
            failWith(ctx, what, "a first week of the year not 0 to 3");
            return false;
        }
        rule.firstWeek = w == 0 ? 1 : static_cast<int>(w);
    }
    return true;
}

namespace {

// Which week a day falls in, counting weeks that start on firstDay.
std::int64_t weekIndex(std::int64_t day, int firstDay) {
    // (firstDay - 1 + 7 - 6) % 7 is firstDay % 7, the offset from Saturday's day 0 to the first
    // day. With firstDay 1, day 0 (a Saturday) is week -1 and day 1 (a Sunday) is week 0, so a
    // Saturday-to-Sunday DateDiff "ww" counts 1.
    const std::int64_t shifted = day - ((firstDay - 1 + 7 - 6) % 7); // day 0 is a Saturday
    // Rounds toward minus infinity, so days before day 0 still fall into whole weeks: a shifted
    // value of -1 gives week -1, not 0.
    return shifted >= 0 ? shifted / 7 : -((-shifted + 6) / 7);
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    // Division rounding toward minus infinity for a positive b: floorDiv(-1, 3600) is -1 where
    // plain division gives 0, so an hour boundary before day 0 is still counted.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// TimeSerial(hour, minute, second): beyond their range they carry over, a
// day or more onto the following days.
void timeSerial(sqlite3_context* ctx, int, sqlite3_value** argv) {
    std::int64_t part[3] = {};
    for (int k = 0; k < 3; ++k) {
        if (isNullValue(argv[k]))
            return failWith(ctx, "TimeSerial", "a Null where a number is needed");
        if (!longOf(ctx, argv[k], "TimeSerial", part[k])) return;
        // Each part must fit an Integer's range, -32768 to 32767, before the parts are combined.
        if (part[k] < -32768 || part[k] > 32767) return failWith(ctx, "TimeSerial", "overflow");
    }
    // The parts carry into one another: TimeSerial(25, 0, 0) is 90000 seconds, one day and one
    // hour after day 0.
    const std::int64_t seconds = part[0] * 3600 + part[1] * 60 + part[2];
    // Access counts a time before midnight back as a fraction of the day
    // before; such values are refused rather than guessed.
    if (seconds < 0) return failWith(ctx, "TimeSerial", "a time before midnight");
    resultDate(ctx, "TimeSerial", Moment{seconds});
}

// DateAdd(interval, number, date): months keep the day where the month has
// it, else its last day; a Null date gives Null.
void dateAdd(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Interval interval{};
    // The interval and the number are checked before the date, so a Null date gives Null only when
    // both are good.
    if (!intervalOf(ctx, argv[0], "DateAdd", interval)) return;
    if (isNullValue(argv[1])) return failWith(ctx, "DateAdd", "a Null where a number is needed");
    std::int64_t n = 0;
    if (!longOf(ctx, argv[1], "DateAdd", n)) return;
    Moment m;
    bool isNull = false;
    if (!dateArgument(ctx, argv[2], "DateAdd", isNull, m))
        return isNull ? sqlite3_result_null(ctx) : void();
    std::int64_t step = 0; // seconds
    switch (interval) {
    case Interval::Year:
    case Interval::Quarter:
    case Interval::Month: {
        // Years and quarters become months. DateAdd("m", 1, 2024-01-31) gives total 2024 * 12 + 1,
        // that is February 2024, and the day is min(31, 29) = 29.
        const std::int64_t months = n * (interval == Interval::Year      ? 12
                                         : interval == Interval::Quarter ? 3
                                                                         : 1);
        const CivilDate c = civilOf(m.day());
        const std::int64_t total = c.year * 12LL + (c.month - 1) + months;
        // The month reached must lie between January of year 100 and December of 9999; the time of
        // day is carried over unchanged.
        if (total < 100 * 12 || total > 9999 * 12 + 11)
            return failWith(ctx, "DateAdd", "a date out of range");
        const int year = static_cast<int>(total / 12), month = static_cast<int>(total % 12) + 1;
        const int day = std::min(c.day, daysInMonth(year, month));
        return resultDate(ctx, "DateAdd",
                          Moment{dayNumber(year, month, day) * 86400 + m.secondOfDay()});
    }
    case Interval::DayOfYear:
    case Interval::Day:
    case Interval::Weekday:
        step = 86400;
        break;
    case Interval::Week:
        step = 7 * 86400;
        break;
    case Interval::Hour:
        step = 3600;
        break;
    case Interval::Minute:
        step = 60;
        break;
    case Interval::Second:
        step = 1;
        break;
    }
    // The other intervals add a fixed number of seconds, so the time of day moves with hours,
    // minutes and seconds.
    resultDate(ctx, "DateAdd", Moment{m.seconds + n * step});
}

// DateDiff(interval, date1, date2[, firstday[, firstweek]]): how many
// boundaries of the interval lie between the two (midnights for days, the
// first day of the week for weeks, whatever the first week of the year);
// "w" counts whole weeks of days.
void dateDiff(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    Interval interval{};
    if (!intervalOf(ctx, argv[0], "DateDiff", interval)) return;
    WeekRule rule;
    if (!weekOptions(ctx, argc, argv, 3, "DateDiff", rule)) return;
    const int firstDay = rule.firstDay;
    Moment a, b;
    bool isNull = false;
    if (!dateArgument(ctx, argv[1], "DateDiff", isNull, a))
        return isNull ? sqlite3_result_null(ctx) : void();
    if (!dateArgument(ctx, argv[2], "DateDiff", isNull, b))
        return isNull ? sqlite3_result_null(ctx) : void();
    const CivilDate ca = civilOf(a.day()), cb = civilOf(b.day());
    std::int64_t r = 0;
    switch (interval) {
    case Interval::Year:
        // Only the years are compared: 2023-12-31 to 2024-01-01 counts 1.
        r = cb.year - ca.year;
        break;
    case Interval::Quarter:
        // Quarter numbers run on across years: 2023-12 to 2024-01 is (2024 * 4 + 0) - (2023 * 4 +
        // 3) = 1.
        r = (cb.year * 4LL + (cb.month - 1) / 3) - (ca.year * 4LL + (ca.month - 1) / 3);
        break;
    case Interval::Month:
        // Days are ignored, so January 31 to February 1 counts one month.
        r = (cb.year * 12LL + cb.month) - (ca.year * 12LL + ca.month);
        break;
    case Interval::DayOfYear:
    case Interval::Day:
        r = b.day() - a.day();
        break;
    case Interval::Weekday:
        // Division truncates toward zero: 13 days give 1 and -13 days give -1.
        r = (b.day() - a.day()) / 7;
        break;
    case Interval::Week:
        // Counts the starts of weeks on firstDay that are crossed; the first-week-of-the-year
        // setting does not change this count.
        r = weekIndex(b.day(), firstDay) - weekIndex(a.day(), firstDay);
        break;
    case Interval::Hour:
        // Whole hours are counted on floored seconds, so 00:59 to 01:00 counts 1 hour and 00:00 to
        // 00:59 counts 0.
        r = floorDiv(b.seconds, 3600) - floorDiv(a.seconds, 3600);
        break;
    case Interval::Minute:
        r = floorDiv(b.seconds, 60) - floorDiv(a.seconds, 60);
        break;
    case Interval::Second:
        r = b.seconds - a.seconds;
        break;
    }
    sqlite3_result_int64(ctx, r);
}

// DatePart(interval, date[, firstday[, firstweek]]).
void datePart(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    Interval interval{};
    if (!intervalOf(ctx, argv[0], "DatePart", interval)) return;
    WeekRule rule;
    if (!weekOptions(ctx, argc, argv, 2, "DatePart", rule)) return;
    Moment m;
    bool isNull = false;
    if (!dateArgument(ctx, argv[1], "DatePart", isNull, m))
        return isNull ? sqlite3_result_null(ctx) : void();
    const CivilDate c = civilOf(m.day());
    const std::int64_t s = m.secondOfDay();
    std::int64_t r = 0;
    switch (interval) {
    case Interval::Year:
        r = c.year;
        break;
    case Interval::Quarter:
        r = (c.month - 1) / 3 + 1;
        break;
    case Interval::Month:
        r = c.month;
        break;
    case Interval::DayOfYear:
        // Counted from January 1 of the same year, which gives 1.
        r = m.day() - dayNumber(c.year, 1, 1) + 1;
        break;
    case Interval::Day:
        r = c.day;
        break;
    case Interval::Weekday:
        // A day whose weekdayOf equals the first day gives 1, and the day before it gives 7.
        r = (weekdayOf(m.day()) - rule.firstDay + 7) % 7 + 1;
        break;
    case Interval::Week:
        // weekOfYear may give no week, and that case is refused rather than guessed.
        if (const auto week = weekOfYear(m.day(), rule)) {
            r = *week;
            break;
        }
        return failWith(ctx, "DatePart", kUncertainWeek);
    case Interval::Hour:
        r = s / 3600;
        break;
    case Interval::Minute:
        r = s / 60 % 60;
        break;
    case Interval::Second:
        r = s % 60;
        break;
    }
    sqlite3_result_int64(ctx, r);
}

// The run's one reading of the clock, which the engine registered the
// function with.
bool now(sqlite3_context* ctx, std::string_view what, Moment& out) {
    // The engine hands over the run's clock as user data, so Now, Date and Time in one query share
    // one reading and agree with each other. A missing clock or an empty reading is an error.
    const auto* clock = static_cast<const QueryClock*>(sqlite3_user_data(ctx));
    if (!clock || !clock->reading) {
        failWith(ctx, what, "the clock could not be read");
        return false;
    }
    out = *clock->reading;
    return true;
}

enum class Clock { Now, Date, Time };

template <Clock which> void clockFunction(sqlite3_context* ctx, int, sqlite3_value**) {
    static constexpr const char* what = which == Clock::Now    ? "Now"
                                        : which == Clock::Date ? "Date"
                                                               : "Time";
    Moment m;
    if (!now(ctx, what, m)) return;
    // Date keeps only the midnight of the day; Time keeps only the seconds into the day, set on
    // day 0.
    if (which == Clock::Date) m.seconds = m.day() * 86400;
    if (which == Clock::Time) m.seconds = m.secondOfDay();
    resultDate(ctx, what, m);
}

// The optional week arguments of DateDiff sit at positions 3 and 4 and those of DatePart at 2 and
// 3, matching the positions each passes to weekOptions.
constexpr AccessFunction kDateIntervalFunctions[] = {
    {{"TimeSerial", "zarn_timeserial", 3, 3, Gives::Date}, timeSerial},
    {{"DateAdd", "zarn_dateadd", 3, 3, Gives::Date}, dateAdd},
    {{"DateDiff", "zarn_datediff", 3, 5, Gives::Number}, dateDiff},
    {{"DatePart", "zarn_datepart", 2, 4, Gives::Number}, datePart},
    {{"Now", "zarn_now", 0, 0, Gives::Date}, clockFunction<Clock::Now>},
    {{"Date", "zarn_today", 0, 0, Gives::Date}, clockFunction<Clock::Date>},
    {{"Time", "zarn_time", 0, 0, Gives::Date}, clockFunction<Clock::Time>},
};

} // namespace

// Reads the local time once. If time() or localtime_r fails, it returns an empty QueryClock, and
// now() then refuses with "the clock could not be read".
QueryClock readQueryClock() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    if (t == static_cast<std::time_t>(-1) || !localtime_r(&t, &local)) return {};
    // tm_year counts from 1900 and tm_mon from 0. A leap second (tm_sec 60) is held at 59, so the
    // time never runs into the next minute.
    return {Moment{dayNumber(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) * 86400 +
                   local.tm_hour * 3600 + local.tm_min * 60 + std::min(local.tm_sec, 59)}};
}

std::span<const AccessFunction> dateIntervalFunctions() {
    return kDateIntervalFunctions;
}

} // namespace zarn::reader
