#pragma once

// Small text rules of the script editor that need no editor: the word
// under the mouse for hover tips, the editor face to use, colour values as
// the settings store them, the line ends a text mostly uses, and the
// completion list's rectangle.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The run of identifier bytes (ASCII letters and digits, "_", "." and
// every byte of 0x80 and above) around byte `column` of `line`; empty when
// the byte there is none.
std::string_view WordAround(std::string_view line, std::size_t column);

// The line end most of the text's lines end with ("\r\n", "\n" or a lone
// "\r"; a tie goes to the kind met first); nothing for a text without one.
// The editor writes new lines with it, so a file keeps one kind.
enum class LineEnding { CrLf, Lf, Cr };
std::optional<LineEnding> PredominantLineEnding(std::string_view text);

// The line-number margin's width for a line count of `digits` decimal
// digits: 8 pixels a digit and 12 more, or the width the digits measure in
// the line-number style when that is larger (a large or bold font).
int LineNumberMarginWidth(int digits, int measuredWidth);

// The face the editor uses for `requested`: itself when installed, else
// the first installed CJK monospace face of a fixed list, else
// "Monospace".
std::string ChooseEditorFace(const std::string& requested, const std::function<bool(const std::string&)>& installed);

// A colour as the settings keep it (0x00BBGGRR).
struct Rgb {
    uint8_t red, green, blue;
};
inline Rgb RgbFromColorRef(uint32_t value)
{
    return {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>((value >> 8) & 0xFF),
            static_cast<uint8_t>((value >> 16) & 0xFF)};
}

// The screen rectangle of a completion list shown below the caret line.
struct ScreenRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};
struct CompletionListGeometry {
    int caretX = 0;        // screen x of the position the list was opened at
    int lineBottom = 0;    // screen y below the caret's line
    int rowHeight = 0;     // height of one entry
    int itemCount = 0;
    int visibleRows = 5;   // the list shows at most this many rows at once
    int widestItem = 0;    // text width of the widest entry
    int imageWidth = 0;    // width of the entries' images (0 without)
};
ScreenRect CompletionListRect(const CompletionListGeometry& geometry);

// A shown completion list widened so its widest entry fits: the editor
// sizes its list by the number of characters, which cuts off Chinese
// names. Right edges are exclusive.
struct CompletionListFit {
    ScreenRect list;        // the list's window as the editor placed it
    int textLeft = 0;       // screen x where the entries' text starts
    int clientRight = 0;    // screen x where the list's drawing area ends
    int widestItem = 0;     // text width of the widest entry
    int displayLeft = 0;    // the display's usable width
    int displayRight = 0;
    int maxWidth = 600;     // no list grows wider than this
};
// The list keeps its place and grows to the right, never narrower than
// the editor made it nor wider than the maximum and the display; one that
// would leave the display moves left, as far as the display's left edge.
ScreenRect FittedCompletionListRect(const CompletionListFit& fit);
// Whether the list as the editor made it already holds a text `width`
// pixels wide (the fit's widest entry and display are not looked at).
bool CompletionListHolds(const CompletionListFit& fit, int width);

// What one character adds to a text's width, for finding the widest of
// many texts without measuring each: the width of every ASCII character
// and one width for any other character, in sixteenths of a pixel (taken
// from runs of sixteen, so fractional widths add up as the font does).
struct CharWidthBounds {
    std::array<int, 128> ascii{};
    int other = 0;
};

// The width of `text` (UTF-8) as its characters add up, in sixteenths.
int TextWidthBound(std::string_view text, const CharWidthBounds& bounds);

// The greatest width `measure` gives any of `texts`, 0 for none. Texts
// whose characters cannot add up to more than the widest measured so far
// are not measured, so a list of hundreds of names costs a few
// measurements; where the font kerns or rounds, a skipped text may be a
// pixel wider than the answer.
int WidestTextWidth(const std::vector<std::string_view>& texts, const CharWidthBounds& bounds,
                    const std::function<int(std::string_view)>& measure);
