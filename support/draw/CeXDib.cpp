/*
 * Manages the pixel store and palette of CCeXDib. Create sizes and zeroes the index rows, the
 * caller then fills in the palette and the pixels, TintPalette blends every entry toward a colour,
 * and Paint expands indices through the palette into a top-down PixelImage written to a surface.
 */
#include "support/draw/CeXDib.h"

#include <algorithm>
#include <new>

namespace {
// Texture areas are tooltip-sized; this keeps a bad size from asking for
// gigabytes.
constexpr int64_t kLargestPixelCount = int64_t{1} << 26;
} // namespace

uint8_t* CCeXDib::Create(int width, int height)
{
    // Clearing first means a failed Create leaves an empty bitmap rather than the old one.
    Clear();
    if (width <= 0 || height <= 0)
        return nullptr;
    // Each row takes one byte per pixel, rounded up to whole 4-byte words: width 10 gives
    // (80+31)/32 = 3 words, a stride of 12.
    const int64_t stride = ((int64_t{width} * 8 + 31) / 32) * 4;
    if (stride * height > kLargestPixelCount)
        return nullptr;
    try {
        m_pixels.assign(static_cast<std::size_t>(stride * height), 0);
    } catch (const std::bad_alloc&) {
        Clear();
        return nullptr;
    }
    m_width = width;
    m_height = height;
    m_stride = static_cast<int>(stride);
    m_colourCount = 256;
    return m_pixels.data();
}

void CCeXDib::Clear()
{
    m_pixels.clear();
    m_pixels.shrink_to_fit();
    m_width = m_height = m_stride = 0;
    m_colourCount = 0;
    m_palette.fill({});
}

void CCeXDib::TintPalette(int percent, Colour colour)
{
    if (m_pixels.empty() || m_colourCount == 0)
        return;
    const int p = std::clamp(percent, 0, 100);
    const auto tint = [p](unsigned target, uint8_t entry) {
        // Integer weighted average in percent: p 25, target 200 and entry 100 give (5000+7500)/100
        // = 125.
        return static_cast<uint8_t>((target * p + entry * (100 - p)) / 100);
    };
    for (PaletteEntry& entry : m_palette) {
        entry.blue = tint(BlueOf(colour), entry.blue);
        entry.green = tint(GreenOf(colour), entry.green);
        entry.red = tint(RedOf(colour), entry.red);
    }
}

void CCeXDib::Paint(DrawSurface& surface, int x, int y) const
{
    if (m_pixels.empty())
        return;
    PixelImage image(m_width, m_height);
    for (int row = 0; row < m_height; ++row) {
        // Output row 0 is the top of the image, so it reads the last stored row.
        const uint8_t* indices = RowFromBottom(m_height - 1 - row);
        uint32_t* out = image.Row(row);
        for (int column = 0; column < m_width; ++column) {
            const PaletteEntry& entry = m_palette[indices[column]];
            out[column] = (uint32_t{entry.red} << 16) | (uint32_t{entry.green} << 8) | entry.blue;
        }
    }
    surface.WritePixels(x, y, image);
}
