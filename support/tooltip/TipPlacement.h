#pragma once

// Where a rich tip goes relative to the point it points at, and its shape.
//
// PlaceTooltip settles the anchor direction: a side that would leave the
// virtual screen flips to the opposite side, an edge-aligned anchor that
// would push the tip off screen moves to the other end or to the centre of
// its edge; then it computes the anchor point inside the window, kept so
// the tip stays on the virtual screen. BuildTipRegion makes the rounded
// body with the anchor triangle. Both are pure functions of their inputs.

#include "support/draw/DrawTypes.h"
#include "support/tooltip/TipRegion.h"

struct TipShapeSettings {
    int cornerWidth = 16;
    int cornerHeight = 16;
    int anchorWidth = 12;
    int anchorHeight = 16;
    int anchorOffset = 16;
};

struct TipPlacement {
    int direction = 0;   // the final direction
    DrawRect window;     // window rectangle (window-local, origin 0, 0)
    DrawPoint anchor;    // the anchor's apex in window coordinates
    DrawRect textRect;   // moved past the anchor strip
    DrawRect bodyRect;
};

// point: where the anchor points, in screen coordinates; virtualScreen:
// the bounding rectangle of all monitors (right = left + width).
TipPlacement PlaceTooltip(DrawPoint point, int direction, const DrawRect& bodyRect, const DrawRect& textRect,
                          const TipShapeSettings& shape, const DrawRect& virtualScreen);

// The tip's region for a window of width x height.
TipRegion BuildTipRegion(int width, int height, int direction, DrawPoint anchor, const TipShapeSettings& shape);
