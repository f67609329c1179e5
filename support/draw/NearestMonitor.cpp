/*
 * Picks the monitor nearest a point by clamping the point into each non-empty rectangle and
 * comparing squared distances. A containing monitor scores 0, and a later monitor must be strictly
 * closer to replace the one found first.
 */
#include "support/draw/NearestMonitor.h"

#include <algorithm>
#include <cstdint>
#include <limits>

int NearestMonitor(const std::vector<DrawRect>& monitors, DrawPoint point)
{
    int best = -1;
    int64_t bestDistance = std::numeric_limits<int64_t>::max();
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const DrawRect& r = monitors[i];
        if (r.Width() <= 0 || r.Height() <= 0)
            continue;
        // Right and bottom lie outside, so the last pixel is right - 1; int64 keeps that and the
        // squares from overflowing.
        const int64_t nearestX = std::clamp<int64_t>(point.x, r.left, int64_t{r.right} - 1);
        const int64_t nearestY = std::clamp<int64_t>(point.y, r.top, int64_t{r.bottom} - 1);
        const int64_t distance = (nearestX - point.x) * (nearestX - point.x) + (nearestY - point.y) * (nearestY - point.y);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
        }
    }
    return best;
}
