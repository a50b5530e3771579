// Access's date parts and DateSerial over the texts dates are kept in
// ('YYYY-MM-DD', with ' HH:MM:SS', or a time alone on 1899-12-30). Texts of
// other shapes are read by Access by the user's locale and are refused, as
// are numbers taken for dates and two-digit years (their century is a
// setting of the user's system).

#include "reader/functions/arguments.h"
#include "reader/functions/function_table.h"

#include <sqlite3.h>

namespace zarn::reader {
namespace {

enum class Part { Year, Month, Day, Hour, Minute, Second, Weekday };

template <Part part> void datePart(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    static constexpr const char* names[] = {"Year",   "Month",  "Day",    "Hour",
                                            "Minute", "Second", "Weekday"};
    const char* what = names[static_cast<int>(part)];
    // Weekday's second argument: the first day of the week (1 Sunday ...
    // 7 Saturday; 0, the system's, is Sunday in the United States).
    std::int64_t first = 1;
    if (argc == 2) {
        if (isNullValue(argv[1])) return failWith(ctx, what, "a Null first day of the week");
        if (!longOf(ctx, argv[1], what, first)) return;
        if (first < 0 || first > 7)
            return failWith(ctx, what, "a first day of the week not 0 to 7");
        if (first == 0) first = 1;
    }
    Moment m;
    bool isNull = false;
    if (!dateArgument(ctx, argv[0], what, isNull, m))
        return isNull ? sqlite3_result_null(ctx) : void();
    const CivilDate c = civilOf(m.day());
    const auto s = static_cast<int>(m.secondOfDay());
    int r = 0;
    switch (part) {
    case Part::Year:
        r = c.year;
        break;
    case Part::Month:
        r = c.month;
        break;
    case Part::Day:
        r = c.day;
        break;
    case Part::Hour:
        r = s / 3600;
        break;
    case Part::Minute:
        r = s / 60 % 60;
        break;
    case Part::Second:
        r = s % 60;
        break;
    case Part::Weekday:
        r = (weekdayOf(m.day()) - static_cast<int>(first) + 7) % 7 + 1;
        break;
    }
    sqlite3_result_int(ctx, r);
}

// DateSerial(year, month, day): months and days beyond their range carry
// over (DateSerial(2024, 14, 0) is 2025-01-31).
void dateSerial(sqlite3_context* ctx, int, sqlite3_value** argv) {
    std::int64_t part[3] = {};
    for (int k = 0; k < 3; ++k) {
        if (isNullValue(argv[k]))
            return failWith(ctx, "DateSerial", "a Null where a number is needed");
        if (!longOf(ctx, argv[k], "DateSerial", part[k])) return;
        if (part[k] < -32768 || part[k] > 32767) return failWith(ctx, "DateSerial", "overflow");
    }
    if (part[0] < 100)
        return failWith(ctx, "DateSerial", "a year before 100 (its century is a setting)");
    const std::int64_t months = part[0] * 12 + (part[1] - 1);
    const std::int64_t year = months >= 0 ? months / 12 : (months - 11) / 12;
    const int month = static_cast<int>(months - year * 12) + 1;
    resultDate(ctx, "DateSerial", Moment{(dayNumber(year, month, 1) + part[2] - 1) * 86400});
}

constexpr AccessFunction kDateFunctions[] = {
    {{"Year", "zarn_year", 1, 1, Gives::Number}, datePart<Part::Year>},
    {{"Month", "zarn_month", 1, 1, Gives::Number}, datePart<Part::Month>},
    {{"Day", "zarn_day", 1, 1, Gives::Number}, datePart<Part::Day>},
    {{"Hour", "zarn_hour", 1, 1, Gives::Number}, datePart<Part::Hour>},
    {{"Minute", "zarn_minute", 1, 1, Gives::Number}, datePart<Part::Minute>},
    {{"Second", "zarn_second", 1, 1, Gives::Number}, datePart<Part::Second>},
    {{"Weekday", "zarn_weekday", 1, 2, Gives::Number}, datePart<Part::Weekday>},
    {{"DateSerial", "zarn_dateserial", 3, 3, Gives::Date}, dateSerial},
};

} // namespace

std::span<const AccessFunction> dateFunctions() {
    return kDateFunctions;
}

} // namespace zarn::reader
