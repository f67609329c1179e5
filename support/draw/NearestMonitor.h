#pragma once

// The monitor nearest to a point: the one containing it, else the one whose
// rectangle is closest (squared distance to its nearest edge point), the
// first on ties. -1 when there is none.

#include "support/draw/DrawTypes.h"

#include <vector>

int NearestMonitor(const std::vector<DrawRect>& monitors, DrawPoint point);
