// The case fold of names: ASCII letters only, under any locale (this binary
// runs once more under a German one).

#include "core/ascii_case.h"

#include <gtest/gtest.h>

namespace {

TEST(AsciiCaseTest, FoldsAsciiLettersAndNothingElse) {
    EXPECT_EQ(zarn::asciiLowered(std::string("Weapons All ALPHA @[`{")), "weapons all alpha @[`{");
    // Latin-1 and UTF-8 bytes of letters stay as they are.
    EXPECT_EQ(zarn::asciiLowered(std::string("\xC4\xD6 \xC3\x84")), "\xC4\xD6 \xC3\x84");
    EXPECT_EQ(zarn::asciiLowered(std::u16string(u"N\u00C4ME\u0391")), u"n\u00C4me\u0391");
    EXPECT_EQ(zarn::asciiLower(U'Q'), U'q');
}

TEST(AsciiCaseTest, ComparesIgnoringAsciiCaseOnly) {
    const struct {
        const char *a, *b;
        bool same;
    } cases[] = {
        {"Weapon Name", "WEAPON name", true}, {"", "", true},      {"Name", "Names", false},
        {"\xC4rger", "\xE4rger", false},      {"a@", "A`", false}, {"[", "{", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zarn::equalsIgnoringAsciiCase(c.a, c.b), c.same) << c.a << " / " << c.b;
}

} // namespace
