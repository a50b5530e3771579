// Access's text functions. Texts count in characters, not bytes; a Null text
// gives Null where Access's function takes a Variant, and a Null where it
// needs a number or a String is refused, as Access refuses it.

#include "core/utf8.h"
#include "reader/functions/arguments.h"
#include "reader/functions/function_table.h"
#include "reader/query/helper_functions.h"
#include "reader/values/like.h"

#include <sqlite3.h>

namespace zarn::reader {
namespace {

// The longest text Space and String make.
constexpr std::int64_t kLongestMade = 1 << 20;

bool charsOf(sqlite3_context* ctx, const std::string& text, std::string_view what,
             std::u32string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const std::size_t n = utf8At(text, i, c);
        if (n == 0) {
            failWith(ctx, what, "the text is not valid UTF-8");
            return false;
        }
        out.push_back(c);
        i += n;
    }
    return true;
}

std::string utf8Of(std::u32string_view chars) {
    std::string out;
    for (char32_t c : chars)
        appendUtf8(out, c);
    return out;
}

// A whole number an argument must be: a Null one is refused.
bool countOf(sqlite3_context* ctx, sqlite3_value* v, std::string_view what, std::int64_t& out) {
    if (isNullValue(v)) {
        failWith(ctx, what, "a Null where a number is needed");
        return false;
    }
    if (!longOf(ctx, v, what, out)) return false;
    if (out < 0) {
        failWith(ctx, what, "a negative length or position");
        return false;
    }
    return true;
}

// The text argument as characters; false (with nothing set) on a Null.
bool textArgument(sqlite3_context* ctx, sqlite3_value* v, std::string_view what, bool& failed,
                  std::u32string& out) {
    failed = false;
    if (isNullValue(v)) return false;
    std::string text;
    if (!textOf(ctx, v, what, text) || !charsOf(ctx, text, what, out)) {
        failed = true;
        return false;
    }
    return true;
}

void resultChars(sqlite3_context* ctx, std::u32string_view chars) {
    resultText(ctx, utf8Of(chars));
}

template <bool fromLeft> void leftRight(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const char* what = fromLeft ? "Left" : "Right";
    std::int64_t n = 0;
    if (!countOf(ctx, argv[1], what, n)) return;
    std::u32string s;
    bool failed = false;
    if (!textArgument(ctx, argv[0], what, failed, s))
        return failed ? void() : sqlite3_result_null(ctx);
    const auto take = std::min<std::size_t>(s.size(), static_cast<std::size_t>(n));
    resultChars(ctx, fromLeft ? std::u32string_view(s).substr(0, take)
                              : std::u32string_view(s).substr(s.size() - take));
}

void mid(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    std::int64_t start = 0, length = -1;
    if (!countOf(ctx, argv[1], "Mid", start)) return;
    if (start < 1) return failWith(ctx, "Mid", "a start before the first character");
    if (argc == 3 && !countOf(ctx, argv[2], "Mid", length)) return;
    std::u32string s;
    bool failed = false;
    if (!textArgument(ctx, argv[0], "Mid", failed, s))
        return failed ? void() : sqlite3_result_null(ctx);
    const auto from = static_cast<std::size_t>(start - 1);
    if (from >= s.size()) return resultText(ctx, {});
    resultChars(ctx,
                std::u32string_view(s).substr(from, length < 0 ? std::u32string::npos
                                                               : static_cast<std::size_t>(length)));
}

void len(sqlite3_context* ctx, int, sqlite3_value** argv) {
    std::u32string s;
    bool failed = false;
    if (!textArgument(ctx, argv[0], "Len", failed, s))
        return failed ? void() : sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, static_cast<std::int64_t>(s.size()));
}

// Whether a character compares as its lower case alone under the database's
// text comparison: letters with no expansion (not æ, œ, ß, þ...), digits,
// and the punctuation that is not set aside (the hyphen and the apostrophe
// are). Case-insensitive searches refuse texts with any other.
bool plainForComparison(char32_t c) {
    if (c < 0x80) return c != '-' && c != '\'' && c >= 0x20 && c != 0x7F;
    if (c >= 0xC0 && c <= 0xFF)
        return c != 0xC6 && c != 0xE6 && c != 0xD0 && c != 0xF0 && c != 0xDE && c != 0xFE &&
               c != 0xDF && c != 0xD7 && c != 0xF7;
    return false;
}

// A comparison argument (InStr, Replace): 0 by character codes, 2 the
// database's; true with `binary` set, else the query fails (a Null, or 1,
// whose comparison follows the system's locale).
bool compareOf(sqlite3_context* ctx, sqlite3_value* v, std::string_view what, bool& binary) {
    std::int64_t compare = 0;
    if (isNullValue(v)) {
        failWith(ctx, what, "a Null comparison");
        return false;
    }
    if (!longOf(ctx, v, what, compare)) return false;
    if (compare != 0 && compare != 2) {
        failWith(ctx, what, "a comparison other than 0 (binary) or 2 (the database's)");
        return false;
    }
    binary = compare == 0;
    return true;
}

// Characters beyond the Basic Multilingual Plane are two UTF-16 units to
// Access: its positions and code orders differ from these characters'.
bool withinBmp(sqlite3_context* ctx, std::u32string_view chars, std::string_view what) {
    for (char32_t c : chars)
        if (c > 0xFFFF) {
            failWith(ctx, what, "a character beyond the Basic Multilingual Plane");
            return false;
        }
    return true;
}

// InStr([start,] text, sought[, compare]): the first position from start
// where sought is found (ignoring case, as the database compares, or by
// character codes under compare 0), 0 when nowhere.
void inStr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    std::int64_t start = 1;
    bool binary = false;
    if (argc == 4 && !compareOf(ctx, argv[3], "InStr", binary)) return;
    if (argc >= 3) {
        if (!countOf(ctx, argv[0], "InStr", start)) return;
        if (start < 1) return failWith(ctx, "InStr", "a start before the first character");
        ++argv;
    }
    std::u32string text, sought;
    bool failed = false;
    if (!textArgument(ctx, argv[0], "InStr", failed, text))
        return failed ? void() : sqlite3_result_null(ctx);
    if (!textArgument(ctx, argv[1], "InStr", failed, sought))
        return failed ? void() : sqlite3_result_null(ctx);
    if (binary) {
        if (!withinBmp(ctx, text, "InStr") || !withinBmp(ctx, sought, "InStr")) return;
    } else {
        for (auto* chars : {&text, &sought})
            for (char32_t& c : *chars) {
                if (!plainForComparison(c))
                    return failWith(ctx, "InStr", "a text with characters it cannot compare");
                c = accessLowerCase(c);
            }
    }
    const auto from = static_cast<std::size_t>(start - 1);
    if (from > text.size()) return sqlite3_result_int(ctx, 0);
    if (sought.empty()) return sqlite3_result_int64(ctx, start);
    const std::size_t at = text.find(sought, from);
    sqlite3_result_int64(ctx, at == std::u32string::npos ? 0 : static_cast<std::int64_t>(at) + 1);
}

// Upper and lower case over the Latin letters of Windows-1252 and Latin
// Extended-A; texts with other letters are refused (their case rules are not
// certain here).
bool caseKnown(char32_t c) {
    if (c < 0x80) return true;
    if (c < 0xC0) return c != 0xB5; // µ's upper case is Greek
    if (c >= 0x180) return false;
    return c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F && c != 0xDF;
}

char32_t upperCase(char32_t c) {
    if (accessLowerCase(c) != c) return c; // already upper case
    if (c == 0xFF) return 0x178;
    for (char32_t u : {c - 0x20, c - 1})
        if (u != c && accessLowerCase(u) == c) return u;
    return c;
}

template <bool upper> void changeCase(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const char* what = upper ? "UCase" : "LCase";
    std::u32string s;
    bool failed = false;
    if (!textArgument(ctx, argv[0], what, failed, s))
        return failed ? void() : sqlite3_result_null(ctx);
    for (char32_t& c : s) {
        if (!caseKnown(c)) return failWith(ctx, what, "a letter whose case is not known here");
        c = upper ? upperCase(c) : accessLowerCase(c);
    }
    resultChars(ctx, s);
}

// Trim, LTrim and RTrim take off spaces only.
template <bool left, bool right> void trim(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNullValue(argv[0])) return sqlite3_result_null(ctx);
    std::string s;
    if (!textOf(ctx, argv[0], "Trim", s)) return;
    std::string_view v = s;
    while (left && !v.empty() && v.front() == ' ')
        v.remove_prefix(1);
    while (right && !v.empty() && v.back() == ' ')
        v.remove_suffix(1);
    resultText(ctx, std::string(v));
}

void space(sqlite3_context* ctx, int, sqlite3_value** argv) {
    std::int64_t n = 0;
    if (!countOf(ctx, argv[0], "Space", n)) return;
    if (n > kLongestMade) return failWith(ctx, "Space", "a text too long");
    resultText(ctx, std::string(static_cast<std::size_t>(n), ' '));
}

// A character code of Chr and String: only the ASCII ones, whose character
// is the same in every Windows code page.
bool asciiCode(sqlite3_context* ctx, sqlite3_value* v, std::string_view what, char32_t& out) {
    std::int64_t code = 0;
    if (!countOf(ctx, v, what, code)) return false;
    if (code > 127) {
        failWith(ctx, what, "a character code beyond ASCII (it depends on the code page)");
        return false;
    }
    out = static_cast<char32_t>(code);
    return true;
}

// String(n, code) or String(n, text): n times the character (a text's first).
void stringOf(sqlite3_context* ctx, int, sqlite3_value** argv) {
    std::int64_t n = 0;
    if (!countOf(ctx, argv[0], "String", n)) return;
    if (n > kLongestMade) return failWith(ctx, "String", "a text too long");
    if (isNullValue(argv[1])) return sqlite3_result_null(ctx);
    char32_t c = 0;
    if (sqlite3_value_type(argv[1]) == SQLITE_TEXT) {
        std::u32string s;
        bool failed = false;
        if (!textArgument(ctx, argv[1], "String", failed, s)) return;
        if (s.empty()) return failWith(ctx, "String", "an empty text");
        c = s[0];
    } else if (!asciiCode(ctx, argv[1], "String", c)) {
        return;
    }
    resultChars(ctx, std::u32string(static_cast<std::size_t>(n), c));
}

void chr(sqlite3_context* ctx, int, sqlite3_value** argv) {
    char32_t c = 0;
    if (!asciiCode(ctx, argv[0], "Chr", c)) return;
    resultChars(ctx, std::u32string(1, c));
}

void asc(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNullValue(argv[0])) return failWith(ctx, "Asc", "a Null where a text is needed");
    std::u32string s;
    bool failed = false;
    if (!textArgument(ctx, argv[0], "Asc", failed, s)) return;
    if (s.empty()) return failWith(ctx, "Asc", "an empty text");
    if (s[0] > 127)
        return failWith(ctx, "Asc", "a character beyond ASCII (its code depends on the code page)");
    sqlite3_result_int64(ctx, s[0]);
}

// Replace(text, sought, by[, start[, count[, compare]]]): every sought
// (or the first count), case and all, in the text from its start-th
// character on, which is what it gives. Its arguments are Strings and
// Longs: a Null is refused. A comparison but by character codes is refused,
// and the readings the documentation leaves open (no replacement, or an
// empty sought, from a later start) too.
void replace(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    std::string s[3];
    for (int k = 0; k < 3; ++k) {
        if (isNullValue(argv[k])) return failWith(ctx, "Replace", "a Null where a text is needed");
        if (!textOf(ctx, argv[k], "Replace", s[k])) return;
    }
    std::int64_t start = 1, count = -1;
    if (argc > 3) {
        if (!countOf(ctx, argv[3], "Replace", start)) return;
        if (start < 1) return failWith(ctx, "Replace", "a start before the first character");
    }
    if (argc > 4) {
        if (isNullValue(argv[4]))
            return failWith(ctx, "Replace", "a Null where a number is needed");
        if (!longOf(ctx, argv[4], "Replace", count)) return;
        if (count < -1) return failWith(ctx, "Replace", "a count below -1");
    }
    bool binary = true;
    if (argc > 5 && !compareOf(ctx, argv[5], "Replace", binary)) return;
    if (!binary) return failWith(ctx, "Replace", "a comparison by the database's rules");
    if (start > 1 && (count == 0 || s[1].empty()))
        return failWith(ctx, "Replace", "a start with nothing to replace");
    // The text from its start-th character.
    std::size_t from = 0;
    for (std::int64_t k = 1; k < start; ++k) {
        if (from >= s[0].size()) return resultText(ctx, {});
        char32_t c = 0;
        const std::size_t n = utf8At(s[0], from, c);
        if (n == 0) return failWith(ctx, "Replace", "the text is not valid UTF-8");
        from += n;
    }
    if (s[1].empty() || count == 0) return resultText(ctx, s[0].substr(from));
    std::string out;
    for (std::size_t at; count != 0 && (at = s[0].find(s[1], from)) != std::string::npos;) {
        out.append(s[0], from, at - from);
        out += s[2];
        from = at + s[1].size();
        if (count > 0) --count;
        if (out.size() > static_cast<std::size_t>(kLongestMade) * 4)
            return failWith(ctx, "Replace", "a text too long");
    }
    out.append(s[0], from);
    resultText(ctx, out);
}

// A value as the text the database's comparison sees (StrComp).
void textFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNullValue(argv[0])) return sqlite3_result_null(ctx);
    std::string s;
    if (!textOf(ctx, argv[0], "StrComp", s)) return;
    resultText(ctx, s);
}

// StrComp(a, b, 0): by character codes.
void strCompBinary(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNullValue(argv[0]) || isNullValue(argv[1])) return sqlite3_result_null(ctx);
    std::string a, b;
    if (!textOf(ctx, argv[0], "StrComp", a) || !textOf(ctx, argv[1], "StrComp", b)) return;
    std::u32string ca, cb;
    if (!charsOf(ctx, a, "StrComp", ca) || !charsOf(ctx, b, "StrComp", cb)) return;
    if (!withinBmp(ctx, ca, "StrComp") || !withinBmp(ctx, cb, "StrComp")) return;
    const int r = ca.compare(cb);
    sqlite3_result_int(ctx, r < 0 ? -1 : r > 0 ? 1 : 0);
}

constexpr AccessFunction kTextFunctions[] = {
    {{"Left", "zarn_left", 2, 2, Gives::Text}, leftRight<true>},
    {{"Right", "zarn_right", 2, 2, Gives::Text}, leftRight<false>},
    {{"Mid", "zarn_mid", 2, 3, Gives::Text}, mid},
    {{"Len", "zarn_len", 1, 1, Gives::Number}, len},
    {{"InStr", "zarn_instr", 2, 4, Gives::Number}, inStr},
    {{"UCase", "zarn_ucase", 1, 1, Gives::Text}, changeCase<true>},
    {{"LCase", "zarn_lcase", 1, 1, Gives::Text}, changeCase<false>},
    {{"Trim", "zarn_trim", 1, 1, Gives::Text}, trim<true, true>},
    {{"LTrim", "zarn_ltrim", 1, 1, Gives::Text}, trim<true, false>},
    {{"RTrim", "zarn_rtrim", 1, 1, Gives::Text}, trim<false, true>},
    {{"Space", "zarn_space", 1, 1, Gives::Text}, space},
    {{"String", "zarn_string", 2, 2, Gives::Text}, stringOf},
    {{"Replace", "zarn_replace", 3, 6, Gives::Text}, replace},
    {{"Asc", "zarn_asc", 1, 1, Gives::Number}, asc},
    {{"Chr", "zarn_chr", 1, 1, Gives::Text}, chr},
    {{nullptr, kCompareTextFunction, 1, 1, Gives::Varies}, textFunction},
    {{nullptr, kBinaryCompareFunction, 2, 2, Gives::Varies}, strCompBinary},
};

} // namespace

std::span<const AccessFunction> textFunctions() {
    return kTextFunctions;
}

} // namespace zarn::reader
