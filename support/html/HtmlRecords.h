#pragma once

// The records the HTML drawer's measuring pass leaves for its drawing pass
// (lines, table layouts, animations) and the hot areas of links that the
// drawing pass collects.

#include "support/draw/DrawTypes.h"

#include <cstdint>
#include <string>
#include <vector>

struct HtmlLine {
    int width = 0;
    int height = 0; // the largest ascent while measuring, ascent + descent once the line ends
    int descent = 0;
    int percentWidth = 0;
    int align = 0;
    int blankCount = 0;
    int wrapped = 0;
};

struct HtmlHotArea {
    DrawRect rect; // inclusive on all four sides for hit testing
    int linkKind = 0;
    int linkNumber = 0;
    std::u16string linkText;
};

struct HtmlTableCell {
    int columnSpan = 0;
    int rowSpan = 0;
    int contentWidth = 0;
    int contentHeight = 0;
    int outerWidth = 0;
    int outerHeight = 0;
    int fixedWidth = 0;
    bool Covered() const { return columnSpan == -1; }
};

struct HtmlTableLayout {
    std::vector<std::vector<HtmlTableCell>> cells;
    std::vector<int> columnWidths;
    std::vector<int> rowHeights;
    std::vector<int> fixedWidths;
};

struct HtmlImageParams {
    int index = 0;
    int idres = 0;
    int iddll = 0;
    int handle = 0;
    int cx = 0;
    int cy = 0;
    int width = 100;
    int height = 100;
    int speed = 0;
    uint32_t effects = 0;
    uint32_t hotEffects = 0;
    int mask = 0;
    int widthPercent = 1;
    int heightPercent = 1;
    Colour maskColour = 0xFF00FF;
    std::u16string file;
    std::u16string srcdll;
};

struct HtmlAnimation {
    int currentFrame = 0;
    int frameCount = 0;
    int tick = 0;
    int speed = 0;
};
