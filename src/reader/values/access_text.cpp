#include "reader/values/access_text.h"

#include "core/utf8.h"
#include "reader/values/dates.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace zarn::reader {
namespace {

// Decodes one UTF-8 sequence; a malformed byte stands for itself in a private
// range so that every input still has a deterministic order.
char32_t nextCodePoint(std::string_view s, std::size_t& i) {
    char32_t c = 0;
    if (const std::size_t length = utf8At(s, i, c); length != 0) {
        i += length;
        return c;
    }
    return 0x110000 + static_cast<unsigned char>(s[i++]);
}

char32_t lowerCase(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    if (c >= 0x100 && c <= 0x137) return c | 1;
    if (c >= 0x139 && c <= 0x148) return (c & 1) ? c + 1 : c;
    if (c >= 0x14A && c <= 0x177) return c | 1;
    if (c == 0x178) return 0xFF;
    if (c >= 0x179 && c <= 0x17E) return (c & 1) ? c + 1 : c;
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32; // Greek
    if (c >= 0x410 && c <= 0x42F) return c + 32;               // Cyrillic
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    return c;
}

// Character class of Like: matches c (already a unit) against "[...]".
bool inCharList(const std::u32string& list, bool negate, char32_t c) {
    const char32_t lc = lowerCase(c);
    bool found = false;
    for (std::size_t k = 0; k < list.size() && !found; ++k) {
        if (k + 2 < list.size() && list[k + 1] == '-') {
            const char32_t lo = lowerCase(list[k]), hi = lowerCase(list[k + 2]);
            found = lc >= lo && lc <= hi;
            k += 2;
        } else {
            found = lowerCase(list[k]) == lc;
        }
    }
    return found != negate;
}

std::u32string decode(std::string_view s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();)
        out.push_back(nextCodePoint(s, i));
    return out;
}

// One element of a Like pattern: '*', or something that matches exactly one
// character.
struct LikeToken {
    enum class Kind { Star, Any, Digit, List, Char } kind = Kind::Char;
    char32_t c = 0;      // Char, already folded to lower case
    std::u32string list; // List, as written between the brackets
    bool negate = false; // List: [!...]
};

// The pattern's elements; false for a '[' without its ']', which Access
// refuses and which therefore matches nothing.
bool likeTokens(const std::u32string& p, std::vector<LikeToken>& out) {
    for (std::size_t pi = 0; pi < p.size(); ++pi) {
        LikeToken t;
        switch (p[pi]) {
        case '*':
            t.kind = LikeToken::Kind::Star;
            break;
        case '?':
            t.kind = LikeToken::Kind::Any;
            break;
        case '#':
            t.kind = LikeToken::Kind::Digit;
            break;
        case '[': {
            const std::size_t close = p.find(']', pi + 1);
            if (close == std::u32string::npos) return false;
            std::size_t start = pi + 1;
            if (start < close && p[start] == '!') {
                t.negate = true;
                ++start;
            }
            t.kind = LikeToken::Kind::List;
            t.list = p.substr(start, close - start);
            pi = close;
            break;
        }
        default:
            t.c = lowerCase(p[pi]);
        }
        out.push_back(std::move(t));
    }
    return true;
}

bool likeOne(const LikeToken& t, char32_t tc) {
    switch (t.kind) {
    case LikeToken::Kind::Any:
        return true;
    case LikeToken::Kind::Digit:
        return tc >= '0' && tc <= '9';
    case LikeToken::Kind::List:
        return inCharList(t.list, t.negate, tc);
    case LikeToken::Kind::Char:
        return t.c == lowerCase(tc);
    case LikeToken::Kind::Star:
        break;
    }
    return false;
}

// Matching that remembers only the last '*' met: when the text stops
// fitting, that star takes one more character and matching resumes behind
// it. Every other element takes exactly one character, so an earlier star
// never needs to take more, and the time stays within text times pattern.
bool likeMatch(const std::u32string& t, const std::vector<LikeToken>& p) {
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t ti = 0, pi = 0, afterStar = kNone, starText = 0;
    while (ti < t.size()) {
        if (pi < p.size() && p[pi].kind == LikeToken::Kind::Star) {
            afterStar = ++pi;
            starText = ti;
        } else if (pi < p.size() && likeOne(p[pi], t[ti])) {
            ++pi;
            ++ti;
        } else if (afterStar != kNone) {
            pi = afterStar;
            ti = ++starText;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi].kind == LikeToken::Kind::Star)
        ++pi;
    return pi == p.size();
}

// Mantissa digits and decimal exponent of a number written by to_chars in
// scientific form ("1.5e+02" gives "15" and 2).
void plainFromScientific(std::string_view sci, std::string& out) {
    bool negative = false;
    if (!sci.empty() && sci.front() == '-') {
        negative = true;
        sci.remove_prefix(1);
    }
    const std::size_t e = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, e))
        if (c != '.') digits.push_back(c);
    int exponent = 0;
    std::string_view expText = sci.substr(e + 1);
    if (!expText.empty() && expText.front() == '+') expText.remove_prefix(1);
    std::from_chars(expText.data(), expText.data() + expText.size(), exponent);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    out.clear();
    if (negative) out.push_back('-');
    if (exponent > 28 || exponent < -28) {
        // Beyond any figure of a weapon list: keep the exponent form.
        out.push_back(digits[0]);
        if (digits.size() > 1) {
            out.push_back('.');
            out.append(digits, 1);
        }
        out.push_back('E');
        out.push_back(exponent < 0 ? '-' : '+');
        char buf[16];
        std::snprintf(buf, sizeof buf, "%02d", std::abs(exponent));
        out.append(buf);
        return;
    }
    if (exponent < 0) {
        out.append("0.");
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out.append(digits);
        return;
    }
    const auto intLen = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= intLen) {
        out.append(digits);
        out.append(intLen - digits.size(), '0');
    } else {
        out.append(digits, 0, intLen);
        out.push_back('.');
        out.append(digits, intLen);
    }
}

} // namespace

char32_t accessLowerCase(char32_t c) {
    return lowerCase(c);
}

bool accessLike(std::string_view text, std::string_view pattern) {
    std::vector<LikeToken> tokens;
    return likeTokens(decode(pattern), tokens) && likeMatch(decode(text), tokens);
}

std::string displayInteger(std::int64_t value) {
    return std::to_string(value);
}

std::string displayDouble(double value) {
    if (!std::isfinite(value)) return {};
    if (value == 0.0) return "0";
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    std::string out;
    plainFromScientific(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)), out);
    return out;
}

std::string displaySingle(float value) {
    if (!std::isfinite(value)) return {};
    if (value == 0.0f) return "0";
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string out;
    plainFromScientific(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)), out);
    return out;
}

std::string displayCurrency(std::int64_t tenThousandths) {
    const bool negative = tenThousandths < 0;
    // Work in unsigned so that the smallest value does not overflow.
    unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(tenThousandths)
                                            : static_cast<unsigned long long>(tenThousandths);
    std::string out = negative ? "-" : "";
    out += std::to_string(magnitude / 10000);
    unsigned frac = static_cast<unsigned>(magnitude % 10000);
    if (frac != 0) {
        char buf[8];
        std::snprintf(buf, sizeof buf, ".%04u", frac);
        std::string f(buf);
        while (f.back() == '0')
            f.pop_back();
        out += f;
    }
    return out;
}

std::string dateText(int year, int month, int day, int hour, int minute, int second,
                     bool timeOnly) {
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
    long long seconds = std::llround(fraction * 86400.0);
    long long dayNumber = static_cast<long long>(whole);
    if (seconds >= 86400) {
        seconds -= 86400;
        dayNumber += days < 0 ? -1 : 1;
    }
    const CivilDate date = civilOf(dayNumber);
    const bool timeOnly = dayNumber == 0 && seconds != 0;
    return dateText(date.year, date.month, date.day, static_cast<int>(seconds / 3600),
                    static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60), timeOnly);
}

} // namespace zarn::reader
