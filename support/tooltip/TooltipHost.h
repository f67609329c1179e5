#pragma once

// What the rich tooltip's logic needs from its window and the desktop,
// handed in by the window (CPPToolTip on the wx side, a fake in tests), and
// the relayed messages it works on.

#include "support/draw/DrawSurface.h"
#include "support/draw/PixelImage.h"
#include "support/tooltip/TipRegion.h"
#include "support/tooltip/TipScreen.h"
#include "support/tooltip/ToolInfo.h"

#include <memory>
#include <optional>

// One relayed input message of the owner: its kind, the cursor in screen
// coordinates and, for keys, the virtual-key code.
struct TipMessage {
    enum class Kind {
        MouseMove,
        LeftDown,
        LeftUp,
        LeftDouble,
        RightDown,
        RightUp,
        RightDouble,
        MiddleDown,
        MiddleUp,
        MiddleDouble,
        Wheel,
        KeyDown,
        KeyUp,
        SysKeyDown,
        NonClientButton, // any button pressed on a frame or title bar
        HelpKey,         // the help request that F1 raises
        Other,
    };
    Kind kind = Kind::Other;
    DrawPoint screen;
    int keyCode = 0;
};

struct ToolWindowHit {
    ToolWindowKey window = nullptr;
    DrawPoint client; // the point in that window's client coordinates, scrolling included
};

class ITooltipHost {
public:
    virtual ~ITooltipHost() = default;

    virtual bool WindowExists() const = 0;
    virtual bool ParentExists() const = 0;
    virtual bool IsWindowVisible() const = 0;
    virtual DrawPoint CursorPosition() const = 0;
    virtual TipScreenLayout Screens() const = 0;
    // The window of the owner under a screen point that may carry tools;
    // none outside the owner's window.
    virtual std::optional<ToolWindowHit> ToolWindowAt(DrawPoint screen) const = 0;
    // The screen rectangle of the owner's window (or its child) under the
    // point; none outside it.
    virtual std::optional<DrawRect> OwnerWindowRectAt(DrawPoint screen) const = 0;

    // A surface of the tip window's resolution for measuring text.
    virtual DrawSurface& MeasureSurface() = 0;
    // An off-screen surface of width x height that can draw text.
    virtual std::unique_ptr<DrawSurface> MakeCanvas(int width, int height) = 0;
    // What lies on screen in the rectangle before the tip covers it.
    virtual PixelImage CaptureScreen(const DrawRect& screenRect) = 0;

    // Moves the window to the screen rectangle with the shape (window
    // coordinates), on top and without activating it, and shows it.
    virtual void ShowWindow(const DrawRect& screenRect, const TipRegion& shape) = 0;
    virtual void HideWindow() = 0;
    // Draw again now at the transparency level (percent).
    virtual void Repaint(int level) = 0;
};
