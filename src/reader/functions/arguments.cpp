// How the functions read their arguments and give their results.
#include "reader/functions/arguments.h"

#include "reader/values/number_text.h"

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <limits>

namespace zarn::reader {

bool isNullValue(sqlite3_value* v) {
    return sqlite3_value_type(v) == SQLITE_NULL;
}

bool looksLikeDate(std::string_view t) {
    auto shape = [&](std::string_view pattern) {
        if (t.size() != pattern.size()) return false;
        for (std::size_t k = 0; k < t.size(); ++k)
            if (pattern[k] == '9' ? (t[k] < '0' || t[k] > '9') : t[k] != pattern[k]) return false;
        return true;
    };
    return shape("9999-99-99") || shape("9999-99-99 99:99:99") || shape("99:99:99");
}

void failWith(sqlite3_context* ctx, std::string_view what, std::string_view message) {
    const std::string text = std::string(what) + ": " + std::string(message);
    sqlite3_result_error(ctx, text.c_str(), static_cast<int>(text.size()));
}

std::string_view rawText(sqlite3_value* v) {
    return {reinterpret_cast<const char*>(sqlite3_value_text(v)),
            static_cast<std::size_t>(sqlite3_value_bytes(v))};
}

bool plainDecimal(std::string_view s, double& out) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty() || !(std::isdigit(static_cast<unsigned char>(s.front())) || s.front() == '.'))
        return false;
    double value = 0;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), value);
    if (res.ec != std::errc() || res.ptr != s.data() + s.size() || !std::isfinite(value))
        return false;
    out = negative ? -value : value;
    return true;
}

bool numberOf(sqlite3_context* ctx, sqlite3_value* v, std::string_view what, Number& out) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        out = {true, sqlite3_value_int64(v), 0};
        return true;
    case SQLITE_FLOAT:
        out = {false, 0, sqlite3_value_double(v)};
        return true;
    case SQLITE_TEXT: {
        const std::string_view t = rawText(v);
        if (looksLikeDate(t)) {
            failWith(ctx, what, "a date is not supported here");
            return false;
        }
        out = {};
        if (plainDecimal(t, out.d)) return true;
        failWith(ctx, what, "the text '" + std::string(t.substr(0, 40)) + "' is no number");
        return false;
    }
    default:
        failWith(ctx, what, "the value is no number");
        return false;
    }
}

bool longOf(sqlite3_context* ctx, sqlite3_value* v, std::string_view what, std::int64_t& out) {
    Number n;
    if (!numberOf(ctx, v, what, n)) return false;
    // nearbyint rounds half to even in the default rounding mode.
    const double r = n.integer ? static_cast<double>(n.i) : std::nearbyint(n.d);
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) {
        failWith(ctx, what, "overflow");
        return false;
    }
    out = static_cast<std::int64_t>(r);
    return true;
}

bool textOf(sqlite3_context* ctx, sqlite3_value* v, std::string_view what, std::string& out) {
    if (auto marked = markedText(v)) {
        out = std::move(*marked);
        return true;
    }
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        out = displayInteger(sqlite3_value_int64(v));
        return true;
    case SQLITE_FLOAT:
        out = displayDouble(sqlite3_value_double(v));
        return true;
    case SQLITE_TEXT:
        out.assign(rawText(v));
        if (!looksLikeDate(out)) return true;
        failWith(ctx, what, "a date is not supported here");
        return false;
    default:
        failWith(ctx, what, "the value is no text");
        return false;
    }
}

void resultText(sqlite3_context* ctx, const std::string& text) {
    sqlite3_result_text(ctx, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

namespace {

constexpr unsigned kYesNoMark = 'Y';
constexpr unsigned kDateMark = 'D';

} // namespace

bool isYesNo(sqlite3_value* v) {
    return sqlite3_value_type(v) == SQLITE_INTEGER && sqlite3_value_subtype(v) == kYesNoMark;
}

bool markedDate(sqlite3_value* v, Moment& out) {
    return sqlite3_value_type(v) == SQLITE_TEXT && sqlite3_value_subtype(v) == kDateMark &&
           readKeptDate(rawText(v), out);
}

void resultYesNo(sqlite3_context* ctx, bool value) {
    sqlite3_result_int(ctx, value ? -1 : 0);
    sqlite3_result_subtype(ctx, kYesNoMark);
}

void resultDate(sqlite3_context* ctx, std::string_view what, const Moment& m) {
    if (!inDateRange(m)) return failWith(ctx, what, "a date out of range");
    resultText(ctx, keptDateText(m));
    sqlite3_result_subtype(ctx, kDateMark);
}

std::optional<std::string> markedText(sqlite3_value* v) {
    if (isYesNo(v)) return sqlite3_value_int64(v) != 0 ? "True" : "False";
    Moment m;
    if (markedDate(v, m)) return generalDateText(m);
    return std::nullopt;
}

bool dateArgument(sqlite3_context* ctx, sqlite3_value* v, std::string_view what, bool& isNull,
                  Moment& out) {
    isNull = isNullValue(v);
    if (isNull) return false;
    if (sqlite3_value_type(v) == SQLITE_TEXT && readKeptDate(rawText(v), out)) return true;
    failWith(ctx, what, "a value that is no date in the form dates are kept");
    return false;
}

} // namespace zarn::reader
