// The number text rules: whatever a player types, reading it never crashes
// and never yields an infinity or NaN, and a figure written to a label reads
// back as the same figure (to the 15 significant digits a label keeps).

#include "core/numbers.h"

#include "fuzz_check.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

using namespace zarn;

namespace {

// Two doubles that agree to 15 significant digits. The text keeps v within
// half a unit of its 15th digit; the double read back is the one nearest that
// text, so it lies within twice that distance of v.
bool sameTo15Digits(double a, double b) {
    if (a == b) return true;
    return std::fabs(a - b) <= std::max(std::fabs(a), std::fabs(b)) * 1e-14;
}

void checkFigure(double v) {
    FUZZ_CHECK(std::isfinite(v));
    const std::string text = numberText(v);
    FUZZ_CHECK(!text.empty() && text.size() <= 24, text);
    FUZZ_CHECK((text == "-0") == (v == 0 && std::signbit(v)), text);
    // A label's text reads back as the same figure, and writing it again
    // gives the same text: figures are stable once shown.
    const double back = parseLeading(text);
    FUZZ_CHECK(std::isfinite(back), text);
    FUZZ_CHECK(sameTo15Digits(v, back), text + " from " + numberText(back));
    FUZZ_CHECK(numberText(back) == text, text + " became " + numberText(back));
    // The strict reading accepts every label text, except the one the
    // 15-digit rounding lifts beyond the largest double.
    const auto strict = toNumber(text);
    if (std::fabs(back) < std::numeric_limits<double>::max())
        FUZZ_CHECK(strict && *strict == back, text);
    else
        FUZZ_CHECK(!strict || std::isfinite(*strict), text);

    if (const auto r = roundToInt16(v)) {
        FUZZ_CHECK(std::fabs(v - *r) <= 0.5, text);
        FUZZ_CHECK(toNumber(integerText(*r)) == static_cast<double>(*r), text);
    } else {
        FUZZ_CHECK(!(v > -32768.5 && v < 32767.5), text); // in range must round
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const double lenient = parseLeading(text);
    checkFigure(lenient);

    const auto strict = toNumber(text);
    FUZZ_CHECK(looksNumeric(text) == strict.has_value());
    if (strict) {
        checkFigure(*strict);
        // What the strict reading accepts, the lenient one reads alike
        // (it only differs in dropping blanks inside the text).
        if (text.find_first_of("\t\n") == std::string_view::npos)
            FUZZ_CHECK(parseLeading(text) == *strict, text);
    }

    // Arithmetic on what was read: a result is finite or there is none.
    if (size >= 16) {
        double a, b;
        std::memcpy(&a, data, 8);
        std::memcpy(&b, data + 8, 8);
        for (const auto& r : {checkedAdd(a, b), checkedSub(a, b), checkedMul(a, b),
                              checkedDiv(a, b), checkedAdd(lenient, b), checkedDiv(lenient, a)})
            FUZZ_CHECK(!r || std::isfinite(*r));
        if (std::isfinite(a)) {
            checkFigure(a);
            FUZZ_CHECK(floorOf(a) <= a);
        }
    }
    return 0;
}
