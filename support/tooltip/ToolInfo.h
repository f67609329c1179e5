#pragma once

// The records of the rich tooltip: one PPToolInfo per tool (a whole window,
// or a rectangle inside one), the codes of its anchor direction and its
// behaviour flags, and the key under which a tool window is filed.
//
// A ToolWindowKey is an opaque handle of the owner's window (the wx side
// files wxWindow pointers); null is a valid key. Colours are 0x00BBGGRR.

#include "support/draw/DrawTypes.h"

#include <cstdint>
#include <string>

using ToolWindowKey = const void*;

// Which optional fields of a PPToolInfo are valid; a clear bit takes the
// tooltip's default when the tool is shown.
inline constexpr uint32_t kToolMaskEffect = 0x02;
inline constexpr uint32_t kToolMaskDirection = 0x08;
inline constexpr uint32_t kToolMaskBehaviour = 0x10;
inline constexpr uint32_t kToolMaskTransparency = 0x20;

// Direction = side + alignment. The side is the edge of the tip that
// carries the anchor; the alignment where along that edge it sits.
inline constexpr int kAnchorSideTop = 0x00;    // tip below the point
inline constexpr int kAnchorSideBottom = 0x10; // tip above the point
inline constexpr int kAnchorSideLeft = 0x20;   // tip right of the point
inline constexpr int kAnchorSideRight = 0x30;  // tip left of the point
inline constexpr int kAnchorStart = 0x00;      // left or top end
inline constexpr int kAnchorEnd = 0x01;        // right or bottom end
inline constexpr int kAnchorCentre = 0x02;

constexpr int AnchorSide(int direction) { return direction & 0x30; }
constexpr int AnchorAlignment(int direction) { return direction & 0x0F; }
constexpr bool AnchorOnHorizontalEdge(int direction) { return AnchorSide(direction) < kAnchorSideLeft; }

// Behaviour flags.
inline constexpr uint32_t kBehaviourForgetOnHide = 0x01;   // the same tool may show again in place
inline constexpr uint32_t kBehaviourHideOnMove = 0x04;     // a move inside the tool hides and drops all tools
inline constexpr uint32_t kBehaviourStayOverTip = 0x08;    // the tip stays open while the mouse is on it

inline constexpr int kVirtualKeyF1 = 0x70;

struct PPToolInfo {
    int32_t id = 0;
    DrawRect rect;              // client coordinates of the tool window; empty on a sole tool = whole window
    std::u16string text;        // tooltip markup; empty shows nothing
    uint32_t mask = 0;
    int32_t direction = 0;
    int32_t effect = 0;         // background effect of the draw manager
    uint32_t behaviour = 0;
    uint8_t granularity = 0;
    uint8_t transparency = 0;   // percent, 0 opaque
    Colour colour1 = 0;
    Colour colour2 = 0;
    Colour colour3 = 0;
    int32_t keyCode = 0;        // virtual-key code reported to the parent while shown; 0 = none
    int32_t keyParam = 0;
    int32_t offsetFromCursor = 0;

    friend bool operator==(const PPToolInfo&, const PPToolInfo&) = default;
};

inline bool RectIsEmpty(const DrawRect& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }
inline bool RectContains(const DrawRect& rect, DrawPoint point)
{
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}
