#pragma once
// How stored dates become the texts dates are kept and shown in. Pure
// functions, no locale.

#include <string>

namespace zarn::reader {

// Days since 1899-12-30 (time as the fraction): 'YYYY-MM-DD', with
// ' HH:MM:SS' when there is a time of day; a time alone shows as 'HH:MM:SS'.
std::string displayDate(double days);
// Same text for a calendar date and a time of day; empty when out of range.
std::string dateText(int year, int month, int day, int hour, int minute, int second, bool timeOnly);

} // namespace zarn::reader
