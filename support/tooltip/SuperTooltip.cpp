/*
 * Turns a SuperTooltipInfo record into tooltip markup and files it as a tool of a
 * TooltipController. AddSuperTool first applies the fixed look through ApplySuperTooltipStyle and
 * returns "" early without a window or body. Otherwise it blanks carriage returns in the record's
 * texts, builds the markup with BuildSuperTooltipHtml and adds it as a PPToolInfo. The markup is a
 * font tag, a bold header with an optional separator line, then the body from
 * FormatSuperTooltipBody, optionally in a table beside a picture, and a footer with an optional
 * image cell. Colours are written as #RRGGBB through the hex helpers.
 */
#include "support/tooltip/SuperTooltip.h"

#include <algorithm>
#include <cmath>

namespace {

// Writes the low eight bits of value as two uppercase hex digits, high nibble first; the masks
// drop higher bits, so 0x1AB gives "AB".
void AppendHexByte(std::u16string& out, unsigned value)
{
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    out += kDigits[(value >> 4) & 0xF];
    out += kDigits[value & 0xF];
}

// Builds "#" followed by two digits each for red, green and blue; (255, 128, 0) gives "#FF8000".
std::u16string HexColour(unsigned red, unsigned green, unsigned blue)
{
    std::u16string out = u"#";
    AppendHexByte(out, red);
    AppendHexByte(out, green);
    AppendHexByte(out, blue);
    return out;
}

// A separator line in the colour darkened to 195/255 of its brightness.
std::u16string SeparatorLine(Colour colour)
{
    // Each channel is scaled and rounded: 255 gives 195, and 100 gives lround(76.47) = 76.
    const auto scale = [](unsigned channel) { return static_cast<unsigned>(std::lround(channel * 195.0 / 255.0)); };
    return u"<br><hr color=" + HexColour(scale(RedOf(colour)), scale(GreenOf(colour)), scale(BlueOf(colour))) + u">";
}

std::u16string Number(int value)
{
    // to_string yields only ASCII digits and a minus sign, so widening each char to char16_t keeps
    // the text unchanged.
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

// Returns a view into the same text with blanks cut from both ends; a line of only blanks becomes
// empty.
std::u16string_view Trimmed(std::u16string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Lines are split only at line feeds and the formatter writes its own CRLF pairs, so carriage
// returns are turned into spaces rather than kept in the markup.
void BlankCarriageReturns(std::u16string& text)
{
    std::replace(text.begin(), text.end(), u'\r', u' ');
}

} // namespace

// Overwrites the controller's settings with fixed values. It sets small rounded corners and a
// zero-size anchor, so BuildTipRegion adds no triangle, plus a 1-pixel border through SetBorder.
// It adds a soft shadow offset by 5, 5 and turns on the display notification. Auto-pop is 60000
// ms, and the fade-out period is 80 only when fadesTooltips; 0 makes HideStep hide at once.
void ApplySuperTooltipStyle(TooltipController& tooltip, bool fadesTooltips)
{
    TooltipSettings& s = tooltip.Settings();
    s.marginX = 6;
    s.marginY = 4;
    s.shape.cornerWidth = 2;
    s.shape.cornerHeight = 2;
    s.shape.anchorWidth = 0;
    s.shape.anchorHeight = 0;
    tooltip.SetBorder(0x767676);
    s.shadowOffsetX = 5;
    s.shadowOffsetY = 5;
    s.softShadow = true;
    s.shadowBlurX = 3;
    s.shadowBlurY = 3;
    s.shadowDarkness = 20;
    s.notify = true;
    // This maximum width is replaced by AddSuperTool once the record's width is known.
    tooltip.Drawer().SetMaxWidth(kSuperTooltipDefaultWidth);
    s.autoPopTime = 60000;
    s.fadeOutTime = fadesTooltips ? 80 : 0;
}

int SuperTooltipTextWidth(const SuperTooltipInfo& info)
{
    // Example: width 0 and bodyBitmapId 5 give 212 + 100 = 312, the extra 100 leaving room for the
    // picture column BuildSuperTooltipHtml puts beside the body.
    const int width = info.width != 0 ? info.width : kSuperTooltipDefaultWidth;
    return info.bodyBitmapId != 0 ? width + 100 : width;
}

// Splits body at line feeds, trims each line and joins the lines with CRLF. With withHeader, each
// nonblank line is wrapped: in bold for the first line when headerSeparator is set, otherwise in
// an indent tag. Without withHeader, each nonblank line after the first gets an extra CRLF.
// Example: "a\n b" with both flags gives "<b>\r\na</b>\r\n<indent>\r\nb</indent>". A trailing line
// feed adds nothing, because the loop stops when pos reaches the end.
std::u16string FormatSuperTooltipBody(std::u16string_view body, bool withHeader, bool headerSeparator)
{
    std::u16string out;
    std::size_t pos = 0;
    while (pos < body.size()) {
        const std::size_t feed = body.find(u'\n', pos);
        const std::size_t end = feed == std::u16string_view::npos ? body.size() : feed;
        const std::u16string_view line = Trimmed(body.substr(pos, end - pos));
        if (pos > 0)
            out += u"\r\n";
        if (!line.empty()) {
            // Only the line at pos 0 can be bold, so a leading blank line leaves no line in bold.
            const bool bold = pos == 0 && headerSeparator;
            if (withHeader)
                out += bold ? u"<b>\r\n" : u"<indent>\r\n";
            else if (pos > 0)
                out += u"\r\n";
            out += line;
            if (withHeader)
                out += bold ? u"</b>" : u"</indent>";
        }
        pos = feed == std::u16string_view::npos ? body.size() : feed + 1;
    }
    return out;
}

std::u16string BuildSuperTooltipHtml(const SuperTooltipInfo& info)
{
    // The same font tag is repeated in the footer cell so the text colour applies there too.
    const std::u16string fontTag =
        u"<font color=" + HexColour(info.textColour.red, info.textColour.green, info.textColour.blue) + u">";
    std::u16string html = fontTag;
    if (!info.header.empty()) {
        html += u"<b>" + info.header + u"</b>";
        // Without a separator the header ends with a plain CRLF.
        html += info.headerSeparator ? SeparatorLine(info.colour1) : u"\r\n";
    }
    const bool bodyPicture = info.bodyBitmapId != 0;
    // With a picture the body sits in the second cell of a two-cell table, and it is formatted
    // without header tags.
    if (bodyPicture)
        html += u"<br><table><tr><td width=98><bmp idres=" + Number(info.bodyBitmapId) + u"></td><td width=190>";
    // headerSeparator matters here only when withHeader is true.
    html += FormatSuperTooltipBody(info.body, !info.header.empty() && !bodyPicture, info.headerSeparator != 0);
    html += u"</font>";
    if (bodyPicture)
        html += u"</td></tr></table>";
    if (!info.footer.empty()) {
        html += info.footerSeparator ? SeparatorLine(info.colour3) : u"\r\n";
        // With an image list the footer gets a 20-pixel cell showing a 16 x 16 image from that
        // list, followed by the bold footer in the text colour.
        if (info.footerImageListId != 0) {
            html += u"\r\n<table>\r\n<tr>\r\n<td width=20><ilst idres=" + Number(info.footerImageListId) +
                    u" mask cx=16 cy=16 width=100% height=100%></td><br>\r\n<td><b>" + fontTag + info.footer +
                    u"</b></td></font></tr></table>";
        } else {
            html += u"\r\n<b>" + info.footer + u"</b>\r\n";
        }
    } else if (bodyPicture) {
        html += u"\r\n";
    }
    return html;
}

// The style is applied before any early return, so the controller takes the super look and the
// record's width even when no tool is added.
std::u16string AddSuperTool(TooltipController& tooltip, SuperTooltipInfo& info, bool windowExists, bool fadesTooltips)
{
    ApplySuperTooltipStyle(tooltip, fadesTooltips);
    tooltip.Drawer().SetMaxWidth(info.width != 0 ? info.width : kSuperTooltipDefaultWidth);
    if (info.window == nullptr || !windowExists || info.body.empty())
        return {};
    // The final width adds 100 for a body picture, through SuperTooltipTextWidth.
    tooltip.Drawer().SetMaxWidth(SuperTooltipTextWidth(info));
    PPToolInfo tool;
    tool.id = info.id;
    tool.mask = 0x1E; // effect, direction and behaviour (0x04 is read by nothing)
    // The anchor starts on the tip's top edge at its start end, so the tip shows below the point
    // unless PlaceTooltip flips it.
    tool.direction = kAnchorSideTop | kAnchorStart;
    tool.effect = 9;
    tool.granularity = 0;
    tool.behaviour = static_cast<uint32_t>(info.behaviour);
    tool.keyCode = info.keyCode;
    tool.keyParam = info.keyParam;
    tool.colour1 = info.colour1;
    tool.colour2 = info.colour2;
    tool.colour3 = info.colour3;
    // Nonzero makes ShowTool offset the tip from the cursor and place it by its top-left corner.
    tool.offsetFromCursor = 1;
    // The caller's record is changed in place before the markup is built.
    BlankCarriageReturns(info.header);
    BlankCarriageReturns(info.body);
    BlankCarriageReturns(info.footer);
    tool.text = BuildSuperTooltipHtml(info);
    tooltip.AddTool(info.window, tool);
    // Returns the same markup that was filed with the controller.
    return tool.text;
}
