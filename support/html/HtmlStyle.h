#pragma once

// HtmlStyle: the style the HTML drawer keeps while it walks the markup. Tag
// scopes push a copy and pop it at their end; style sheets, declarations
// and tag attributes change it. Colours are 0x00BBGGRR values.

#include "support/draw/DrawTypes.h"

#include <string>

inline constexpr int kHtmlBackgroundTransparent = 1;
inline constexpr int kHtmlBackgroundOpaque = 2;

inline constexpr int kHtmlAlignLeft = 0;
inline constexpr int kHtmlAlignCenter = 1;
inline constexpr int kHtmlAlignRight = 2;
inline constexpr int kHtmlAlignJustify = 3;

inline constexpr int kHtmlVAlignTop = 0;
inline constexpr int kHtmlVAlignMiddle = 1;
inline constexpr int kHtmlVAlignBottom = 2;
inline constexpr int kHtmlVAlignBaseline = 3;

inline constexpr int kHtmlBorderNone = 0;
inline constexpr int kHtmlBorderSolid = 1;
inline constexpr int kHtmlBorderDashed = 2;
inline constexpr int kHtmlBorderDotted = 3;
inline constexpr int kHtmlBorderDouble = 6;

inline constexpr int kHtmlLinkNone = 0;
inline constexpr int kHtmlLinkAddress = 1;
inline constexpr int kHtmlLinkMessage = 2;

struct HtmlStyle {
    std::u16string name;
    int size = 0; // font height, as a font's height field
    int weight = 400;
    int italic = 0;
    int underline = 0;
    int strikeOut = 0;
    int overline = 0;
    std::u16string face;
    Colour color = 0;
    Colour backgroundColor = 0xFFFFFF;
    Colour borderColorLight = 0;
    Colour borderColorDark = 0;
    Colour backgroundMiddleColor = 0xFFFFFF;
    Colour backgroundEndColor = 0xFFFFFF;
    int backgroundMode = kHtmlBackgroundTransparent;
    int backgroundEffect = -1;
    std::u16string backgroundImage;
    int textAlign = kHtmlAlignLeft;
    int verticalAlign = kHtmlVAlignBaseline;
    int borderStyle = kHtmlBorderNone;
    int borderWidth = 0;
    int width = 0;
    int height = 0;
    int textTransform = 0;
    int margin = 2;
    int padding = 0;
    int indent = 0;
    int linkKind = kHtmlLinkNone;
    std::u16string linkText;
};
