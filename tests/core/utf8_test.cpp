#include "core/utf8.h"

#include <gtest/gtest.h>

#include <string>

using namespace zarn;

namespace {

// Every reader of UTF-8 goes through utf8Step: what it accepts, and where it
// says a sequence goes wrong (the writer names that byte in its refusal).
TEST(Utf8Step, DecodesOrNamesTheFault) {
    const struct {
        const char* name;
        std::string text;
        std::size_t at;
        char32_t c;          // when valid
        std::size_t length;  // 0: not valid
        bool cutOff;         // when not valid
        std::size_t badByte; // when not valid and not cut off
    } cases[] = {
        {"Ascii", "a", 0, U'a', 1, false, 0},
        {"TwoBytes", "x\xC3\xA9", 1, U'\u00E9', 2, false, 0},
        {"ThreeBytes", "\xE2\x82\xAC", 0, U'\u20AC', 3, false, 0},
        {"FourBytes", "\xF0\x9F\x98\x80", 0, U'\U0001F600', 4, false, 0},
        {"Largest", "\xF4\x8F\xBF\xBF", 0, U'\U0010FFFF', 4, false, 0},
        {"CutOff", "ab\xE2\x82", 2, 0, 0, true, 0},
        // Cut off takes precedence over a later bad byte, as the length says.
        {"CutOffBeforeBadByte", "\xE2\x41", 0, 0, 0, true, 0},
        {"BadContinuation", "ab\xE2\x82\x41", 2, 0, 0, false, 4},
        {"LoneContinuation", "a\x80", 1, 0, 0, false, 1},
        {"InvalidLead", "\xF8\x80\x80\x80\x80", 0, 0, 0, false, 0},
        {"Overlong", "a\xC0\xAF", 1, 0, 0, false, 1},
        {"OverlongThree", "\xE0\x80\xAF", 0, 0, 0, false, 0},
        {"Surrogate", "\xED\xA0\x80", 0, 0, 0, false, 0},
        {"BeyondU10FFFF", "\xF4\x90\x80\x80", 0, 0, 0, false, 0},
        {"AtTheEnd", "a", 1, 0, 0, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Utf8Step step = utf8Step(c.text, c.at);
        EXPECT_EQ(step.length, c.length);
        char32_t decoded = U'?';
        EXPECT_EQ(utf8At(c.text, c.at, decoded), c.length);
        if (c.length != 0) {
            EXPECT_EQ(step.c, c.c);
            EXPECT_EQ(decoded, c.c);
        } else {
            EXPECT_EQ(step.cutOff, c.cutOff);
            if (!c.cutOff) {
                EXPECT_EQ(step.badByte, c.badByte);
            }
            EXPECT_EQ(decoded, U'?'); // left alone
        }
    }
}

TEST(Utf8, AppendsWhatItDecodes) {
    for (char32_t c : {U'\0', U'\u007F', U'\u0080', U'\u07FF', U'\u0800', U'\uFFFF', U'\U00010000',
                       U'\U0010FFFF'}) {
        std::string text;
        appendUtf8(text, c);
        char32_t back = 0;
        ASSERT_EQ(utf8At(text, 0, back), text.size()) << static_cast<unsigned>(c);
        EXPECT_EQ(back, c);
    }
}

} // namespace
