#pragma once

// The super tooltip: one fixed look of the rich tooltip (grey frame, small
// corners, no anchor, soft shadow, one-minute auto-pop, fade-out when the
// desktop fades tooltips) and the tooltip markup built from a plain
// description of a tip (header, body, footer, pictures, colours).
//
// BuildSuperTooltipHtml and FormatSuperTooltipBody are pure; AddSuperTool
// styles a controller and files the tool. Nothing is reported: a missing
// window or an empty body adds nothing and yields "".

#include "support/tooltip/TooltipController.h"

#include <cstdint>
#include <string>

struct SuperTooltipInfo {
    struct Rgb {
        uint8_t red = 0;
        uint8_t green = 0;
        uint8_t blue = 0;
    };

    int32_t enabled = 1;               // kept for the caller
    ToolWindowKey window = nullptr;    // the tool window; the whole window is the tool
    int32_t reserved = 0;
    int32_t id = 0;
    DrawRect bounds;                   // not read
    int32_t behaviour = 13;            // kBehaviourForgetOnHide | kBehaviourHideOnMove | kBehaviourStayOverTip
    int32_t width = 0;                 // maximum text width; 0 = 212
    std::u16string header;             // bold first part
    std::u16string body;               // lines separated by line feeds; empty adds no tool
    std::u16string footer;             // bold last part
    int32_t headerSeparator = 0;
    int32_t footerSeparator = 0;
    int32_t bodyBitmapId = 0;          // picture resource left of the body
    int32_t footerImageListId = 0;     // image strip whose first 16 x 16 image precedes the footer
    int32_t keyCode = 0;
    int32_t keyParam = 0;
    Colour colour1 = 0xFFFFFF;
    Colour colour2 = 0xF6F2F2;
    Colour colour3 = 0xE0D4D4;
    Rgb textColour;
};

inline constexpr int kSuperTooltipDefaultWidth = 212;

// The look; fadesTooltips: whether the desktop fades its tooltips.
void ApplySuperTooltipStyle(TooltipController& tooltip, bool fadesTooltips);

// The markup of the record (carriage returns of its texts already blanks).
std::u16string BuildSuperTooltipHtml(const SuperTooltipInfo& info);
// The body's lines as markup; withHeader: the record has a header and no
// body picture.
std::u16string FormatSuperTooltipBody(std::u16string_view body, bool withHeader, bool headerSeparator);
// The maximum text width for the record: width (212 for 0), 100 more with
// a body picture.
int SuperTooltipTextWidth(const SuperTooltipInfo& info);

// Styles the tooltip, builds the markup and adds it as the tool of the
// record's window; "" and nothing added when the window does not exist or
// the body is empty. Carriage returns in the record's texts become blanks.
std::u16string AddSuperTool(TooltipController& tooltip, SuperTooltipInfo& info, bool windowExists,
                            bool fadesTooltips);
