// CPPHtmlDrawer: the style sheet, declarations, lengths, colours and the
// default style.

#include "support/html/HtmlDrawer.h"

#include "support/html/HtmlColourNames.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

using namespace html;

namespace {

// Used when SetCssStyles gets no text, and parsed by the same scanner as any other sheet, one
// selector followed by a braced block per rule.
constexpr std::u16string_view kBuiltInStyleSheet =
    u"body {font-size: 10pt; color:black; font-family:Verdana}\r\n"
    u"p {font-size: 10pt; color:black; font-family:Verdana; font-weight:bold}\r\n"
    u"h1 {font-size: 14pt; color:black; font-family:Verdana; font-weight:bold}\r\n"
    u"h2 {font-size: 13pt; color:#ff9900; font-family:Verdana; font-weight:bold}\r\n"
    u"h3 {font-size: 12pt; color:#ff9900; font-family:Arial; font-weight:bold}\r\n"
    u"h4 {font-size: 10pt; color:black; font-family:Verdana; font-weight:bold}\r\n"
    u"h5 {font-size: 9pt; color:#ff9900; font-family:Verdana; font-weight:bold}\r\n"
    u"h6 {font-size: 65%; color:#626262; font-family:Verdana; font-weight:normal}\r\n"
    u"pre {font-size: 9pt; font-family:\"Courier\"; background-color:#fbedbb}\r\n"
    u"code {color:#990000; font-family:Arial}\r\n"
    u"a:hover {text-decoration:underline; color:blue}\r\n"
    u"sub {font-size:65%; vertical-align:bottom}\r\n"
    u"sup {font-size:65%; vertical-align:top}\r\n"
    u"big {font-size:125%}\r\n"
    u"small {font-size:75%}\r\n"
    u".cpp-comment {color:green; font-style:italic}\r\n";

// Name characters are digits, ASCII letters and '.', so scanning skips any other character that
// comes before a name, including a leading '#' or '*'.
bool IsNameCharacter(char16_t unit)
{
    return (unit >= u'0' && unit <= u'9') || (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') ||
           unit == u'.';
}

// Saturates rather than wraps: any 64-bit value beyond the int32 range becomes the nearest int32
// limit.
int32_t Clamp32(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// Returns -1 for anything but 0-9, a-f or A-F, which GetStyleColor treats as an invalid colour.
int HexDigit(char16_t unit)
{
    if (unit >= u'0' && unit <= u'9')
        return unit - u'0';
    if (unit >= u'a' && unit <= u'f')
        return unit - u'a' + 10;
    if (unit >= u'A' && unit <= u'F')
        return unit - u'A' + 10;
    return -1;
}

} // namespace

// Named colours go in first, then system colours. Since emplace keeps an existing entry, an
// earlier name wins over a later duplicate.
void CPPHtmlDrawer::FillColourNames()
{
    for (const auto& [name, colour] : HtmlNamedColours())
        m_colourNames.emplace(std::u16string(name), colour);
    // The environment's system colours are used when it supplies any; otherwise the fixed table
    // from DefaultSystemColours.
    for (const auto& [name, colour] : m_env.systemColours.empty() ? DefaultSystemColours() : m_env.systemColours)
        m_colourNames.emplace(name, colour);
}

// Resets the whole style first, so no earlier field survives; the status font then fills the font
// fields when available.
void CPPHtmlDrawer::SetDefaultStyle(HtmlStyle& style) const
{
    style = HtmlStyle{};
    const HtmlStatusFont& font = m_env.statusFont;
    if (font.available) {
        style.size = font.height;
        style.weight = font.weight;
        style.italic = font.italic;
        style.underline = font.underline;
        style.strikeOut = font.strikeOut;
        style.face = font.face;
    } else {
        style.size = 14;
        style.weight = 16;
        style.face = u"??\u00EC?";
    }
    // One face name gets its size moved one unit further from zero, keeping the sign: 14 becomes
    // 15 and -12 becomes -13.
    if (style.face == u"Segoe UI")
        style.size += style.size < 0 ? -1 : 1;
}

void CPPHtmlDrawer::SetCssStyles(const std::u16string* text)
{
    m_styleSheet.clear();
    // A given text is copied into m_cssText, and the view below points into that member for the
    // whole parse.
    m_cssText = text ? *text : std::u16string(kBuiltInStyleSheet);
    const std::u16string_view css = m_cssText;
    std::size_t position = 0;
    while (position < css.size()) {
        while (position < css.size() && !IsNameCharacter(css[position]))
            ++position;
        if (position >= css.size())
            break;
        // The selector runs from the first name character to the next space or '{', so "a:hover"
        // stays whole and ".cpp-comment" keeps its dot.
        const std::size_t selectorEnd = std::min(css.find_first_of(u" {", position), css.size());
        const std::u16string_view selector = css.substr(position, selectorEnd - position);
        // The body is everything between the next '{' and the first '}' after it. A missing brace
        // ends parsing, and rules already read are kept.
        const std::size_t open = css.find(u'{', selectorEnd);
        if (open == std::u16string_view::npos)
            break;
        const std::size_t close = css.find(u'}', open);
        if (close == std::u16string_view::npos)
            break;
        const std::u16string_view body = css.substr(open + 1, close - open - 1);
        // Keys are lowercased, and a later rule for the same selector replaces the earlier body:
        // "h1 {color:red}" stores key "h1" with body "color:red".
        if (!selector.empty() && !body.empty())
            m_styleSheet[ToLowerAscii(selector)] = std::u16string(body);
        position = close + 1;
    }
}

// Case-insensitive because both the stored keys and the lookup are lowercased; an unknown selector
// gives nullopt.
std::optional<std::u16string> CPPHtmlDrawer::GetCssStyle(std::u16string_view selector) const
{
    const auto found = m_styleSheet.find(ToLowerAscii(selector));
    if (found == m_styleSheet.end())
        return std::nullopt;
    return found->second;
}

void CPPHtmlDrawer::ApplyStyleText(std::u16string_view declarations, HtmlStyle& style)
{
    // The whole text is lowercased, values included, so quoted font names and colour names reach
    // ApplyProperty in lower case.
    const std::u16string text = ToLowerAscii(declarations);
    const std::size_t size = text.size();
    std::size_t position = 0;
    while (position < size) {
        while (position < size && !IsNameCharacter(text[position]))
            ++position;
        if (position >= size)
            break;
        const std::size_t nameEnd = std::min(text.find_first_of(u" :", position), size);
        const std::u16string property = text.substr(position, nameEnd - position);
        position = nameEnd;
        while (position < size && text[position] == u' ')
            ++position;
        // A name without a colon is applied with an empty value, which resets most properties to
        // their default: "italic" alone sets font-style back to normal.
        if (position >= size || text[position] != u':') {
            ApplyProperty(property, u"", style);
            continue;
        }
        ++position;
        while (position < size && (text[position] == u' ' || text[position] == u';'))
            ++position;
        std::u16string value;
        // A quoted value is taken as written up to the next quote and may hold ';'. If the closing
        // quote is missing, the rest of the text is dropped and the property is applied with an
        // empty value.
        if (position < size && text[position] == u'"') {
            const std::size_t close = text.find(u'"', position + 1);
            if (close == std::u16string::npos) {
                position = size;
            } else {
                value = text.substr(position + 1, close - position - 1);
                position = close + 1;
            }
        } else {
            // An unquoted value runs to the next ';' and is trimmed: "color: red;
            // font-weight:bold" yields ("color", "red") then ("font-weight", "bold").
            const std::size_t end = std::min(text.find(u';', position), size);
            value = std::u16string(TrimBlanks(std::u16string_view(text).substr(position, end - position)));
            position = end;
        }
        ApplyProperty(property, value, style);
    }
}

// Unknown properties are ignored. For the keyword properties an unknown value leaves the style
// unchanged, while an empty value sets that property's default.
void CPPHtmlDrawer::ApplyProperty(std::u16string_view property, std::u16string_view value, HtmlStyle& style)
{
    if (property == u"font-size") {
        // As a font size, "3" maps to 12 through the size table, and "12pt" on a 96 dpi surface
        // gives 16.
        style.size = GetLengthUnit(style.size, value, true);
    } else if (property == u"font-family") {
        if (!value.empty())
            style.face = value;
    } else if (property == u"font-style") {
        if (value.empty() || value == u"normal")
            style.italic = 0;
        else if (value == u"italic" || value == u"oblique")
            style.italic = 1;
    } else if (property == u"font-weight") {
        // Numeric weights are read through LeadingInteger, so "600" gives 600.
        if (value.empty() || value == u"normal")
            style.weight = 400;
        else if (value == u"bold")
            style.weight = 700;
        else if (value == u"bolder")
            style.weight = 900;
        else if (value == u"lighter")
            style.weight = 100;
        else
            style.weight = LeadingInteger(value);
    } else if (property == u"text-align") {
        if (value.empty() || value == u"left")
            style.textAlign = kHtmlAlignLeft;
        else if (value == u"center")
            style.textAlign = kHtmlAlignCenter;
        else if (value == u"right")
            style.textAlign = kHtmlAlignRight;
    } else if (property == u"text-transform") {
        if (value.empty() || value == u"none")
            style.textTransform = 0;
        else if (value == u"uppercase")
            style.textTransform = 1;
        else if (value == u"lowercase")
            style.textTransform = 2;
        else if (value == u"capitalize")
            style.textTransform = 3;
    } else if (property == u"color") {
        style.color = GetStyleColor(style.color, value);
    } else if (property == u"background-color") {
        // An empty value or "transparent" only switches the background mode and keeps the stored
        // background colour.
        if (value.empty() || value == u"transparent") {
            style.backgroundMode = kHtmlBackgroundTransparent;
        } else {
            style.backgroundMode = kHtmlBackgroundOpaque;
            style.backgroundColor = GetStyleColor(style.backgroundColor, value);
        }
    } else if (property == u"text-decoration") {
        // Words are split at spaces or commas. Each known word sets its flag without clearing the
        // others, so "underline,line-through" sets both, and "none" clears all three.
        std::size_t start = 0;
        bool any = false;
        // The bound includes the end, so the last word is still read after the final separator,
        // and start then passes the size to end the loop.
        while (start <= value.size()) {
            const std::size_t end = std::min(value.find_first_of(u" ,", start), value.size());
            const std::u16string_view word = value.substr(start, end - start);
            if (!word.empty())
                any = true;
            if (word == u"none") {
                style.underline = style.strikeOut = style.overline = 0;
            } else if (word == u"underline") {
                style.underline = 1;
            } else if (word == u"line-through") {
                style.strikeOut = 1;
            } else if (word == u"overline") {
                style.overline = 1;
            }
            start = end + 1;
        }
        // A value with no words at all clears every decoration, the same as "none".
        if (!any)
            style.underline = style.strikeOut = style.overline = 0;
    } else if (property == u"vertical-align") {
        if (value.empty() || value == u"baseline")
            style.verticalAlign = kHtmlVAlignBaseline;
        else if (value == u"middle" || value == u"vcenter")
            style.verticalAlign = kHtmlVAlignMiddle;
        else if (value == u"top")
            style.verticalAlign = kHtmlVAlignTop;
        else if (value == u"bottom")
            style.verticalAlign = kHtmlVAlignBottom;
    } else if (property == u"border-color") {
        // Sets both border colours to one value; the light colour is the default used when the
        // value cannot be read.
        style.borderColorLight = style.borderColorDark = GetStyleColor(style.borderColorLight, value);
    } else if (property == u"border-width" || property == u"size") {
        // thin and thick scale the current width: 4 becomes 3 or 5. medium keeps it, and other
        // values are read as lengths. The same rules apply to the size property.
        if (value == u"thin")
            style.borderWidth = MulDiv(style.borderWidth, 75, 100);
        else if (value == u"thick")
            style.borderWidth = MulDiv(style.borderWidth, 125, 100);
        else if (value != u"medium")
            style.borderWidth = GetLengthUnit(style.borderWidth, value, false);
        // After clamping to 0..1000, a zero width turns the border off and a nonzero width turns
        // on a solid border if none was set.
        style.borderWidth = std::clamp(style.borderWidth, 0, 1000);
        if (style.borderWidth == 0)
            style.borderStyle = kHtmlBorderNone;
        else if (style.borderStyle == kHtmlBorderNone)
            style.borderStyle = kHtmlBorderSolid;
    } else if (property == u"border-style") {
        if (value.empty() || value == u"none")
            style.borderStyle = kHtmlBorderNone;
        else if (value == u"solid")
            style.borderStyle = kHtmlBorderSolid;
        else if (value == u"dotted")
            style.borderStyle = kHtmlBorderDotted;
        else if (value == u"dashed")
            style.borderStyle = kHtmlBorderDashed;
        else if (value == u"double")
            style.borderStyle = kHtmlBorderDouble;
        // Choosing a visible style while the width is 0 gives a width of 1, so the border can be
        // seen.
        if (style.borderStyle != kHtmlBorderNone && style.borderWidth == 0)
            style.borderWidth = 1;
    } else if (property == u"margin") {
        // Margin and padding may be negative but are held within ±10000.
        style.margin = std::clamp(GetLengthUnit(style.margin, value, false), -10000, 10000);
    } else if (property == u"padding") {
        style.padding = std::clamp(GetLengthUnit(style.padding, value, false), -10000, 10000);
    }
}

// Empty values keep the default, and percentages scale it. Units come from the last two
// characters, and a bare number goes through the font size table when asFontSize is set. Every
// result is clamped to int32.
int CPPHtmlDrawer::GetLengthUnit(int defaultValue, std::u16string_view value, bool asFontSize)
{
    if (value.empty())
        return defaultValue;
    // The percentage is of the default: "150%" with a default of 10 gives 15.
    if (value.back() == u'%')
        return MulDiv(defaultValue, LeadingInteger(value.substr(0, value.size() - 1)), 100);
    bool negative = false;
    // The sign is taken off before the number is read; only the unitless branch at the end uses
    // it.
    if (value.front() == u'+' || value.front() == u'-') {
        negative = value.front() == u'-';
        value.remove_prefix(1);
    }
    const int64_t n = LeadingInteger(value);
    // Values shorter than two characters have no unit; a plain "12" gives the unit "12", which
    // matches none and falls through to the unitless branch.
    const std::u16string_view unit = value.size() > 1 ? value.substr(value.size() - 2) : std::u16string_view();
    if (unit == u"px")
        return Clamp32(n);
    if (unit == u"ex")
        return Clamp32(n * (m_surface ? m_surface->GetTextExtent(u"x").cy : 0));
    if (unit == u"em")
        return Clamp32(n * m_metrics.height);
    if (unit == u"in" || unit == u"cm" || unit == u"mm" || unit == u"pt" || unit == u"pc") {
        // Absolute units first become dots at the surface's vertical resolution, or 96 without a
        // surface: "1in" gives 96, "2cm" gives 192/2.54 = 75.59, which truncates to 75, and "12pt"
        // gives 1152/72 = 16.
        const int64_t dots = n * (m_surface ? m_surface->LogPixelsY() : 96);
        if (unit == u"cm")
            return Clamp32(static_cast<int64_t>(std::trunc(dots / 2.54)));
        if (unit == u"mm")
            return Clamp32(static_cast<int64_t>(std::trunc(dots / 25.4)));
        if (unit == u"pt")
            return Clamp32(dots / 72);
        if (unit == u"pc")
            return Clamp32(dots / 6);
        return Clamp32(dots);
    }
    // Unitless values: "3" with asFontSize gives 12 from the table, and "-5" otherwise gives -5.
    const uint32_t number = ParseUnsigned(value);
    static constexpr std::array<int, 7> kFontSizes = {8, 10, 12, 14, 18, 24, 36};
    if (asFontSize && number >= 1 && number <= 7)
        return kFontSizes[number - 1];
    return Clamp32(negative ? -int64_t{number} : int64_t{number});
}

// An empty value, an unreadable hex form or an unknown name all return the default.
Colour CPPHtmlDrawer::GetStyleColor(Colour defaultValue, std::u16string_view value) const
{
    if (value.empty())
        return defaultValue;
    if (value.front() == u'#') {
        // Only the six-digit form is read: "#ff9900" gives channels 255, 153 and 0, while "#f90"
        // falls back to the default.
        if (value.size() != 7)
            return defaultValue;
        int channels[3];
        for (int i = 0; i < 3; ++i) {
            const int high = HexDigit(value[1 + 2 * i]);
            const int low = HexDigit(value[2 + 2 * i]);
            if (high < 0 || low < 0)
                return defaultValue;
            channels[i] = high * 16 + low;
        }
        return MakeColour(channels[0], channels[1], channels[2]);
    }
    // A leading digit means a decimal number, masked to 24 bits: "255" gives 255.
    if (value.front() >= u'0' && value.front() <= u'9')
        return ParseUnsigned(value) & 0xFFFFFF;
    // Name lookup is an exact, case-sensitive match, so values must already be lower case to match
    // the lower-case table keys.
    const auto found = m_colourNames.find(std::u16string(value));
    return found == m_colourNames.end() ? defaultValue : found->second;
}

// Fixed colours for the system colour names, used only when the environment supplies none. Several
// names share the face, caption and grey values.
std::map<std::u16string, Colour> DefaultSystemColours()
{
    const Colour face = MakeColour(212, 208, 200);
    const Colour caption = MakeColour(10, 36, 106);
    const Colour grey = MakeColour(128, 128, 128);
    return {
        {u"activeborder", face},       {u"activecaption", caption},      {u"appworkspace", grey},
        {u"background", MakeColour(58, 110, 165)}, {u"buttonface", face}, {u"buttonhighlight", kWhite},
        {u"buttonshadow", grey},       {u"buttontext", kBlack},          {u"captiontext", kWhite},
        {u"graytext", grey},           {u"highlight", caption},          {u"highlighttext", kWhite},
        {u"inactiveborder", face},     {u"inactivecaption", grey},       {u"inactivecaptiontext", face},
        {u"infobackground", MakeColour(255, 255, 225)}, {u"infotext", kBlack}, {u"menu", face},
        {u"menutext", kBlack},         {u"scrollbar", face},             {u"threeddarkshadow", MakeColour(64, 64, 64)},
        {u"threedface", face},         {u"threedhighlight", kWhite},     {u"threedlightshadow", face},
        {u"threedshadow", grey},       {u"window", kWhite},              {u"windowframe", kBlack},
        {u"windowtext", kBlack},
    };
}
