/*
 * Decides where a rich tip sits around the point it points at, and builds its outline.
 * PlaceTooltip adds the anchor strip to the body rectangle and corrects the direction against the
 * screen with FitAlongEdge. It then puts the anchor apex on the chosen edge with AnchorAlongEdge
 * and shifts the text and body when the strip lies on the top or left. BuildTipRegion takes that
 * direction and apex to build a rounded box, plus a triangle reaching the apex when the anchor has
 * a size.
 */
#include "support/tooltip/TipPlacement.h"

#include "support/tooltip/ToolInfo.h"

namespace {

void MoveRect(DrawRect& rect, int dx, int dy)
{
    rect.left += dx;
    rect.right += dx;
    rect.top += dy;
    rect.bottom += dy;
}

// The fit along one axis for anchors on the edges across it: p, the
// window's extent and the screen's ends along that axis.
int FitAlongEdge(int direction, int p, int extent, int a, int low, int high)
{
    // Alignment codes are start 0, end 1 and centre 2: ^1 swaps start and end, |2 and end ^3 give
    // centre, and centre ^2 or ^3 gives start or end. Alignments other than these three are
    // returned unchanged.
    switch (AnchorAlignment(direction)) {
    case kAnchorStart:
        // Example: start, p 900, extent 200, a 16, screen 0..1000. 900 + 200 - 16 = 1084 > 1000,
        // and 900 - 200 + 16 = 716 >= 0, so the anchor moves to the end; if that did not fit
        // either, it would move to the centre.
        if (p + extent - a > high)
            return p - extent + a >= low ? direction ^ 1 : direction | 2;
        break;
    case kAnchorEnd:
        // An end anchor puts the window's start at p + a - extent; if that is below low, try the
        // start end, else the centre.
        if (p + a - extent < low)
            return p - a + extent <= high ? direction ^ 1 : direction ^ 3;
        break;
    default:
        // A centred anchor within a of either screen end moves to the near end of the edge: start
        // near low, end near high.
        if (p - low <= a)
            return direction ^ 2;
        if (high - p <= a)
            return direction ^ 3;
        break;
    }
    return direction;
}

// The anchor's place along its edge, then kept so the window stays between
// low and high.
int AnchorAlongEdge(int direction, int p, int extent, int a, int low, int high)
{
    // along is the apex's distance from the window's start edge, so the window begins at p -
    // along.
    int along = 0;
    switch (AnchorAlignment(direction)) {
    case kAnchorStart:
        along = a;
        break;
    case kAnchorEnd:
        along = extent - a;
        break;
    default: {
        const int half = extent / 2;
        along = half;
        // Example: p 990, extent 200, low 0, high 1000. half is 100, and 1090 > 1000 with 890 >=
        // 0, so along = 100 + 90 = 190 and the window spans 800..1000.
        if (p + half > high && p - half >= low)
            along = half + (p + half - high);
        else if (p + half <= high && p - half < low)
            along = half + (p - half - low);
        break;
    }
    }
    // An end anchor is kept so the window's far end p - along + extent does not pass high. Any
    // other anchor is kept so the window's start p - along does not go below low.
    if (AnchorAlignment(direction) == kAnchorEnd) {
        if (p - along + extent > high)
            along = p - high + extent;
    } else if (p - along < low) {
        along = p - low;
    }
    return along;
}

} // namespace

TipPlacement PlaceTooltip(DrawPoint p, int d, const DrawRect& bodyRect, const DrawRect& textRect,
                          const TipShapeSettings& shape, const DrawRect& screen)
{
    TipPlacement placement;
    placement.bodyRect = bodyRect;
    placement.textRect = textRect;
    placement.window = bodyRect;
    // The anchor strip is added below the body for top or bottom sides and to its right for left
    // or right sides; for a top or left side the body and text are shifted into place further
    // down.
    if (AnchorOnHorizontalEdge(d))
        placement.window.bottom += shape.anchorHeight;
    else
        placement.window.right += shape.anchorHeight;
    // Right and bottom serve as the size, which holds for a body that starts at 0, 0, as ShowTool
    // passes it.
    const int width = placement.window.right;
    const int height = placement.window.bottom;
    const int a = shape.anchorOffset;
    const int left = screen.left, top = screen.top, right = screen.right, bottom = screen.bottom;

    // Horizontal fit.
    if (AnchorOnHorizontalEdge(d))
        d = FitAlongEdge(d, p.x, width, a, left, right);
    else if (AnchorSide(d) == kAnchorSideLeft && p.x + width > right)
        d ^= 0x10;
    else if (AnchorSide(d) == kAnchorSideRight && p.x - width < left)
        d ^= 0x10;

    // Vertical fit.
    if (AnchorSide(d) == kAnchorSideTop && p.y + height > bottom)
        d ^= 0x10;
    else if (AnchorSide(d) == kAnchorSideBottom && p.y - height < top)
        d ^= 0x10;
    else if (!AnchorOnHorizontalEdge(d))
        d = FitAlongEdge(d, p.y, height, a, top, bottom);

    // The apex lies on the outer edge of the strip on the anchor's side; its other coordinate
    // comes from AnchorAlongEdge.
    DrawPoint& anchor = placement.anchor;
    switch (AnchorSide(d)) {
    case kAnchorSideTop:
        anchor.y = placement.window.top;
        break;
    case kAnchorSideBottom:
        anchor.y = placement.window.bottom;
        break;
    case kAnchorSideLeft:
        anchor.x = placement.window.left;
        break;
    default:
        anchor.x = placement.window.right;
        break;
    }
    if (AnchorOnHorizontalEdge(d))
        anchor.x = AnchorAlongEdge(d, p.x, width, a, left, right);
    else
        anchor.y = AnchorAlongEdge(d, p.y, height, a, top, bottom);

    // The strip was appended after the body, so for a top or left anchor the body and text move
    // past it by the anchor height; bottom and right need no move.
    if (AnchorSide(d) == kAnchorSideTop) {
        MoveRect(placement.textRect, 0, shape.anchorHeight);
        MoveRect(placement.bodyRect, 0, shape.anchorHeight);
    } else if (AnchorSide(d) == kAnchorSideLeft) {
        MoveRect(placement.textRect, shape.anchorHeight, 0);
        MoveRect(placement.bodyRect, shape.anchorHeight, 0);
    }
    placement.direction = d;
    return placement;
}

// box is the window without the anchor strip on the anchor's side.
TipRegion BuildTipRegion(int width, int height, int direction, DrawPoint anchor, const TipShapeSettings& shape)
{
    DrawRect box{0, 0, width, height};
    const int side = AnchorSide(direction);
    if (side == kAnchorSideTop)
        box.top += shape.anchorHeight;
    else if (side == kAnchorSideBottom)
        box.bottom -= shape.anchorHeight;
    else if (side == kAnchorSideLeft)
        box.left += shape.anchorHeight;
    else
        box.right -= shape.anchorHeight;

    TipRegion region;
    // Right and bottom are +1, so the rounded box also covers the pixel row and column at
    // box.right and box.bottom.
    region.AddRoundRect({box.left, box.top, box.right + 1, box.bottom + 1}, shape.cornerWidth, shape.cornerHeight);
    // A zero anchor height or width adds no triangle, as with the super tooltip style.
    if (shape.anchorHeight == 0 || shape.anchorWidth == 0)
        return region;

    const bool horizontalEdge = AnchorOnHorizontalEdge(direction);
    const int boxStart = horizontalEdge ? box.left : box.top;
    const int boxEnd = horizontalEdge ? box.right : box.bottom;
    const int apexAlong = horizontalEdge ? anchor.x : anchor.y;
    int from = 0;
    int to = 0;
    // from and to are the ends of the triangle's base along the edge. Example: start alignment,
    // box.left 0, offset 16, width 12 gives a base from 16 to 28; end alignment counts back from
    // the box end; centre centres the base on the apex.
    switch (AnchorAlignment(direction)) {
    case kAnchorStart:
        from = shape.anchorOffset + boxStart;
        to = from + shape.anchorWidth;
        break;
    case kAnchorEnd:
        from = boxEnd - shape.anchorOffset;
        to = from - shape.anchorWidth;
        break;
    default:
        from = apexAlong - shape.anchorWidth / 2;
        to = from + shape.anchorWidth;
        break;
    }
    // The base lies on the box edge on the anchor's side and the third corner is the apex in the
    // strip.
    const int baseAcross = side == kAnchorSideTop      ? box.top
                           : side == kAnchorSideBottom ? box.bottom
                           : side == kAnchorSideLeft   ? box.left
                                                       : box.right;
    if (horizontalEdge)
        region.AddTriangle(anchor, {from, baseAcross}, {to, baseAcross});
    else
        region.AddTriangle(anchor, {baseAcross, from}, {baseAcross, to});
    return region;
}
