// Adopts the environment's locale first, as the Qt application object does
// in the program, so that a run under LC_ALL=de_DE.UTF-8 really uses a comma.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const bool adopted = std::setlocale(LC_ALL, "") != nullptr;
    if (const char* expect = std::getenv("ZARN_EXPECT_COMMA_LOCALE"); expect && *expect == '1') {
        if (!adopted || std::strcmp(std::localeconv()->decimal_point, ",") != 0) {
            std::fprintf(stderr, "the comma-decimal locale is not installed or not in effect\n");
            return 1;
        }
    }
    return RUN_ALL_TESTS();
}
