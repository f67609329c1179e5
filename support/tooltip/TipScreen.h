#pragma once

// The monitors the tips are placed on, as the window system reports them:
// each monitor's full rectangle and its work area (without panels and
// docks), in virtual-screen coordinates, which may be negative left of or
// above the primary monitor. The tips keep themselves inside the work area
// of the monitor nearest the point they show at, so a tip on a second
// monitor stays there.

#include "support/draw/DrawTypes.h"

#include <vector>

struct TipMonitor {
    DrawRect full;
    DrawRect work;
};

struct TipScreenLayout {
    std::vector<TipMonitor> monitors;

    // The bounding rectangle of all monitors; empty without any.
    DrawRect VirtualScreen() const;
    // The monitor holding the point, else the nearest one; a 1920 x 1080
    // stand-in when no monitor is known.
    TipMonitor NearestTo(DrawPoint point) const;
};

// Moves a left-top position so that a box of width x height lies inside
// area where it fits; a box larger than the area keeps its left or top on
// the area's left or top.
DrawPoint KeepInside(DrawPoint position, int width, int height, const DrawRect& area);

// The interface the tips' timers run through: the wx side starts wxTimers,
// tests fire them by hand. Start restarts a running timer of the same id.
class ITipTimers {
public:
    virtual ~ITipTimers() = default;
    virtual void Start(int id, int milliseconds) = 0;
    virtual void Stop(int id) = 0;
};
