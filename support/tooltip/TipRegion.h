#pragma once

// TipRegion: the shape of a tip window as a union of rounded rectangles and
// triangles, each possibly shifted (the shadow is the shape moved by the
// shadow offset). It answers whether a pixel belongs to it and lists its
// pixels as horizontal runs, which the wx side turns into a window shape
// and the painters into fills and frames.
//
// A rounded rectangle (left, top, right, bottom, ellipse w x h) covers the
// pixels left <= x < right, top <= y < bottom with each corner cut by a
// quarter of the w x h ellipse. A triangle covers the pixels whose centres
// lie inside it or on its edges.

#include "support/draw/DrawTypes.h"

#include <vector>

struct RegionRun {
    int y = 0;
    int left = 0;  // first pixel
    int right = 0; // one past the last pixel
    friend bool operator==(const RegionRun&, const RegionRun&) = default;
};

class TipRegion {
public:
    void AddRoundRect(const DrawRect& rect, int ellipseWidth, int ellipseHeight);
    void AddTriangle(DrawPoint a, DrawPoint b, DrawPoint c);
    // Adds a copy of every shape of other, moved by (dx, dy).
    void UniteMoved(const TipRegion& other, int dx, int dy);

    bool Empty() const { return m_shapes.empty(); }
    bool Contains(int x, int y) const;
    // The bounding box of all shapes.
    DrawRect Bounds() const;
    // The region's pixels inside (0, 0, width, height), row by row.
    std::vector<RegionRun> Runs(int width, int height) const;
    // Pixels of the region that have a pixel outside it within frameWidth
    // columns or frameHeight rows: what a frame of that size covers.
    std::vector<RegionRun> FrameRuns(int width, int height, int frameWidth, int frameHeight) const;

private:
    struct Shape {
        bool triangle = false;
        DrawRect rect;
        int ellipseWidth = 0;
        int ellipseHeight = 0;
        DrawPoint corners[3];
        int dx = 0;
        int dy = 0;
    };
    static bool ShapeContains(const Shape& shape, int x, int y);

    std::vector<Shape> m_shapes;
};
