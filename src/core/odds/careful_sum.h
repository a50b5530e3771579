#pragma once
// Adds many small terms without losing the low digits (Neumaier's sum).

#include <cmath>

namespace zarn {

class CarefulSum {
public:
    void add(double term) {
        const double total = sum_ + term;
        carry_ += std::abs(sum_) >= std::abs(term) ? (sum_ - total) + term : (term - total) + sum_;
        sum_ = total;
    }
    double value() const { return sum_ + carry_; }

private:
    double sum_ = 0;
    double carry_ = 0;
};

} // namespace zarn
