#include "platform/clock.h"

#include <chrono>

#if defined(__x86_64__)
#include <x86intrin.h>
#define ZARN_HAVE_TSC 1
#elif defined(_M_X64)
#include <intrin.h>
#define ZARN_HAVE_TSC 1
#endif

namespace zarn::platform {

namespace {

struct HighResolutionClock {
    std::uint64_t operator()() const {
#ifdef ZARN_HAVE_TSC
        return __rdtsc();
#else
        return static_cast<std::uint64_t>(
            std::chrono::steady_clock::now().time_since_epoch().count());
#endif
    }
};

} // namespace

RollSource& programRolls() {
    // The clock is read inline: a press takes tens of thousands of readings.
    static ClockSeededRolls rolls{HighResolutionClock{}};
    return rolls;
}

} // namespace zarn::platform
