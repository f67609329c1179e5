/*
 * Holds a row-major pixel vector whose size always equals width x height, with both dimensions
 * zeroed when either is. Reads and writes check bounds one pixel at a time. Paste clips a source
 * against this image, and SubImage is built from Paste with negated offsets, so the parts it
 * copies from outside stay 0.
 */
#include "support/draw/PixelImage.h"

#include <algorithm>

// Negative sizes count as 0, and a size such as 5 x 0 becomes 0 x 0, so every empty image compares
// equal to a default one.
PixelImage::PixelImage(int width, int height, uint32_t fill)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)),
      m_pixels(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), fill)
{
    if (m_width == 0 || m_height == 0) {
        m_width = m_height = 0;
        m_pixels.clear();
    }
}

PixelImage PixelImage::FromRgba(const uint8_t* rgba, int width, int height)
{
    PixelImage image(width, height);
    for (std::size_t i = 0; i < image.m_pixels.size(); ++i) {
        const uint8_t* p = rgba + i * 4;
        // Reads width x height x 4 bytes as R, G, B, A: the bytes 1, 2, 3, 4 give 0x04010203.
        image.m_pixels[i] = (uint32_t{p[3]} << 24) | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
    }
    return image;
}

uint32_t PixelImage::At(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    return m_pixels[static_cast<std::size_t>(y) * m_width + x];
}

void PixelImage::Set(int x, int y, uint32_t pixel)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    m_pixels[static_cast<std::size_t>(y) * m_width + x] = pixel;
}

PixelImage PixelImage::SubImage(int x, int y, int width, int height) const
{
    PixelImage part(width, height);
    // Pasting this image at (-x, -y) into a zero-filled image copies the requested area and leaves
    // the parts outside this image at 0.
    part.Paste(*this, -x, -y);
    return part;
}

void PixelImage::Paste(const PixelImage& source, int x, int y)
{
    const int firstRow = std::max(0, y);
    const int lastRow = std::min(m_height, y + source.m_height);
    const int firstColumn = std::max(0, x);
    const int lastColumn = std::min(m_width, x + source.m_width);
    if (firstColumn >= lastColumn)
        return;
    for (int row = firstRow; row < lastRow; ++row) {
        // Source row row - y lines up with destination row row. If no rows overlap, the loop does
        // not run.
        const uint32_t* from = source.Row(row - y) + (firstColumn - x);
        std::copy(from, from + (lastColumn - firstColumn), Row(row) + firstColumn);
    }
}

PixelImage PixelImage::Stretched(int width, int height) const
{
    PixelImage result(width, height);
    if (Empty() || result.Empty())
        return result;
    for (int y = 0; y < result.m_height; ++y) {
        // Nearest pixel by truncation: stretching 2 rows to 4 maps rows 0 and 1 to source row 0,
        // and rows 2 and 3 to source row 1.
        const int sourceY = static_cast<int>(int64_t{y} * m_height / result.m_height);
        for (int x = 0; x < result.m_width; ++x)
            result.Row(y)[x] = Row(sourceY)[int64_t{x} * m_width / result.m_width];
    }
    return result;
}

IconImage IconImage::FromPicture(const PixelImage& picture)
{
    IconImage icon;
    icon.colour = picture;
    icon.mask = PixelImage(picture.Width(), picture.Height());
    for (std::size_t i = 0; i < picture.Pixels().size(); ++i)
        icon.mask.Pixels()[i] = (picture.Pixels()[i] >> 24) == 0 ? 0x00FFFFFFu : 0u;
    icon.hotSpotX = picture.Width() / 2;
    icon.hotSpotY = picture.Height() / 2;
    return icon;
}
