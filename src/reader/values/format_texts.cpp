// Format's texts: @ (a character or a space), & (a character or nothing),
// < and > (lower and upper case), literal text, and a second section for
// the zero-length text and Null.

#include "reader/values/format.h"

#include "core/ascii_case.h"
#include "core/utf8.h"

#include <string>
#include <vector>

namespace zarn::reader::format {

bool isTextFormat(std::string_view f) {
    return f.find_first_of("@&<>") != std::string_view::npos &&
           f.find_first_of("0#") == std::string_view::npos;
}

namespace {

// A text format's sections: the one for texts, and the one for Null and
// the zero-length text after an unquoted ';'; false for more than two.
bool textSections(std::string_view f, std::string_view& first, std::string_view& second,
                  bool& two) {
    two = false;
    first = f;
    const bool third = anyUnquoted(f, [&](std::size_t i) {
        if (f[i] != ';') return false;
        if (two) return true;
        two = true;
        first = f.substr(0, i);
        second = f.substr(i + 1);
        return false;
    });
    return !third;
}

// A section of literal text only: quoted texts, escaped characters and
// plain ones.
bool literalSection(std::string_view f, std::string& out, std::string& why) {
    std::string r;
    for (std::size_t k = 0; k < f.size(); ++k) {
        const char ch = f[k];
        if (ch == '"') {
            k = quotedLiteral(f, k, r, why);
            if (k == std::string_view::npos) return false;
        } else if (ch == '\\' && k + 1 < f.size()) {
            r.push_back(f[++k]);
        } else if (std::string_view("@&<>!\\").find(ch) != std::string_view::npos) {
            why = "a section for Null with more than literal text";
            return false;
        } else {
            r.push_back(ch);
        }
    }
    if (r.empty()) {
        why = "an empty section for Null";
        return false;
    }
    out = std::move(r);
    return true;
}

} // namespace

bool textNullSection(std::string_view f, std::string& out, std::string& why) {
    std::string_view first, second;
    bool two = false;
    if (!textSections(f, first, second, two)) {
        why = "a text format with more than two sections";
        return false;
    }
    return two && literalSection(second, out, why);
}

bool customText(std::string_view text, std::string_view f, std::string& out, std::string& why) {
    {
        std::string_view first, second;
        bool two = false;
        if (!textSections(f, first, second, two)) {
            why = "a text format with more than two sections";
            return false;
        }
        if (two && text.empty()) return literalSection(second, out, why);
        f = first;
    }
    if (f.find('!') != std::string_view::npos) {
        why = "a text format with '!'";
        return false;
    }
    for (unsigned char c : text)
        if (c >= 0x80 && f.find_first_of("<>") != std::string_view::npos) {
            why = "a change of case of letters beyond ASCII";
            return false;
        }
    // The text's characters, each as its UTF-8 bytes.
    std::vector<std::string_view> chars;
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const std::size_t n = utf8At(text, i, c);
        if (n == 0) {
            why = "a text that is not valid UTF-8";
            return false;
        }
        chars.push_back(text.substr(i, n));
        i += n;
    }
    std::size_t slots = 0;
    for (char c : f)
        slots += c == '@' || c == '&';
    // Characters fill the placeholders from the right; those left over come
    // before the first one.
    std::size_t have = chars.size();
    std::vector<std::string> fill(f.size());
    for (std::size_t k = f.size(); k-- > 0;) {
        if (f[k] != '@' && f[k] != '&') continue;
        --slots;
        if (slots == 0) {
            for (std::size_t j = 0; j < have; ++j)
                fill[k] += chars[j];
            if (have == 0 && f[k] == '@') fill[k] = " ";
            have = 0;
        } else if (have > 0) {
            fill[k] = std::string(chars[--have]);
        } else if (f[k] == '@') {
            fill[k] = " ";
        }
    }
    std::string r;
    int caseTo = 0; // -1 lower, 1 upper
    for (std::size_t k = 0; k < f.size(); ++k) {
        const char ch = f[k];
        if (ch == '<' || ch == '>') {
            caseTo = ch == '<' ? -1 : 1;
        } else if (ch == '@' || ch == '&') {
            r += fill[k];
        } else if (ch == '"') {
            k = quotedLiteral(f, k, r, why);
            if (k == std::string_view::npos) return false;
        } else if (ch == '\\' && k + 1 < f.size()) {
            r.push_back(f[++k]);
        } else {
            r.push_back(ch);
        }
    }
    if (f.find_first_of("@&") == std::string_view::npos) r += text;
    if (caseTo != 0)
        for (char& c : r)
            c = caseTo < 0 ? asciiLower(c) : (c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c);
    out = std::move(r);
    return true;
}

} // namespace zarn::reader::format
