/*
 * Converts between figures and their texts without the process locale. The lenient parseLeading
 * and the strict toNumber share one scanner, scanDecimal, which marks out the sign, integer,
 * fraction and exponent digits. They also share one evaluator, decimalValue, which rebuilds a
 * plain text for std::from_chars and settles out-of-range results itself. numberText keeps 15
 * significant digits, so a value read back from a label is the value shown.
 */
#include "core/numbers.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace zarn {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Gives -1 for a character that is not hex; the caller also stops at a digit too large for the
// base, so '8' ends an octal run.
int hexValue(char c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

constexpr double kMax = std::numeric_limits<double>::max();

// A decimal number found at the start of a text, split into its parts.
struct DecimalParts {
    bool negative = false;
    std::string_view intDigits;
    std::string_view fracDigits;
    bool expNegative = false;
    std::string_view expDigits;
    std::size_t length = 0; // characters consumed, 0 when no digit was read
};

// Reads [sign] digits [. digits] [E|e [sign] digits] from the start of text.
// An exponent marker that is not followed by digits is not part of the number.
DecimalParts scanDecimal(std::string_view text) {
    DecimalParts p;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        p.negative = text[i] == '-';
        ++i;
    }
    std::size_t start = i;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    p.intDigits = text.substr(start, i - start);
    if (i < text.size() && text[i] == '.') {
        std::size_t fracStart = ++i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
        p.fracDigits = text.substr(fracStart, i - fracStart);
    }
    // A sign or a point with no digit is no number: "-" and "." give length 0, while "5." and ".5"
    // are read.
    if (p.intDigits.empty() && p.fracDigits.empty()) return DecimalParts{};
    std::size_t end = i;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        bool expNegative = false;
        if (j < text.size() && (text[j] == '-' || text[j] == '+')) {
            expNegative = text[j] == '-';
            ++j;
        }
        std::size_t expStart = j;
        while (j < text.size() && isDigit(text[j]))
            ++j;
        if (j > expStart) {
            p.expNegative = expNegative;
            p.expDigits = text.substr(expStart, j - expStart);
            end = j;
        }
    }
    // length counts the sign too, and toNumber compares it with the whole trimmed text.
    p.length = end;
    return p;
}

enum class Range { Ok, Overflow };

// Value of scanned decimal parts. Results too small for a double become 0
// (or a subnormal); results too large report Overflow.
std::pair<double, Range> decimalValue(const DecimalParts& p) {
    // Rebuild a clean text for from_chars; long inputs are fine for it.
    std::string clean;
    clean.reserve(p.intDigits.size() + p.fracDigits.size() + p.expDigits.size() + 4);
    // The sign is left out and applied afterwards, and a missing integer part becomes 0, so ".5"
    // is handed over as 0.5 and -0 keeps its sign.
    clean.append(p.intDigits.empty() ? std::string_view("0") : p.intDigits);
    if (!p.fracDigits.empty()) {
        clean.push_back('.');
        clean.append(p.fracDigits);
    }
    if (!p.expDigits.empty()) {
        clean.push_back('e');
        if (p.expNegative) clean.push_back('-');
        clean.append(p.expDigits);
    }
    double value = 0.0;
    auto [ptr, ec] = std::from_chars(clean.data(), clean.data() + clean.size(), value,
                                     std::chars_format::general);
    (void)ptr;
    // On this error from_chars leaves value untouched, so the result is chosen here.
    if (ec == std::errc::result_out_of_range) {
        // Decide by magnitude: position of the first significant digit plus
        // the exponent. Only the extremes of the range get here.
        long long lead = 0;
        std::size_t k = 0;
        while (k < p.intDigits.size() && p.intDigits[k] == '0')
            ++k;
        if (k < p.intDigits.size()) {
            // lead is the power of ten of the first significant digit: 123 gives 2 and 0.001 gives
            // -3. If lead + exp is above 0 the value overflows, so 1e309 becomes the largest
            // double and 1e-400 becomes 0.
            lead = static_cast<long long>(p.intDigits.size() - k) - 1;
        } else {
            std::size_t z = 0;
            while (z < p.fracDigits.size() && p.fracDigits[z] == '0')
                ++z;
            if (z == p.fracDigits.size()) return {p.negative ? -0.0 : 0.0, Range::Ok};
            lead = -static_cast<long long>(z) - 1;
        }
        long long exp = 0;
        for (char c : p.expDigits) {
            exp = exp * 10 + (c - '0');
            if (exp > 1'000'000'000LL) break; // far beyond any double exponent
        }
        if (p.expNegative) exp = -exp;
        if (lead + exp > 0) return {p.negative ? -kMax : kMax, Range::Overflow};
        return {p.negative ? -0.0 : 0.0, Range::Ok};
    }
    return {p.negative ? -value : value, Range::Ok};
}

std::string_view trimSpaces(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

} // namespace

double parseLeading(std::string_view text) {
    std::string packed;
    packed.reserve(text.size());
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n') packed.push_back(c);

    if (packed.size() >= 2 && packed[0] == '&') {
        const char kind = packed[1];
        // Example: &HFF reads 255 and &O17 reads 15. A base prefix with no valid digit reads 0,
        // and any other character after & falls to the decimal scan, which finds no digit and
        // gives 0.
        int base = (kind == 'H' || kind == 'h') ? 16 : (kind == 'O' || kind == 'o') ? 8 : 0;
        if (base != 0) {
            double value = 0.0;
            for (std::size_t i = 2; i < packed.size(); ++i) {
                int d = hexValue(packed[i]);
                if (d < 0 || d >= base) break;
                value = value * base + d;
            }
            // A run of digits long enough to pass the double range gives infinity, which is read
            // here as the largest double.
            return std::isfinite(value) ? value : kMax;
        }
    }
    DecimalParts parts = scanDecimal(packed);
    if (parts.length == 0) return 0.0;
    return decimalValue(parts).first;
}

bool looksNumeric(std::string_view text) {
    return toNumber(text).has_value();
}

std::optional<double> toNumber(std::string_view text) {
    // Only spaces are trimmed, so a tab around the number fails. The scan must consume every
    // remaining character: 1e fails and 1e5 passes.
    text = trimSpaces(text);
    if (text.empty()) return std::nullopt;
    DecimalParts parts = scanDecimal(text);
    if (parts.length != text.size()) return std::nullopt;
    auto [value, range] = decimalValue(parts);
    // A value too large fails; one too small reads as 0.
    if (range == Range::Overflow) return std::nullopt;
    return value;
}

std::string numberText(double value) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    if (ec != std::errc{}) return "0";
    std::string out(buf, end);
    for (char& c : out)
        if (c == 'e') c = 'E';
    return out;
}

std::string integerText(std::int16_t value) {
    return std::to_string(value);
}

double floorOf(double value) {
    return std::floor(value);
}

} // namespace zarn
