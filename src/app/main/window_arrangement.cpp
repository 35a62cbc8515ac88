#include "app/main/window_arrangement.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>

namespace velmora {
namespace {

// The windows that are not minimised, in the client area's order.
QList<QMdiSubWindow*> shownSubWindows(const QMdiArea& area)
{
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* window : area.subWindowList())
        if (!window->isMinimized())
            windows << window;
    return windows;
}

} // namespace

// "水平平铺" stacks the windows one above the other, "垂直平铺" puts them side
// by side; minimised windows keep their icons.
void tileSubWindows(QMdiArea& area, Qt::Orientation stacking)
{
    const QList<QMdiSubWindow*> windows = shownSubWindows(area);
    if (windows.isEmpty())
        return;
    const QRect room = area.viewport()->rect();
    const int count = int(windows.size());
    for (int i = 0; i < count; ++i) {
        QMdiSubWindow* window = windows[i];
        window->showNormal();
        if (stacking == Qt::Vertical) {
            const int top = room.height() * i / count;
            window->setGeometry(0, top, room.width(), room.height() * (i + 1) / count - top);
        } else {
            const int left = room.width() * i / count;
            window->setGeometry(left, 0, room.width() * (i + 1) / count - left, room.height());
        }
    }
}

// Every window, of whatever kind, at one size, each a title bar lower and
// to the right of the one before; minimised windows keep their icons.
void cascadeSubWindows(QMdiArea& area)
{
    const QList<QMdiSubWindow*> windows = shownSubWindows(area);
    if (windows.isEmpty())
        return;
    const QRect room = area.viewport()->rect();
    const int step =
        windows.constFirst()->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, windows.constFirst()) +
        4;
    const int count = int(windows.size());
    const QSize size(qMax(room.width() * 2 / 3, room.width() - step * (count - 1)),
                     qMax(room.height() * 2 / 3, room.height() - step * (count - 1)));
    for (int i = 0; i < count; ++i) {
        QMdiSubWindow* window = windows[i];
        window->showNormal();
        // Past the bottom right the cascade starts again at the top left.
        const int places =
            qMax(1, qMin(room.width() - size.width(), room.height() - size.height()) / step + 1);
        const int place = (i % places) * step;
        window->setGeometry(place, place, size.width(), size.height());
        window->raise();
    }
    area.setActiveSubWindow(windows.constLast());
}

// Lines up the minimised windows along the bottom of the client area, row
// above row when one is full.
void arrangeIcons(QMdiArea& area)
{
    const QRect room = area.viewport()->rect();
    int left = 0;
    int bottom = room.height();
    for (QMdiSubWindow* window : area.subWindowList()) {
        if (!window->isMinimized())
            continue;
        const QSize size = window->size();
        if (left > 0 && left + size.width() > room.width()) {
            left = 0;
            bottom -= size.height();
        }
        window->move(left, bottom - size.height());
        left += size.width();
    }
}

} // namespace velmora
