#pragma once
// One line of the history list: the raw counts and the two averages, spaced
// out so that they stand under the list's column headings.

#include "core/total_damage.h"

#include <string>

namespace zarn {

std::string historyLine(const DamageRun& run);

} // namespace zarn
