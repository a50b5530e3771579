/*
 * Maps each Access function name a query may call to the SQLite function that stands for it,
 * together with the least and most number of arguments it takes. plainFunction finds one entry by
 * a case-insensitive linear search of the table, and plainFunctions exposes the whole table in its
 * order.
 */
#include "reader/query/function_names.h"

#include "core/ascii_case.h"

namespace zarn::reader {
namespace {

// Each row gives the Access name, the SQLite name, the least and the most argument count. Lookup
// stops at the first name that matches, so a name listed twice would find only its first row.
constexpr PlainFunction kPlain[] = {
    {"Left", "zarn_left", 2, 2},
    {"Right", "zarn_right", 2, 2},
    {"Mid", "zarn_mid", 2, 3},
    {"Len", "zarn_len", 1, 1},
    {"InStr", "zarn_instr", 2, 4},
    {"UCase", "zarn_ucase", 1, 1},
    {"LCase", "zarn_lcase", 1, 1},
    {"Trim", "zarn_trim", 1, 1},
    {"LTrim", "zarn_ltrim", 1, 1},
    {"RTrim", "zarn_rtrim", 1, 1},
    {"Space", "zarn_space", 1, 1},
    {"String", "zarn_string", 2, 2},
    {"Replace", "zarn_replace", 3, 6},
    {"Asc", "zarn_asc", 1, 1},
    {"Chr", "zarn_chr", 1, 1},
    {"Int", "zarn_int", 1, 1},
    {"Fix", "zarn_fix", 1, 1},
    {"Abs", "zarn_abs", 1, 1},
    {"Sgn", "zarn_sgn", 1, 1},
    {"Sqr", "zarn_sqr", 1, 1},
    {"Round", "zarn_round", 1, 2},
    {"CInt", "zarn_cint", 1, 1},
    {"CLng", "zarn_clng", 1, 1},
    {"CDbl", "zarn_cdbl", 1, 1},
    {"CBool", "zarn_cbool", 1, 1},
    {"CStr", "zarn_cstr", 1, 1},
    {"CCur", "zarn_ccur", 1, 1},
    {"CSng", "zarn_csng", 1, 1},
    {"CDate", "zarn_cdate", 1, 1},
    {"Str", "zarn_str", 1, 1},
    {"Val", "zarn_val", 1, 1},
    {"IsNumeric", "zarn_isnumeric", 1, 1},
    {"Year", "zarn_year", 1, 1},
    {"Month", "zarn_month", 1, 1},
    {"Day", "zarn_day", 1, 1},
    {"Hour", "zarn_hour", 1, 1},
    {"Minute", "zarn_minute", 1, 1},
    {"Second", "zarn_second", 1, 1},
    {"Weekday", "zarn_weekday", 1, 2},
    {"DateSerial", "zarn_dateserial", 3, 3},
    {"TimeSerial", "zarn_timeserial", 3, 3},
    {"DateValue", "zarn_datevalue", 1, 1},
    {"DateAdd", "zarn_dateadd", 3, 3},
    {"DateDiff", "zarn_datediff", 3, 5},
    {"DatePart", "zarn_datepart", 2, 4},
    {"Now", "zarn_now", 0, 0},
    {"Date", "zarn_today", 0, 0},
    {"Time", "zarn_time", 0, 0},
    {"Format", "zarn_format", 1, 4},
};

} // namespace

const PlainFunction* plainFunction(std::string_view accessName) {
    for (const auto& f : kPlain)
        if (equalsIgnoringAsciiCase(accessName, f.access)) return &f;
    return nullptr;
}

std::span<const PlainFunction> plainFunctions() {
    return kPlain;
}

} // namespace zarn::reader
