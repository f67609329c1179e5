/*
 * Turns the text view's measurements into what the gutter shows, with no window involved. The GTK
 * painter passes a per-line height callback to VisibleRows, then asks LabelRect and LineLabel
 * about each row it gets back. The fixed-height VisibleRows is that same loop with a constant
 * height.
 */
#include "linenum/LineNumberGutter.h"

#include <algorithm>

namespace marginpaint {

std::vector<GutterRow> VisibleRows(int firstVisibleLine, int lineCount, int gutterHeight, int firstRowTop,
                                   const std::function<int(int line)>& rowHeight)
{
    std::vector<GutterRow> rows;
    int top = firstRowTop;
    // A negative first line starts at 0. Example: top 5, each height 20 and gutter height 50 give
    // rows at tops 5, 25 and 45; the next top would be 65, which ends the loop.
    for (int line = std::max(firstVisibleLine, 0); top < gutterHeight && line < lineCount; ++line) {
        const int height = std::max(rowHeight(line), 1);
        rows.push_back({line + 1, top, height});
        top += height;
    }
    return rows;
}

std::vector<GutterRow> VisibleRows(int firstVisibleLine, int lineCount, int rowHeight, int gutterHeight,
                                   int firstRowTop)
{
    return VisibleRows(firstVisibleLine, lineCount, gutterHeight, firstRowTop, [rowHeight](int) { return rowHeight; });
}

LabelBox LabelRect(const GutterRow& row, int gutterWidth)
{
    return {0, row.top, gutterWidth - kLabelRightGap, row.top + row.height};
}

std::string LineLabel(int number)
{
    return std::to_string(number);
}

Rgb FromColorRef(std::uint32_t colour)
{
    // Example: 0x0000FF gives red 255, green 0 and blue 0.
    return {static_cast<std::uint8_t>(colour & 0xFF), static_cast<std::uint8_t>((colour >> 8) & 0xFF),
            static_cast<std::uint8_t>((colour >> 16) & 0xFF)};
}

int GutterWidth(int requested)
{
    return std::max(requested, 0);
}

} // namespace marginpaint
