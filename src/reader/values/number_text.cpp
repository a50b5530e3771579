/*
 * Turns stored numbers into plain decimal text. A double or single is first written by to_chars in
 * scientific form, and plainFromScientific then lays out its mantissa digits around the decimal
 * point, with trailing zeros dropped. Currency is split into whole units and a four-digit
 * fraction.
 */
#include "reader/values/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace zarn::reader {
namespace {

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
    // Trailing zeros of the mantissa carry no value; at least one digit stays, so digits[0] below
    // always exists.
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    out.clear();
    if (negative) out.push_back('-');
    // Here an exponent keeps at least two digits: 1.5e+30 gives '1.5E+30'.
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
    // A negative exponent puts -exponent-1 zeros after '0.': digits '25' with exponent -3 give
    // '0.0025'.
    if (exponent < 0) {
        out.append("0.");
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out.append(digits);
        return;
    }
    // intLen digits go before the point: digits '15' with exponent 2 give intLen 3 and, padded
    // with a zero, '150'.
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

std::string displayInteger(std::int64_t value) {
    return std::to_string(value);
}

std::string displayDouble(double value) {
    if (!std::isfinite(value)) return {};
    if (value == 0.0) return "0";
    char buf[64];
    // Precision 14 gives one digit before the point and fourteen after it, fifteen significant
    // digits in all.
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    std::string out;
    plainFromScientific(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)), out);
    return out;
}

std::string displaySingle(float value) {
    if (!std::isfinite(value)) return {};
    if (value == 0.0f) return "0";
    char buf[64];
    // With no precision given, to_chars writes the shortest form that reads back as the same
    // float.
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
    // The fraction is padded to four digits and its trailing zeros dropped: 15000 gives '1.5' and
    // 12345 gives '1.2345'.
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

} // namespace zarn::reader
