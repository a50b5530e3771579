#include "reader/values/like.h"

#include "core/utf8.h"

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

} // namespace

char32_t accessLowerCase(char32_t c) {
    return lowerCase(c);
}

bool accessLike(std::string_view text, std::string_view pattern) {
    std::vector<LikeToken> tokens;
    return likeTokens(decode(pattern), tokens) && likeMatch(decode(text), tokens);
}

} // namespace zarn::reader
