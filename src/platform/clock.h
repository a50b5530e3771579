#pragma once
// What the host offers for seeding rolls: a fast clock of fine resolution.

#include "core/random_roll.h"

#include <cstdint>

namespace zarn::platform {

// The program's rolls: one generator for the whole run of the program,
// reseeded before every roll from the finest clock at hand: the CPU's
// time-stamp counter on x86-64 (a few nanoseconds to read, which matters at
// one reading per roll), the monotonic clock in nanoseconds elsewhere.
RollSource& programRolls();

} // namespace zarn::platform
