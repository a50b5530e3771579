// Access's date parts and DateSerial over the texts dates are kept in
// ('YYYY-MM-DD', with ' HH:MM:SS', or a time alone on 1899-12-30). Texts of
// other shapes are read by Access by the user's locale and are refused, as
// are numbers taken for dates and two-digit years (their century is a
// setting of the user's system).

#include "reader/access_text.h"
#include "reader/access_values.h"

#include <sqlite3.h>

namespace zarn::data {
namespace {

// The defaults are Access's day zero at midnight, so a text holding only a time keeps the date
// 1899-12-30.
struct DateParts {
    int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0;
};

// Reads n ASCII digits starting at `at` with no check of its own; dateOf calls it only after
// looksLikeDate has passed.
int digits(std::string_view s, std::size_t at, std::size_t n) {
    int v = 0;
    for (std::size_t k = at; k < at + n; ++k)
        v = v * 10 + (s[k] - '0');
    return v;
}

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
    // Years are counted from March so that the leap day falls at the end. Traced for 1970-01-01:
    // y=1969, era=4, yoe=369, doy=306, doe=135080, and 584388+135080-719468 = 0.
    y -= m <= 2;
    // Subtracting 399 makes the division round down for negative years.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy =
        (153 * static_cast<unsigned>(m + (m > 2 ? -3 : 9)) + 2) / 5 + static_cast<unsigned>(d) - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The inverse of daysFromCivil; z = 0 gives back 1970-01-01.
void civilFromDays(std::int64_t z, std::int64_t& y, int& m, int& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
}

// The date of a value; false with the query's error set, or with `isNull`.
bool dateOf(sqlite3_context* ctx, sqlite3_value* v, std::string_view what, bool& isNull,
            DateParts& out) {
    // A NULL sets isNull and no error, so the caller answers NULL.
    isNull = isNullValue(v);
    if (isNull) return false;
    // Any value that is not text becomes an empty view and is refused below, so numbers are never
    // read as dates.
    const std::string_view s =
        sqlite3_value_type(v) == SQLITE_TEXT
            ? std::string_view(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                               static_cast<std::size_t>(sqlite3_value_bytes(v)))
            : std::string_view();
    if (s.empty() || !looksLikeDate(s)) {
        failWith(ctx, what, "a value that is no date in the form dates are kept");
        return false;
    }
    out = {};
    std::size_t time = 0;
    // The date sits at fixed places (0, 5 and 8 in "YYYY-MM-DD"), and a time after it starts past
    // the space at 11.
    if (s.size() >= 10) {
        out.year = digits(s, 0, 4);
        out.month = digits(s, 5, 2);
        out.day = digits(s, 8, 2);
        time = 11;
    }
    // A length of exactly 10 is a date alone. Otherwise the time starts at 0 for a time alone
    // ("12:30:05" gives hour 12) or at 11.
    if (s.size() != 10) {
        out.hour = digits(s, time, 2);
        out.minute = digits(s, time + 3, 2);
        out.second = digits(s, time + 6, 2);
    }
    return true;
}

enum class Part { Year, Month, Day, Hour, Minute, Second, Weekday };

template <Part part> void datePart(sqlite3_context* ctx, int, sqlite3_value** argv) {
    static constexpr const char* names[] = {"Year",   "Month",  "Day",    "Hour",
                                            "Minute", "Second", "Weekday"};
    DateParts d;
    bool isNull = false;
    // When dateOf failed without a NULL, it has already set the query's error, so nothing more is
    // returned.
    if (!dateOf(ctx, argv[0], names[static_cast<int>(part)], isNull, d))
        return isNull ? sqlite3_result_null(ctx) : void();
    int r = 0;
    switch (part) {
    case Part::Year:
        r = d.year;
        break;
    case Part::Month:
        r = d.month;
        break;
    case Part::Day:
        r = d.day;
        break;
    case Part::Hour:
        r = d.hour;
        break;
    case Part::Minute:
        r = d.minute;
        break;
    case Part::Second:
        r = d.second;
        break;
    case Part::Weekday: // Sunday is 1; 1970-01-01 was a Thursday
        // Adding 7 keeps a negative remainder in range, and adding 4 moves the count from
        // Thursday. For 1970-01-01: (0+7+4)%7+1 = 5, which is Thursday when Sunday is 1.
        r = static_cast<int>(((daysFromCivil(d.year, d.month, d.day) % 7 + 7 + 4) % 7) + 1);
        break;
    }
    sqlite3_result_int(ctx, r);
}

// DateSerial(year, month, day): months and days beyond their range carry
// over (DateSerial(2024, 14, 0) is 2025-01-31).
void dateSerial(sqlite3_context* ctx, int, sqlite3_value** argv) {
    std::int64_t part[3] = {};
    for (int k = 0; k < 3; ++k) {
        // Unlike the date parts, DateSerial fails on a Null instead of answering NULL.
        if (isNullValue(argv[k]))
            return failWith(ctx, "DateSerial", "a Null where a number is needed");
        if (!longOf(ctx, argv[k], "DateSerial", part[k])) return;
        if (part[k] < -32768 || part[k] > 32767) return failWith(ctx, "DateSerial", "overflow");
    }
    if (part[0] < 100)
        return failWith(ctx, "DateSerial", "a year before 100 (its century is a setting)");
    // Months are folded into years. For DateSerial(2024, 14, 0): months = 24301, so year 2025 and
    // month 2, and day 0 steps back from 2025-02-01 to 2025-01-31.
    const std::int64_t months = part[0] * 12 + (part[1] - 1);
    // Subtracting 11 makes the division round down for negative month counts.
    const std::int64_t year = months >= 0 ? months / 12 : (months - 11) / 12;
    const int month = static_cast<int>(months - year * 12) + 1;
    const std::int64_t days = daysFromCivil(year, month, 1) + part[2] - 1;
    std::int64_t y = 0;
    int m = 0, d = 0;
    civilFromDays(days, y, m, d);
    // Carried-over days can move the year out of range even when the year given was at least 100.
    if (y < 100 || y > 9999) return failWith(ctx, "DateSerial", "a date out of range");
    resultText(ctx, dateText(static_cast<int>(y), m, d, 0, 0, 0, false));
}

constexpr Registered kDateFunctions[] = {
    {"zarn_year", 1, datePart<Part::Year>},       {"zarn_month", 1, datePart<Part::Month>},
    {"zarn_day", 1, datePart<Part::Day>},         {"zarn_hour", 1, datePart<Part::Hour>},
    {"zarn_minute", 1, datePart<Part::Minute>},   {"zarn_second", 1, datePart<Part::Second>},
    {"zarn_weekday", 1, datePart<Part::Weekday>}, {"zarn_dateserial", 3, dateSerial},
};

} // namespace

// The span views the static table, so it stays valid for the whole run.
std::span<const Registered> dateFunctions() {
    return kDateFunctions;
}

} // namespace zarn::data
