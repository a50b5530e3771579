#pragma once
// How Access's functions read their arguments inside SQLite: a value as a
// number, a whole number (banker's rounding), or a text. A reading that
// fails has already set the query's error; the function then returns.

#include "reader/values/dates.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_context;
struct sqlite3_value;

namespace zarn::reader {

struct Number {
    bool integer = false;
    std::int64_t i = 0;
    double d = 0;
    double value() const { return integer ? static_cast<double>(i) : d; }
};

bool isNullValue(sqlite3_value* v);

// A text value's bytes as SQLite keeps them (UTF-8), without a copy.
std::string_view rawText(sqlite3_value* v);

// A plain decimal, [+-]digits[.digits][E[+-]digits] with spaces around it,
// read whatever the locale; false for anything else.
bool plainDecimal(std::string_view text, double& out);

// Whether a text has the shape dates are kept in ('YYYY-MM-DD', with a time,
// or a time alone): Access would read it as a date, whose text and number
// differ from ours, so the functions refuse it.
bool looksLikeDate(std::string_view text);

// Fails the query with "<what>: <message>".
void failWith(sqlite3_context* ctx, std::string_view what, std::string_view message);

// A number, or a text that is one (" 12.5 "); anything else fails.
bool numberOf(sqlite3_context* ctx, sqlite3_value* v, std::string_view what, Number& out);

// A number rounded half to even to a Long (-2^31 .. 2^31-1), as Access
// rounds an argument it needs whole; beyond a Long fails ("overflow").
bool longOf(sqlite3_context* ctx, sqlite3_value* v, std::string_view what, std::int64_t& out);

// The text of a value (a number as it shows); a date-shaped text fails.
bool textOf(sqlite3_context* ctx, sqlite3_value* v, std::string_view what, std::string& out);

void resultText(sqlite3_context* ctx, const std::string& text);

// Values that carry Access's type beside SQLite's: a Yes/No (-1 or 0) and a
// date (its kept text) are marked, so that & and the text functions show
// them as Access does ("True", "1/2/2003 4:05:06 PM"). The mark lives only
// from one function to the next; the translation marks the fields it knows.
bool isYesNo(sqlite3_value* v);
// The moment of a marked date; false for anything else.
bool markedDate(sqlite3_value* v, Moment& out);
void resultYesNo(sqlite3_context* ctx, bool value);
// A date result, marked; a moment out of range fails the query.
void resultDate(sqlite3_context* ctx, std::string_view what, const Moment& m);
// The text Access gives a marked value; none for any other.
std::optional<std::string> markedText(sqlite3_value* v);

// A date argument: a marked date, or a text in a kept shape (a date's own
// value that lost its mark on the way); false with the query's error set, or
// with `isNull`.
bool dateArgument(sqlite3_context* ctx, sqlite3_value* v, std::string_view what, bool& isNull,
                  Moment& out);

// The optional first day of the week and first week of the year from
// argument `at` on (DatePart, DateDiff, Format); false with the query's
// error set.
bool weekOptions(sqlite3_context* ctx, int argc, sqlite3_value** argv, int at,
                 std::string_view what, WeekRule& rule);

// A Currency is a whole number of ten-thousandths. A Double becomes one as
// the automation conversion does it: scaled by 10,000 in double precision,
// then rounded half to even; false beyond Currency's range.
bool currencyUnitsOf(double value, std::int64_t& units);
// A Currency result, as the double nearest its decimal; one too large for
// its ten-thousandths to be kept exactly in a double fails the query.
void resultCurrency(sqlite3_context* ctx, std::string_view what, std::int64_t units);

} // namespace zarn::reader
