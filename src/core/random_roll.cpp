#include "core/random_roll.h"

namespace zarn {

// Four well-spread words to start from.
MixingGenerator::MixingGenerator()
    : state_{spreadBits(1), spreadBits(2), spreadBits(3), spreadBits(4)} {}

} // namespace zarn
