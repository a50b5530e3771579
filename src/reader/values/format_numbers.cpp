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
// Where a section's parts stand among its items: the decimal point and the
// exponent (items.size() for none), the placeholders of the whole part, the
// decimals and the exponent, the commas that scale by thousands, and whether
// the whole part is grouped by thousands.
struct Layout {
    std::size_t point = 0, exponent = 0, mantissaEnd = 0;
    bool percent = false;
    std::vector<std::size_t> wholeSlots, decimalSlots, exponentSlots;
    std::size_t scaleFrom = 0, scaleEnd = 0;
    bool grouping = false, literalInside = false;
};

// The commas of the whole part: those right after its last placeholder
// scale, those between placeholders group; any other is refused.
bool commasOf(const std::vector<Item>& items, Layout& l, std::string& why) {
    for (std::size_t k = 0; k < l.mantissaEnd; ++k) {
        const bool inside =
            !l.wholeSlots.empty() && k > l.wholeSlots.front() && k < l.wholeSlots.back();
        if (items[k].kind == Item::Kind::Comma && !(k >= l.scaleFrom && k < l.scaleEnd)) {
            if (!inside) {
                why = "a ',' away from the digits";
                return false;
            }
            l.grouping = true;
        }
        if (items[k].kind == Item::Kind::Literal && inside) l.literalInside = true;
        if (items[k].kind == Item::Kind::Point || items[k].kind == Item::Kind::Exponent) break;
    }
    for (std::size_t k = l.mantissaEnd; k < items.size(); ++k)
        if (items[k].kind == Item::Kind::Comma) {
            why = "a ',' after the decimal point";
            return false;
        }
    if (l.grouping && l.literalInside) {
        why = "thousands separators among literal text";
        return false;
    }
    return true;
}

bool layoutOf(const std::vector<Item>& items, Layout& l, std::string& why) {
    l.point = l.exponent = items.size();
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (items[k].kind == Item::Kind::Point && l.point == items.size() &&
            l.exponent == items.size())
            l.point = k;
        if (items[k].kind == Item::Kind::Exponent && l.exponent == items.size()) l.exponent = k;
        l.percent = l.percent || items[k].kind == Item::Kind::Percent;
    }
    l.mantissaEnd = std::min(l.point, l.exponent);
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (!isDigit(items[k])) continue;
        (k < l.mantissaEnd ? l.wholeSlots
         : k < l.exponent  ? l.decimalSlots
                           : l.exponentSlots)
            .push_back(k);
    }
    // Commas right after the whole part's last placeholder, where the
    // decimal point is or would be, divide the number by a thousand each.
    l.scaleFrom = l.scaleEnd = items.size();
    if (!l.wholeSlots.empty()) {
        std::size_t k = l.wholeSlots.back() + 1;
        l.scaleFrom = k;
        while (k < items.size() && items[k].kind == Item::Kind::Comma)
            ++k;
        l.scaleEnd = k;
        if (l.scaleEnd > l.scaleFrom && (l.exponent != items.size() || l.percent)) {
            why = "a ',' that scales by thousands beside '%' or an exponent";
            return false;
        }
    }
    if (!commasOf(items, l, why)) return false;
    if (l.exponent != items.size() && (l.wholeSlots.empty() || l.exponentSlots.empty())) {
        why = "an exponent without its digits";
        return false;
    }
    return true;
}

// The number's digits, whole and decimal, as the layout shows it: scaled by
// '%' and the scaling commas, and brought under the exponent (exp10).
bool digitsOf(double value, const Layout& l, bool hasExponent, std::string& whole,
              std::string& fraction, int& exp10, std::string& why) {
    double x = std::fabs(value) * (l.percent ? 100.0 : 1.0);
    for (std::size_t k = l.scaleFrom; k < l.scaleEnd; ++k)
        x /= 1000.0;
    exp10 = 0;
    if (hasExponent && x != 0) {
        exp10 = static_cast<int>(std::floor(std::log10(x))) -
                (static_cast<int>(l.wholeSlots.size()) - 1);
        x /= std::pow(10.0, exp10);
    }
    if (!roundedDigits(x, static_cast<int>(l.decimalSlots.size()), whole, fraction, why))
        return false;
    if (hasExponent && whole.size() > l.wholeSlots.size()) { // 9.99 became 10.0
        ++exp10;
        if (!roundedDigits(std::fabs(value) * (l.percent ? 100.0 : 1.0) / std::pow(10.0, exp10),
                           static_cast<int>(l.decimalSlots.size()), whole, fraction, why))
            return false;
    }
    return true;
}

// Digits of the whole part from the right, the extra ones before the first
// placeholder; '#' shows nothing where there is no digit.
bool wholeTextsOf(const std::vector<Item>& items, const Layout& l, const std::string& whole,
                  std::vector<std::string>& wholeText, std::string& why) {
    wholeText.assign(items.size(), {});
    std::size_t have = whole.size();
    for (std::size_t s = l.wholeSlots.size(); s-- > 0;) {
        const std::size_t k = l.wholeSlots[s];
        if (s == 0 && have > 1) {
            wholeText[k] = whole.substr(0, have);
        } else if (have > 0) {
            wholeText[k] = whole.substr(--have, 1);
        } else if (items[k].kind == Item::Kind::Zero) {
            wholeText[k] = "0";
        }
    }
    if (l.wholeSlots.empty() && !whole.empty()) {
        why = "a format without a digit before the decimal point for this number";
        return false;
    }
    return true;
}

// The exponent as its item writes it: E or e, its sign, at least as many
// digits as its '0' placeholders.
std::string exponentText(const std::vector<Item>& items, const Layout& l, const Item& it,
                         int exp10) {
    std::string digits = std::to_string(std::abs(exp10));
    std::size_t zeros = 0;
    for (std::size_t s : l.exponentSlots)
        if (items[s].kind == Item::Kind::Zero) ++zeros;
    if (digits.size() < zeros) digits.insert(0, zeros - digits.size(), '0');
    std::string out(1, it.text[0]);
    if (exp10 < 0)
        out.push_back('-');
    else if (it.text[1] == '+')
        out.push_back('+');
    return out + digits;
}

// The section's text, item by item. Decimal digits: a '#' at the end drops
// trailing zeros.
std::string writtenSection(const std::vector<Item>& items, const Layout& l,
                           const std::vector<std::string>& wholeText, const std::string& fraction,
                           int exp10) {
    std::size_t lastShown = l.decimalSlots.size();
    while (lastShown > 0 && items[l.decimalSlots[lastShown - 1]].kind == Item::Kind::Hash &&
           fraction[lastShown - 1] == '0')
        --lastShown;
    std::string result;
    std::string wholeDigits;
    for (std::size_t k = 0; k < items.size(); ++k) {
        const Item& it = items[k];
        if (k < l.mantissaEnd && isDigit(it)) {
            if (l.grouping)
                wholeDigits += wholeText[k];
            else
                result += wholeText[k];
            if (l.grouping && k == l.wholeSlots.back()) result += grouped(wholeDigits);
            continue;
        }
        switch (it.kind) {
        case Item::Kind::Point:
            if (k == l.point) result.push_back('.');
            break;
        case Item::Kind::Zero:
        case Item::Kind::Hash: {
            const auto d = static_cast<std::size_t>(
                std::find(l.decimalSlots.begin(), l.decimalSlots.end(), k) -
                l.decimalSlots.begin());
            if (d < l.decimalSlots.size()) {
                if (d < lastShown) result.push_back(fraction[d]);
            }
            break; // exponent digits are written with the exponent
        }
        case Item::Kind::Exponent:
            result += exponentText(items, l, it, exp10);
            break;
        case Item::Kind::Literal:
            result += it.text;
            break;
        default:
            break;
        }
    }
    return result;
}

bool section(double value, std::string_view f, std::string& out, std::string& why) {
    std::vector<Item> items;
    Layout l;
    if (!itemsOf(f, items, why) || !layoutOf(items, l, why)) return false;
    std::string whole, fraction;
    int exp10 = 0;
    std::vector<std::string> wholeText;
    if (!digitsOf(value, l, l.exponent != items.size(), whole, fraction, exp10, why) ||
        !wholeTextsOf(items, l, whole, wholeText, why))
        return false;
    out = writtenSection(items, l, wholeText, fraction, exp10);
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
