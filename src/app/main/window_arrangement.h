#pragma once

#include <Qt>

class QMdiArea;

namespace velmora {

/// "级联窗口": every window but the minimised ones at one size, each a title
/// bar lower and to the right of the one before.
void cascadeSubWindows(QMdiArea& area);

/// "水平平铺" (Qt::Vertical: one above the other) and "垂直平铺"
/// (Qt::Horizontal: side by side) of the windows that are not minimised.
void tileSubWindows(QMdiArea& area, Qt::Orientation stacking);

/// "重新排列窗口": the minimised windows along the bottom of the client area.
void arrangeIcons(QMdiArea& area);

} // namespace velmora
