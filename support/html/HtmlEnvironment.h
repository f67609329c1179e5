#pragma once

// What the HTML drawer takes from the desktop and the program, handed in by
// its owner: the editor font all tip text is drawn in, the status-bar font
// behind the default style, the system colours the markup can name, the
// system icon size, and the receivers of link openings and hover changes.
// The defaults serve tests and tools without a display.

#include "support/draw/DrawSurface.h"

#include <functional>
#include <map>
#include <string>

struct HtmlStatusFont {
    bool available = true;
    int height = -12;
    int weight = 400;
    int italic = 0;
    int underline = 0;
    int strikeOut = 0;
    std::u16string face = u"Sans";
};

struct HtmlEnvironment {
    // Read at every font selection.
    std::function<FontRequest()> editorFont = [] { return FontRequest{u"Monospace", 10, false}; };
    HtmlStatusFont statusFont;
    // The 28 system colour names ("buttonface", "infotext", ...) and their
    // values; names missing here are not colours.
    std::map<std::u16string, Colour> systemColours;
    DrawSize systemIconSize{32, 32};
    // Receives only http and https addresses.
    std::function<void(const std::u16string&)> openAddress;
    // Told the hovered link number (-2 for none) when it changes.
    std::function<void(int)> hoverChanged;
};

// The classic desktop values of the 28 system colour names, for surfaces
// without a desktop theme.
std::map<std::u16string, Colour> DefaultSystemColours();
