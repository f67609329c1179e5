#pragma once

// CCeXDib: the 8-bit palette bitmap on which the background textures are
// generated. A texture is a pattern of palette indices; the palette carries
// a colour ramp, so one pattern takes any colours. Rows are stored bottom
// row first, each padded to a multiple of 4 bytes, as device-independent
// bitmaps keep them.
//
// Create fails (returns null) for a size that cannot be allocated; Paint of
// a bitmap without pixels draws nothing.

#include "support/draw/DrawSurface.h"

#include <array>
#include <cstdint>
#include <vector>

class CCeXDib {
public:
    struct PaletteEntry {
        uint8_t blue = 0;
        uint8_t green = 0;
        uint8_t red = 0;
        uint8_t reserved = 0;
    };

    virtual ~CCeXDib() { Clear(); }

    // A width x height bitmap with 256 palette entries; the palette and the
    // pixels are left for the caller to write. Returns the pixel rows, or
    // null when the size is not positive or cannot be allocated.
    uint8_t* Create(int width, int height);
    void Clear();
    // Each entry moves percent of the way to colour (percent above 100
    // counts as 100, below 0 as 0).
    void TintPalette(int percent, Colour colour);
    void Paint(DrawSurface& surface, int x, int y) const;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Stride() const { return m_stride; }
    uint16_t ColourCount() const { return m_colourCount; }
    std::array<PaletteEntry, 256>& Palette() { return m_palette; }
    const std::array<PaletteEntry, 256>& Palette() const { return m_palette; }
    // Row r counted from the bottom of the bitmap.
    uint8_t* RowFromBottom(int r) { return m_pixels.data() + static_cast<std::size_t>(r) * m_stride; }
    const uint8_t* RowFromBottom(int r) const { return m_pixels.data() + static_cast<std::size_t>(r) * m_stride; }

private:
    int m_width = 0;
    int m_height = 0;
    int m_stride = 0;
    uint16_t m_colourCount = 0;
    std::array<PaletteEntry, 256> m_palette{};
    std::vector<uint8_t> m_pixels;
};
