#pragma once
// Texts the odds window and its ranking share, by the program's number rules.

#include <QString>

#include <cstdint>
#include <string>

namespace zarn::ui {

QString fromStd(const std::string& text);
// An expected average to a tenth: '686.2', '21'.
QString meanText(double mean);
// The band of the middle nine presses in ten: '620 – 750'.
QString rangeText(std::int16_t p5, std::int16_t p95);

} // namespace zarn::ui
