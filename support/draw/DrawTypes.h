#pragma once

// The plain types of the drawing code: colours, points, sizes, rectangles.
//
// A Colour is a 0x00BBGGRR value (red in the low byte), the form in which
// the tooltip markup, the styles and the draw manager's callers give
// colours. Pixels of images are 0xAARRGGBB values instead; ColourToPixel and
// PixelToColour swap between the two.

#include <cstdint>

using Colour = uint32_t;

constexpr Colour MakeColour(unsigned red, unsigned green, unsigned blue)
{
    return (red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16);
}
constexpr unsigned RedOf(Colour colour) { return colour & 0xFF; }
constexpr unsigned GreenOf(Colour colour) { return (colour >> 8) & 0xFF; }
constexpr unsigned BlueOf(Colour colour) { return (colour >> 16) & 0xFF; }

// 0x00BBGGRR to 0x00RRGGBB: red and blue bytes swapped, alpha 0.
constexpr uint32_t ColourToPixel(Colour colour)
{
    return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}
constexpr Colour PixelToColour(uint32_t pixel)
{
    return ((pixel & 0xFF) << 16) | (pixel & 0xFF00) | ((pixel >> 16) & 0xFF);
}

inline constexpr Colour kWhite = 0xFFFFFF;
inline constexpr Colour kBlack = 0x000000;

struct DrawPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const DrawPoint&, const DrawPoint&) = default;
};

struct DrawSize {
    int cx = 0;
    int cy = 0;
    friend bool operator==(const DrawSize&, const DrawSize&) = default;
};

// Right and bottom lie just outside the rectangle.
struct DrawRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    friend bool operator==(const DrawRect&, const DrawRect&) = default;
};
