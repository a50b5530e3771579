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

std::uint64_t highResolutionClockReading() {
#ifdef ZARN_HAVE_TSC
    return __rdtsc();
#else
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
#endif
}

RollSource& programRolls() {
    static ClockSeededRolls rolls(&highResolutionClockReading);
    return rolls;
}

} // namespace zarn::platform
