/*
 * Checks the number helpers. parseLeading reads a leading number leniently and saturates, while
 * looksNumeric and toNumber accept only a whole decimal text. numberText writes 15 significant
 * digits in the %.15G form. The int16 rounding, floor and checked arithmetic report failure as an
 * empty optional.
 */
#include "core/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace zarn;

namespace {

struct ParseCase {
    const char* text;
    double value;
};

// parseLeading skips blanks, tabs and line breaks anywhere, so '5 0' reads 50 and '\t4\n2' reads
// 42. It stops at the first other character, so '1,5' reads 1 and '3.5.2' reads 3.5. &H and &O
// prefixes read hex and octal, and a prefix with no digits gives 0.
TEST(ParseLeading, ReadsTheLeadingNumber) {
    const ParseCase cases[] = {
        {"", 0},        {" 50 ", 50},  {"5 0", 50},   {"2.8", 2.8},
        {"12abc", 12},  {"-3", -3},    {"&H1F", 31},  {"&h1f", 31},
        {"&O17", 15},   {"&H", 0},     {"1e3", 1000}, {"abc", 0},
        {"3.5.2", 3.5}, {".5", 0.5},   {"-.5", -0.5}, {"+7", 7},
        {"5.", 5},      {"1e", 1},     {"1e+", 1},    {"2E-2", 0.02},
        {"\t4\n2", 42}, {"&Q12", 0},   {"-", 0},      {".", 0},
        {"1,5", 1},     {"1e-400", 0}, {"21", 21},    {"0.666666666666667", 0.666666666666667},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseLeading(c.text), c.value) << '\'' << c.text << '\'';
}

// Too large a value comes back as the largest finite double with its sign, and too small a value
// as 0, even when the exponent itself overflows.
TEST(ParseLeading, ValuesBeyondTheDoubleRangeSaturate) {
    const double max = std::numeric_limits<double>::max();
    EXPECT_EQ(parseLeading("1e309"), max);
    EXPECT_EQ(parseLeading("-1e309"), -max);
    EXPECT_EQ(parseLeading(std::string(400, '9')), max);
    EXPECT_EQ(parseLeading("&H" + std::string(300, 'F')), max);
    EXPECT_EQ(parseLeading("1e99999999999999999999999"), max);
    EXPECT_EQ(parseLeading("0.0000000001e-99999999999999999999"), 0.0);
    EXPECT_GT(parseLeading("1e-320"), 0.0); // subnormal, still a value
}

// Strict where parseLeading is lenient: only outer spaces are allowed, not a tab. A value beyond
// the double range is refused, while an underflow such as 1e-400 passes.
TEST(LooksNumeric, AcceptsPlainDecimalNumbersOnly) {
    const struct {
        const char* text;
        bool numeric;
    } cases[] = {
        {"", false},        {"   ", false},   {" 12 ", true}, {"12abc", false}, {"2.8", true},
        {".", false},       {"-", false},     {"-.5", true},  {"5.", true},     {"+3", true},
        {"1e3", true},      {"1e", false},    {"1 2", false}, {"&H1F", false},  {"1,5", false},
        {"1.000,5", false}, {"$5", false},    {"\t5", false}, {"abc", false},   {"1e309", false},
        {"-1e309", false},  {"1e-400", true}, {"0", true},    {"-0", true},     {"1.5e+3", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(looksNumeric(c.text), c.numeric) << '\'' << c.text << '\'';
        EXPECT_EQ(toNumber(c.text).has_value(), c.numeric) << '\'' << c.text << '\'';
    }
    EXPECT_EQ(toNumber(" 12 "), 12.0);
    EXPECT_EQ(toNumber("-2.5e1"), -25.0);
    EXPECT_EQ(toNumber(std::string(10000, '1')), std::nullopt); // beyond the range
    EXPECT_TRUE(toNumber("0." + std::string(10000, '1')).has_value());
}

// The output keeps 15 significant digits with trailing zeros dropped. Below 1e-4 or from 1e15 up,
// it switches to a capital E and an exponent of at least two digits, so 0.00001 becomes 1E-05
// while 0.0001 stays plain.
TEST(NumberText, FifteenSignificantDigitsInTheShortestForm) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {21, "21"},
        {2.8, "2.8"},
        {21.0 / 3.6, "5.83333333333333"},
        {25.0 / 3.2, "7.8125"},
        {2.0 / 3.0, "0.666666666666667"},
        {0.00001, "1E-05"},
        {0.0001, "0.0001"},
        {1e15, "1E+15"},
        {123456789012345, "123456789012345"},
        {-3, "-3"},
        {0.0, "0"},
        {-0.0, "-0"}, // as printf's %.15G writes it: a delay typed as '-0' shows so
        {1e100, "1E+100"},
        {-1.5e-7, "-1.5E-07"},
        {std::numeric_limits<double>::max(), "1.79769313486232E+308"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(numberText(c.value), c.text) << c.value;
}

// Written and read back, a value stays within 1e-14 of itself relative to its size, and a second
// round gives the same text.
TEST(NumberText, ReadsBackToFifteenDigits) {
    const double values[] = {2.0 / 3.0, 1e-5, 123456.789, -9.87654321e-200, 1e300, 7.0 / 9e10};
    for (double v : values) {
        const double back = parseLeading(numberText(v));
        EXPECT_NEAR(back, v, std::abs(v) * 1e-14) << numberText(v);
        EXPECT_EQ(numberText(back), numberText(v));
    }
}

TEST(IntegerText, SignedDecimal) {
    EXPECT_EQ(integerText(0), "0");
    EXPECT_EQ(integerText(-32768), "-32768");
    EXPECT_EQ(integerText(32767), "32767");
}

// Half to even comes first, then the range check. 32767.5 rounds to 32768 and is refused, while
// −32768.5 rounds to −32768 and fits. Infinity and NaN give no value.
TEST(RoundToInt16, HalfToEvenWithinTheRange) {
    const struct {
        double value;
        std::optional<std::int16_t> rounded;
    } cases[] = {
        {2.5, 2},
        {3.5, 4},
        {-2.5, -2},
        {0.5, 0},
        {-0.5, 0},
        {1.4999, 1},
        {32767.4, 32767},
        {32767.5, std::nullopt},
        {-32768.5, -32768},
        {-32768.6, std::nullopt},
        {1e300, std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
        {std::nan(""), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(roundToInt16(c.value), c.rounded) << c.value;
}

// 100 × 0.999999 + 1 is 100.9999, which floors to 100.
TEST(FloorOf, LargestIntegralNotGreater) {
    EXPECT_EQ(floorOf(-0.5), -1);
    EXPECT_EQ(floorOf(99.99), 99);
    EXPECT_EQ(floorOf(100 * 0.999999 + 1), 100);
    EXPECT_EQ(floorOf(100 * 0.0 + 1), 1);
}

// A zero divisor fails even for 0 / 0 or a negative zero, and any result beyond the finite double
// range fails, as max / 0.5 does.
TEST(CheckedArithmetic, FailsOnZeroDivisorAndOverflow) {
    const double max = std::numeric_limits<double>::max();
    EXPECT_EQ(checkedDiv(5, 0), std::nullopt);
    EXPECT_EQ(checkedDiv(0, 0), std::nullopt);
    EXPECT_EQ(checkedDiv(0, -0.0), std::nullopt);
    EXPECT_EQ(checkedDiv(21, 3), 7.0);
    EXPECT_EQ(checkedMul(max, 2), std::nullopt);
    EXPECT_EQ(checkedAdd(max, max), std::nullopt);
    EXPECT_EQ(checkedSub(-max, max), std::nullopt);
    EXPECT_EQ(checkedDiv(max, 0.5), std::nullopt);
    EXPECT_EQ(checkedAdd(1, 2), 3.0);
}

} // namespace
