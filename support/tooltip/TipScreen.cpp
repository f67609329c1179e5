/*
 * Answers monitor questions for tip placement from a TipScreenLayout: the union of all full
 * monitor rectangles, the monitor nearest a point with a usable work area, and clamping a box into
 * an area.
 */
#include "support/tooltip/TipScreen.h"

#include "support/draw/NearestMonitor.h"

#include <algorithm>

DrawRect TipScreenLayout::VirtualScreen() const
{
    if (monitors.empty())
        return {};
    DrawRect bounds = monitors.front().full;
    for (const TipMonitor& monitor : monitors) {
        bounds.left = std::min(bounds.left, monitor.full.left);
        bounds.top = std::min(bounds.top, monitor.full.top);
        bounds.right = std::max(bounds.right, monitor.full.right);
        bounds.bottom = std::max(bounds.bottom, monitor.full.bottom);
    }
    return bounds;
}

TipMonitor TipScreenLayout::NearestTo(DrawPoint point) const
{
    std::vector<DrawRect> rects;
    for (const TipMonitor& monitor : monitors)
        rects.push_back(monitor.full);
    // rects keep the order of monitors, so the index picks the matching TipMonitor; a negative
    // index is handled as no monitor.
    const int index = NearestMonitor(rects, point);
    if (index < 0) {
        const DrawRect fallback{0, 0, 1920, 1080};
        return {fallback, fallback};
    }
    TipMonitor monitor = monitors[index];
    // A work area with no width or height is replaced by the full rectangle.
    if (monitor.work.Width() <= 0 || monitor.work.Height() <= 0)
        monitor.work = monitor.full;
    return monitor;
}

// Right and bottom are clamped before left and top, so a box larger than the area ends with its
// left or top on the area's. Example: x 1800, width 300, area 0..1920 gives 2100 > 1920, so x
// becomes 1620.
DrawPoint KeepInside(DrawPoint position, int width, int height, const DrawRect& area)
{
    if (position.x + width > area.right)
        position.x = area.right - width;
    if (position.x < area.left)
        position.x = area.left;
    if (position.y + height > area.bottom)
        position.y = area.bottom - height;
    if (position.y < area.top)
        position.y = area.top;
    return position;
}
