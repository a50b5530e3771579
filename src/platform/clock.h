#pragma once
// What the host offers for seeding rolls: a fast clock of fine resolution.

#include "core/random_roll.h"

#include <cstdint>

namespace zarn::platform {

// A reading of the finest clock at hand: the CPU's time-stamp counter on
// x86-64 (a few nanoseconds to read, which matters at one reading per roll),
// the monotonic clock in nanoseconds elsewhere.
std::uint64_t highResolutionClockReading();

// The program's rolls: one generator for the whole run of the program,
// reseeded from highResolutionClockReading before every roll.
RollSource& programRolls();

} // namespace zarn::platform
