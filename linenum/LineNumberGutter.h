#pragma once

// What the line-number gutter shows, without any window: which line
// numbers, where, in which colours. The painter asks the text view for the
// first visible line, the line count, the gutter's height, the top of the
// first visible line and each line's height, and draws what this returns.
//
// Rows: the first number is the first visible line + 1 (numbers count from
// 1). Each row starts where the previous one ended; rows are added while
// their top lies above the gutter's bottom and lines remain. A row's label
// is right-aligned in the box from the gutter's left edge to 5 pixels short
// of its right edge, centred vertically in the row.
//
// Colours keep the host's layout 0x00BBGGRR (red in the low byte).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace marginpaint {

// The text area's inset on every side, level with the first row's top.
inline constexpr int kTextInset = 5;
// Space between a label and the gutter's right edge.
inline constexpr int kLabelRightGap = 5;

struct GutterRow {
    int number;
    int top;
    int height;
};

struct LabelBox {
    int left;
    int top;
    int right;
    int bottom;
};

struct Rgb {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    bool operator==(const Rgb&) const = default;
};

// Rows for lines of varying height (wrapped lines, mixed fonts).
// A height below 1 counts as 1, so a broken measurement cannot stall.
std::vector<GutterRow> VisibleRows(int firstVisibleLine, int lineCount, int gutterHeight, int firstRowTop,
                                   const std::function<int(int line)>& rowHeight);

// Rows of one height, starting at the text inset unless told otherwise.
std::vector<GutterRow> VisibleRows(int firstVisibleLine, int lineCount, int rowHeight, int gutterHeight,
                                   int firstRowTop = kTextInset);

LabelBox LabelRect(const GutterRow& row, int gutterWidth);

// The row's text: the decimal number without padding.
std::string LineLabel(int number);

Rgb FromColorRef(std::uint32_t colour);

// A gutter width from the caller: negative widths count as 0.
int GutterWidth(int requested);

} // namespace marginpaint
