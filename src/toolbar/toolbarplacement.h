#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

// Where the polling toolbar may stand. Pure geometry, so the rules can be
// checked without a screen.
class ToolbarPlacement
{
public:
    // A frame counts as reachable when at least this much of it lies on one
    // screen: enough to see it and to drag it by its left bar.
    static const QSize minimumVisible;

    // Desktop's left + 200, top 100.
    static QPoint defaultPosition(const QRect &desktop);

    static bool isReachable(const QRect &frame, const QList<QRect> &screens);

    // wanted, unless a frame of frameSize there would be off every screen (a
    // stored position from a monitor no longer attached): then fallback, or,
    // if that is off every screen too, 200, 100 inside the first screen.
    // No screens at all: wanted.
    static QPoint reachablePosition(const QPoint &wanted, const QSize &frameSize,
                                    const QList<QRect> &screens, const QPoint &fallback);

    // The left edge that brings a frame whose right edge lies beyond the
    // desktop's back inside it (its right edge one pixel inside the desktop's);
    // the frame's own left edge otherwise.
    static int leftInsideDesktop(const QRect &frame, const QRect &desktop);
};
