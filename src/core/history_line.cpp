/*
 * Lays out one history row: 13 blanks and numDW, then numDA1, numDA2 and average1h, each after a
 * gap of blanks around "--". average2h follows a narrower gap of 10 blanks each side.
 */
#include "core/history_line.h"

#include "core/numbers.h"

namespace zarn {

std::string historyLine(const DamageRun& run) {
    const std::string lead(13, ' ');
    const std::string wide = std::string(13, ' ') + "--" + std::string(13, ' ');
    const std::string narrow = std::string(10, ' ') + "--" + std::string(10, ' ');
    return lead + integerText(run.numDW) + wide + integerText(run.numDA1) + wide +
           integerText(run.numDA2) + wide + integerText(run.average1h) + narrow +
           integerText(run.average2h);
}

} // namespace zarn
