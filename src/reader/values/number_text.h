#pragma once
// How stored numbers become display texts. Pure functions, no locale.

#include <cstdint>
#include <string>

namespace zarn::reader {

// Numbers are plain decimals with '.'; up to 15 significant digits as Access
// shows a Double. Non-finite values show as the empty text.
std::string displayInteger(std::int64_t value);
std::string displayDouble(double value);
// A Single in its short form: 0.15f shows as '0.15', not '0.150000005960464'.
std::string displaySingle(float value);
// Currency is stored as ten-thousandths.
std::string displayCurrency(std::int64_t tenThousandths);

} // namespace zarn::reader
