/*
 * Builds the sizable Weapon Information window from its design in twips.
 */
#include "ui/frmWepInfo1.h"

namespace zarn::ui {

frmWepInfo1::frmWepInfo1(Shell& shell)
    : ShellWindow(shell, {kId, QStringLiteral("Weapon Information"), FrameStyle::Sizable, 5670,
                          3285, 2205, 1980}) {}

} // namespace zarn::ui
