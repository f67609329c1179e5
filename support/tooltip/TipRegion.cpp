/*
 * Keeps a TipRegion as a list of shapes and tests pixels against each one. The add functions
 * append a rounded rectangle or a triangle, and UniteMoved appends shifted copies. Contains is
 * true when any shape holds the pixel after that shape's shift is undone. Runs and FrameRuns scan
 * the grid row by row through CollectRuns, calling Contains for each pixel, so their cost grows
 * with width times height times the number of shapes.
 */
#include "support/tooltip/TipRegion.h"

#include <algorithm>
#include <climits>

void TipRegion::AddRoundRect(const DrawRect& rect, int ellipseWidth, int ellipseHeight)
{
    Shape shape;
    shape.rect = rect;
    // Negative ellipse sizes become 0, which ShapeContains treats as square corners.
    shape.ellipseWidth = std::max(ellipseWidth, 0);
    shape.ellipseHeight = std::max(ellipseHeight, 0);
    m_shapes.push_back(shape);
}

void TipRegion::AddTriangle(DrawPoint a, DrawPoint b, DrawPoint c)
{
    Shape shape;
    shape.triangle = true;
    shape.corners[0] = a;
    shape.corners[1] = b;
    shape.corners[2] = c;
    // The bounding rect is exclusive on the right and bottom like the rounded rectangles; for
    // triangles it is read only by Bounds.
    shape.rect = {std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}), std::max({a.x, b.x, c.x}) + 1,
                  std::max({a.y, b.y, c.y}) + 1};
    m_shapes.push_back(shape);
}

void TipRegion::UniteMoved(const TipRegion& other, int dx, int dy)
{
    // The shapes are copied first, so other may be this region itself without appending to the
    // vector being walked.
    const std::vector<Shape> copies = other.m_shapes;
    for (Shape shape : copies) {
        // Shifts add up, so a shape that was already shifted keeps its shift plus (dx, dy).
        shape.dx += dx;
        shape.dy += dy;
        m_shapes.push_back(shape);
    }
}

namespace {

// Twice the signed area of (a, b, p), with p at a pixel centre (coordinates
// doubled so everything stays integral).
long long EdgeSide(DrawPoint a, DrawPoint b, int x, int y)
{
    // Example: a (0, 0), b (4, 0), pixel (1, 1) with doubled centre (3, 3): 8 * 3 - 0 * 3 = 24,
    // positive, so the centre is on the positive side.
    const long long ax = 2LL * a.x, ay = 2LL * a.y, bx = 2LL * b.x, by = 2LL * b.y;
    const long long px = 2LL * x + 1, py = 2LL * y + 1;
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

bool InsideEllipseCorner(double px, double py, double cx, double cy, double rx, double ry)
{
    const double nx = (px - cx) / rx;
    const double ny = (py - cy) / ry;
    return nx * nx + ny * ny <= 1.0;
}

} // namespace

bool TipRegion::ShapeContains(const Shape& shape, int x, int y)
{
    // Undoing the shift lets the test run in the shape's own coordinates.
    x -= shape.dx;
    y -= shape.dy;
    if (shape.triangle) {
        const long long s0 = EdgeSide(shape.corners[0], shape.corners[1], x, y);
        const long long s1 = EdgeSide(shape.corners[1], shape.corners[2], x, y);
        const long long s2 = EdgeSide(shape.corners[2], shape.corners[0], x, y);
        // Equal signs on all three edges mean inside whatever the order of the corners; a zero
        // counts as on an edge, so edge pixels are included.
        return (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
    }
    const DrawRect& r = shape.rect;
    if (x < r.left || x >= r.right || y < r.top || y >= r.bottom)
        return false;
    // The radii are half the ellipse size, capped at half the rectangle so opposite corners never
    // overlap.
    const double rx = std::min(shape.ellipseWidth, r.Width()) / 2.0;
    const double ry = std::min(shape.ellipseHeight, r.Height()) / 2.0;
    if (rx <= 0 || ry <= 0)
        return true;
    const double px = x + 0.5;
    const double py = y + 0.5;
    const double leftCentre = r.left + rx;
    const double rightCentre = r.right - rx;
    const double topCentre = r.top + ry;
    const double bottomCentre = r.bottom - ry;
    // cx, cy are the point clamped into the rectangle of corner-ellipse centres. Example: rect
    // 0..10 with ellipse 4 gives rx 2. Pixel (0, 0) has centre (0.5, 0.5), clamped to (2, 2),
    // giving 0.5625 + 0.5625 > 1, so it is cut off.
    const double cx = px < leftCentre ? leftCentre : px > rightCentre ? rightCentre : px;
    const double cy = py < topCentre ? topCentre : py > bottomCentre ? bottomCentre : py;
    if (cx == px || cy == py)
        return true; // along an edge, not in a corner
    return InsideEllipseCorner(px, py, cx, cy, rx, ry);
}

bool TipRegion::Contains(int x, int y) const
{
    return std::any_of(m_shapes.begin(), m_shapes.end(),
                       [&](const Shape& shape) { return ShapeContains(shape, x, y); });
}

DrawRect TipRegion::Bounds() const
{
    if (m_shapes.empty())
        return {};
    // The bounds start inverted so the first shape sets every side; each side includes the shape's
    // shift.
    DrawRect bounds{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (const Shape& shape : m_shapes) {
        bounds.left = std::min(bounds.left, shape.rect.left + shape.dx);
        bounds.top = std::min(bounds.top, shape.rect.top + shape.dy);
        bounds.right = std::max(bounds.right, shape.rect.right + shape.dx);
        bounds.bottom = std::max(bounds.bottom, shape.rect.bottom + shape.dy);
    }
    return bounds;
}

namespace {

// Each row yields maximal runs of consecutive inside pixels as half-open [start, x); only pixels
// in 0..width by 0..height are scanned.
template <typename Inside>
std::vector<RegionRun> CollectRuns(int width, int height, Inside inside)
{
    std::vector<RegionRun> runs;
    for (int y = 0; y < height; ++y) {
        int x = 0;
        while (x < width) {
            if (!inside(x, y)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < width && inside(x, y))
                ++x;
            runs.push_back({y, start, x});
        }
    }
    return runs;
}

} // namespace

std::vector<RegionRun> TipRegion::Runs(int width, int height) const
{
    return CollectRuns(width, height, [this](int x, int y) { return Contains(x, y); });
}

std::vector<RegionRun> TipRegion::FrameRuns(int width, int height, int frameWidth, int frameHeight) const
{
    // A region pixel is on the frame when a pixel up to frameWidth columns left or right, or
    // frameHeight rows up or down, is outside. With 1 and 1, a 10 x 10 square gives its outer
    // ring.
    const auto onFrame = [&](int x, int y) {
        if (!Contains(x, y))
            return false;
        for (int d = 1; d <= frameWidth; ++d)
            if (!Contains(x - d, y) || !Contains(x + d, y))
                return true;
        for (int d = 1; d <= frameHeight; ++d)
            if (!Contains(x, y - d) || !Contains(x, y + d))
                return true;
        return false;
    };
    return CollectRuns(width, height, onFrame);
}
