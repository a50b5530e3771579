#pragma once
// The colours of the two averages wherever the odds window draws them: 2
// Handed blue, 1 Handed orange.

#include <QColor>

namespace zarn::ui {

inline const QColor kTwoHandedColour(0x1f, 0x5f, 0xbf);
inline const QColor kOneHandedColour(0xd0, 0x6a, 0x10);

} // namespace zarn::ui
