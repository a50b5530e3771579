#pragma once
// A broken property in a fuzz target: print what broke and abort, so that
// libFuzzer keeps the input as a finding.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace zarn::fuzz {

[[noreturn]] inline void fail(const char* what, std::string_view detail = {}) {
    std::fprintf(stderr, "\n*** fuzz property broken: %s\n", what);
    if (!detail.empty()) {
        std::fprintf(stderr, "    detail: ");
        for (const char c : detail) {
            const auto u = static_cast<unsigned char>(c);
            if (u >= 0x20 && u < 0x7F)
                std::fputc(c, stderr);
            else
                std::fprintf(stderr, "\\x%02X", u);
        }
        std::fputc('\n', stderr);
    }
    std::abort();
}

} // namespace zarn::fuzz

#define FUZZ_CHECK(cond, ...)                                                                      \
    do {                                                                                           \
        if (!(cond)) ::zarn::fuzz::fail(#cond __VA_OPT__(, ) __VA_ARGS__);                         \
    } while (0)
