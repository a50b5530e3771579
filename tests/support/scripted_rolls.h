#pragma once
// Rolls chosen by a test: the listed ones in order, then `rest` for ever.

#include "core/random_roll.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zarn::testing {

class ScriptedRolls : public RollSource {
public:
    explicit ScriptedRolls(std::vector<std::int16_t> rolls, std::int16_t rest = 100)
        : rolls_(std::move(rolls)), rest_(rest) {}
    std::int16_t rollPercent() override {
        const std::size_t at = taken++;
        return at < rolls_.size() ? rolls_[at] : rest_;
    }
    std::size_t taken = 0;

private:
    std::vector<std::int16_t> rolls_;
    std::int16_t rest_;
};

} // namespace zarn::testing
