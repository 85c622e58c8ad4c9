/*
 * Works out toolbar positions as plain rectangle arithmetic, without touching a window.
 */
#include "toolbar/toolbarplacement.h"

#include <algorithm>

const QSize ToolbarPlacement::minimumVisible(40, 24);

QPoint ToolbarPlacement::defaultPosition(const QRect &desktop)
{
    return QPoint(desktop.left() + 200, 100);
}

bool ToolbarPlacement::isReachable(const QRect &frame, const QList<QRect> &screens)
{
    // A frame smaller than the minimum must be wholly visible. A 300 by 50 frame at x 1890 on a
    // screen 1920 wide shows 30 pixels, fewer than 40, and fails.
    const int needWidth = std::min(frame.width(), minimumVisible.width());
    const int needHeight = std::min(frame.height(), minimumVisible.height());
    for (const QRect &screen : screens) {
        const QRect seen = frame.intersected(screen);
        if (!seen.isEmpty() && seen.width() >= needWidth && seen.height() >= needHeight)
            return true;
    }
    return false;
}

QPoint ToolbarPlacement::reachablePosition(const QPoint &wanted, const QSize &frameSize,
                                           const QList<QRect> &screens, const QPoint &fallback)
{
    if (screens.isEmpty() || isReachable(QRect(wanted, frameSize), screens))
        return wanted;
    if (isReachable(QRect(fallback, frameSize), screens))
        return fallback;
    return screens.first().topLeft() + QPoint(200, 100);
}

int ToolbarPlacement::leftInsideDesktop(const QRect &frame, const QRect &desktop)
{
    // QRect's right() is left + width - 1. With a desktop right of 1919 and a width of 300, the
    // new left is 1619 and the new right 1918.
    if (frame.right() > desktop.right())
        return desktop.right() - frame.width();
    return frame.left();
}
