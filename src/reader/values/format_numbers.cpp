// Format's numbers: the named number formats and the custom ones of 0, #,
// '.', ',' (grouping, or scaling by thousands right before the decimal
// point), '%', E+ and literal text, in up to four sections (positive,
// negative, zero, Null). Rounding is half away from zero on the
// number's 15 significant digits, as Format rounds; a value that shows as a
// half there but is not one in binary is refused (Format(2.675, "0.00")).

#include "reader/values/format.h"

#include "core/ascii_case.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace zarn::reader::format {
namespace {

// |x| rounded to `places` decimals: the whole part's digits (empty for
// none) and exactly `places` decimal digits.
bool roundedDigits(double x, int places, std::string& whole, std::string& fraction,
                   std::string& why) {
    x = std::fabs(x);
    if (!std::isfinite(x) || x >= 1e15) {
        why = "a number too large to format here";
        return false;
    }
    if (places > 15) {
        why = "more than 15 decimal places";
        return false;
    }
    std::string all;
    int pointAt = 1; // digits of `all` before the decimal point
    if (x != 0) {
        // to_chars: the same digits whatever the process's locale.
        char buf[40];
        const auto end =
            std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 14).ptr;
        const std::string_view sci(buf, static_cast<std::size_t>(end - buf));
        const std::size_t e = sci.find('e');
        for (char c : sci.substr(0, e))
            if (c != '.') all.push_back(c);
        std::string_view exponent = sci.substr(e + 1);
        if (exponent.front() == '+') exponent.remove_prefix(1);
        int power = 0;
        std::from_chars(exponent.data(), exponent.data() + exponent.size(), power);
        pointAt = power + 1;
    } else {
        all = "0";
    }
    if (pointAt < 1) {
        all.insert(0, static_cast<std::size_t>(1 - pointAt), '0');
        pointAt = 1;
    }
    const auto cut = static_cast<std::size_t>(pointAt + places);
    if (all.size() < cut + 1) all.append(cut + 1 - all.size(), '0');
    std::string keep = all.substr(0, cut);
    const std::string rest = all.substr(cut);
    bool up = rest[0] >= '5';
    if (rest[0] == '5' && rest.find_first_not_of('0', 1) == std::string::npos) {
        const double scale = std::pow(10.0, places), scaled = x * scale;
        const bool exactHalf =
            std::fma(x, scale, -scaled) == 0 && scaled - std::trunc(scaled) == 0.5;
        if (!exactHalf) {
            why = "a value only nearly halfway in binary";
            return false;
        }
    }
    if (up) {
        std::size_t k = keep.size();
        while (k > 0 && keep[k - 1] == '9')
            keep[--k] = '0';
        if (k == 0) {
            keep.insert(0, 1, '1');
            ++pointAt;
        } else {
            ++keep[k - 1];
        }
    }
    whole = keep.substr(0, static_cast<std::size_t>(pointAt));
    fraction = keep.substr(static_cast<std::size_t>(pointAt));
    const std::size_t first = whole.find_first_not_of('0');
    whole = first == std::string::npos ? std::string() : whole.substr(first);
    return true;
}

std::string grouped(const std::string& digits) {
    std::string out;
    for (std::size_t k = 0; k < digits.size(); ++k) {
        if (k && (digits.size() - k) % 3 == 0) out.push_back(',');
        out.push_back(digits[k]);
    }
    return out;
}

// One piece of a custom number format.
struct Item {
    enum class Kind { Zero, Hash, Point, Comma, Percent, Exponent, Literal } kind;
    std::string text; // Literal: its text; Exponent: "E+", "e-"...
};

bool itemsOf(std::string_view f, std::vector<Item>& out, std::string& why) {
    for (std::size_t i = 0; i < f.size(); ++i) {
        const char c = f[i];
        switch (c) {
        case '0':
            out.push_back({Item::Kind::Zero, {}});
            break;
        case '#':
            out.push_back({Item::Kind::Hash, {}});
            break;
        case '.':
            out.push_back({Item::Kind::Point, {}});
            break;
        case ',':
            out.push_back({Item::Kind::Comma, {}});
            break;
        case '%':
            out.push_back({Item::Kind::Percent, {}});
            out.push_back({Item::Kind::Literal, "%"});
            break;
        case 'E':
        case 'e':
            if (i + 1 < f.size() && (f[i + 1] == '+' || f[i + 1] == '-')) {
                out.push_back({Item::Kind::Exponent, std::string(f.substr(i, 2))});
                ++i;
                break;
            }
            why = "the format character 'E' without its sign";
            return false;
        case '"': {
            std::string text;
            i = quotedLiteral(f, i, text, why);
            if (i == std::string_view::npos) return false;
            out.push_back({Item::Kind::Literal, std::move(text)});
            break;
        }
        case '\\':
            if (i + 1 >= f.size()) {
                why = "a '\\' at the end";
                return false;
            }
            out.push_back({Item::Kind::Literal, std::string(1, f[++i])});
            break;
        case '$':
        case '-':
        case '+':
        case '(':
        case ')':
        case ' ':
        case ':':
        case '/':
            out.push_back({Item::Kind::Literal, std::string(1, c)});
            break;
        default:
            why = std::string("the format character '") + c + "'";
            return false;
        }
    }
    return true;
}

bool isDigit(const Item& it) {
    return it.kind == Item::Kind::Zero || it.kind == Item::Kind::Hash;
}

// |value| under one section.
bool section(double value, std::string_view f, std::string& out, std::string& why) {
    std::vector<Item> items;
    if (!itemsOf(f, items, why)) return false;
    std::size_t point = items.size(), exponent = items.size();
    bool percent = false;
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (items[k].kind == Item::Kind::Point && point == items.size() && exponent == items.size())
            point = k;
        if (items[k].kind == Item::Kind::Exponent && exponent == items.size()) exponent = k;
        percent = percent || items[k].kind == Item::Kind::Percent;
    }
    const std::size_t mantissaEnd = std::min(point, exponent);
    // The whole part's placeholders, and whether a ',' stands between two.
    std::vector<std::size_t> wholeSlots, decimalSlots, exponentSlots;
    bool grouping = false, literalInside = false;
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (!isDigit(items[k])) continue;
        (k < mantissaEnd ? wholeSlots : k < exponent ? decimalSlots : exponentSlots).push_back(k);
    }
    // Commas right after the whole part's last placeholder, where the
    // decimal point is or would be, divide the number by a thousand each.
    std::size_t scaleFrom = items.size(), scaleEnd = items.size();
    if (!wholeSlots.empty()) {
        std::size_t k = wholeSlots.back() + 1;
        scaleFrom = k;
        while (k < items.size() && items[k].kind == Item::Kind::Comma)
            ++k;
        scaleEnd = k;
        if (scaleEnd > scaleFrom && (exponent != items.size() || percent)) {
            why = "a ',' that scales by thousands beside '%' or an exponent";
            return false;
        }
    }
    for (std::size_t k = 0; k < mantissaEnd; ++k) {
        const bool inside = !wholeSlots.empty() && k > wholeSlots.front() && k < wholeSlots.back();
        if (items[k].kind == Item::Kind::Comma && !(k >= scaleFrom && k < scaleEnd)) {
            if (!inside) {
                why = "a ',' away from the digits";
                return false;
            }
            grouping = true;
        }
        if (items[k].kind == Item::Kind::Literal && inside) literalInside = true;
        if (items[k].kind == Item::Kind::Point || items[k].kind == Item::Kind::Exponent) break;
    }
    for (std::size_t k = mantissaEnd; k < items.size(); ++k)
        if (items[k].kind == Item::Kind::Comma) {
            why = "a ',' after the decimal point";
            return false;
        }
    if (grouping && literalInside) {
        why = "thousands separators among literal text";
        return false;
    }
    if (exponent != items.size() && (wholeSlots.empty() || exponentSlots.empty())) {
        why = "an exponent without its digits";
        return false;
    }
    double x = std::fabs(value) * (percent ? 100.0 : 1.0);
    for (std::size_t k = scaleFrom; k < scaleEnd; ++k)
        x /= 1000.0;
    int exp10 = 0;
    if (exponent != items.size() && x != 0) {
        exp10 =
            static_cast<int>(std::floor(std::log10(x))) - (static_cast<int>(wholeSlots.size()) - 1);
        x /= std::pow(10.0, exp10);
    }
    std::string whole, fraction;
    if (!roundedDigits(x, static_cast<int>(decimalSlots.size()), whole, fraction, why))
        return false;
    if (exponent != items.size() && whole.size() > wholeSlots.size()) { // 9.99 became 10.0
        ++exp10;
        if (!roundedDigits(std::fabs(value) * (percent ? 100.0 : 1.0) / std::pow(10.0, exp10),
                           static_cast<int>(decimalSlots.size()), whole, fraction, why))
            return false;
    }
    // Digits of the whole part from the right, the extra ones before the
    // first placeholder; '#' shows nothing where there is no digit.
    std::vector<std::string> wholeText(items.size());
    {
        std::size_t have = whole.size();
        for (std::size_t s = wholeSlots.size(); s-- > 0;) {
            const std::size_t k = wholeSlots[s];
            if (s == 0 && have > 1) {
                wholeText[k] = whole.substr(0, have);
            } else if (have > 0) {
                wholeText[k] = whole.substr(--have, 1);
            } else if (items[k].kind == Item::Kind::Zero) {
                wholeText[k] = "0";
            }
        }
        if (wholeSlots.empty() && !whole.empty()) {
            why = "a format without a digit before the decimal point for this number";
            return false;
        }
    }
    // Decimal digits: a '#' at the end drops trailing zeros.
    std::size_t lastShown = decimalSlots.size();
    while (lastShown > 0 && items[decimalSlots[lastShown - 1]].kind == Item::Kind::Hash &&
           fraction[lastShown - 1] == '0')
        --lastShown;
    std::string result;
    std::string wholeDigits;
    for (std::size_t k = 0; k < items.size(); ++k) {
        const Item& it = items[k];
        if (k < mantissaEnd && isDigit(it)) {
            if (grouping)
                wholeDigits += wholeText[k];
            else
                result += wholeText[k];
            if (grouping && k == wholeSlots.back()) result += grouped(wholeDigits);
            continue;
        }
        switch (it.kind) {
        case Item::Kind::Point:
            if (k == point) result.push_back('.');
            break;
        case Item::Kind::Zero:
        case Item::Kind::Hash: {
            const auto d = static_cast<std::size_t>(
                std::find(decimalSlots.begin(), decimalSlots.end(), k) - decimalSlots.begin());
            if (d < decimalSlots.size()) {
                if (d < lastShown) result.push_back(fraction[d]);
            }
            break; // exponent digits are written with the exponent
        }
        case Item::Kind::Exponent: {
            std::string digits = std::to_string(std::abs(exp10));
            std::size_t zeros = 0;
            for (std::size_t s : exponentSlots)
                if (items[s].kind == Item::Kind::Zero) ++zeros;
            if (digits.size() < zeros) digits.insert(0, zeros - digits.size(), '0');
            result.push_back(it.text[0]);
            if (exp10 < 0)
                result.push_back('-');
            else if (it.text[1] == '+')
                result.push_back('+');
            result += digits;
            break;
        }
        case Item::Kind::Literal:
            result += it.text;
            break;
        default:
            break;
        }
    }
    out = std::move(result);
    return true;
}

std::vector<std::string_view> sections(std::string_view f) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < f.size(); ++i) {
        if (f[i] == '"') quoted = !quoted;
        if (f[i] == '\\')
            ++i;
        else if (f[i] == ';' && !quoted) {
            out.push_back(f.substr(start, i - start));
            start = i + 1;
        }
    }
    out.push_back(f.substr(start));
    return out;
}

} // namespace

bool customNumber(double value, std::string_view format, std::string& out, std::string& why) {
    std::vector<std::string_view> parts = sections(format);
    if (parts.size() > 4) {
        why = "a format with more than four sections";
        return false;
    }
    if (parts.size() == 4) parts.pop_back(); // the section for Null
    // An empty section for zero takes the positive one's format; whether an
    // empty one for negatives keeps the sign is not certain.
    if (parts[0].empty() || (value < 0 && parts.size() >= 2 && parts[1].empty())) {
        why = "a format with an empty section";
        return false;
    }
    if (value == 0 && parts.size() == 3 && !parts[2].empty()) return section(0, parts[2], out, why);
    if (value < 0 && parts.size() >= 2) return section(value, parts[1], out, why);
    if (!section(value, parts[0], out, why)) return false;
    // One section: a negative number shows its sign. One that rounds to
    // nothing but zeros is refused (whether "-0.00" or "0.00" is not certain).
    if (value < 0) {
        if (out.find_first_of("123456789") == std::string::npos) {
            why = "a negative number that rounds to zero";
            return false;
        }
        out.insert(0, 1, '-');
    }
    return true;
}

bool nullSection(std::string_view format, std::string& out, std::string& why) {
    const std::vector<std::string_view> parts = sections(format);
    if (parts.size() != 4) return false;
    std::vector<Item> items;
    if (parts[3].empty()) {
        why = "an empty section for Null";
        return false;
    }
    if (!itemsOf(parts[3], items, why)) return false;
    std::string text;
    for (const Item& it : items) {
        if (it.kind != Item::Kind::Literal) {
            why = "a section for Null with more than literal text";
            return false;
        }
        text += it.text;
    }
    out = std::move(text);
    return true;
}

namespace {

const struct {
    const char* name;
    const char* format; // null: the pair of words the name is
} kNamedNumbers[] = {
    {"Currency", "$#,##0.00;($#,##0.00)"},
    {"Fixed", "0.00"},
    {"Standard", "#,##0.00"},
    {"Percent", "0.00%"},
    {"Scientific", "0.00E+00"},
    {"Yes/No", nullptr},
    {"True/False", nullptr},
    {"On/Off", nullptr},
};

} // namespace

bool isNumberName(std::string_view name) {
    for (const auto& n : kNamedNumbers)
        if (equalsIgnoringAsciiCase(name, n.name)) return true;
    return false;
}

bool namedNumber(double value, std::string_view name, std::string& out, std::string& why) {
    for (const auto& n : kNamedNumbers) {
        if (!equalsIgnoringAsciiCase(name, n.name)) continue;
        if (n.format) return customNumber(value, n.format, out, why);
        const std::string_view pair = n.name;
        const std::size_t slash = pair.find('/');
        out = std::string(value != 0 ? pair.substr(0, slash) : pair.substr(slash + 1));
        return true;
    }
    return false;
}

} // namespace zarn::reader::format
