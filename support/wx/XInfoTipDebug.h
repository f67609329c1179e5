#pragma once

// CXInfoTipDebug: the value tip. It shows the text registered for the
// window under the mouse, 10 pixels below the resting mouse, once the mouse
// has rested for 500 ms, wrapped to the room right of the cursor on its
// monitor; it hides when the mouse moves on (checked every 500 ms and on
// every relayed move) or on a click.
//
// Use (one instance, created over the main frame):
//   relay the frame's mouse events: tip.RelayEvent(event);
//   windows register and withdraw texts: tip.AddTool(window, text);
//   tip.RemoveKey(window).

#include "support/wx/InfoTipWindow.h"

class CXInfoTipDebug : public InfoTipWindow {
public:
    // font: by default the face "宋体" at the desktop's dialog size; the
    // desktop falls back to an installed face when it is missing.
    explicit CXInfoTipDebug(std::optional<FontRequest> font = std::nullopt);
};
