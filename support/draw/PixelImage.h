#pragma once

// A 32-bit image in memory: width x height pixels 0xAARRGGBB, rows top to
// bottom. It stands for the bitmaps, bitmap sections and memory bitmaps of
// the drawing code. An image of width or height 0 is empty. Reads outside
// the image give 0; writes outside it are dropped.

#include <cstdint>
#include <vector>

class PixelImage {
public:
    PixelImage() = default;
    PixelImage(int width, int height, uint32_t fill = 0);

    // From 8-bit RGBA rows (as the PNG decoder gives them).
    static PixelImage FromRgba(const uint8_t* rgba, int width, int height);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool Empty() const { return m_width <= 0 || m_height <= 0; }

    uint32_t At(int x, int y) const;
    void Set(int x, int y, uint32_t pixel);
    uint32_t* Row(int y) { return m_pixels.data() + static_cast<std::size_t>(y) * m_width; }
    const uint32_t* Row(int y) const { return m_pixels.data() + static_cast<std::size_t>(y) * m_width; }
    std::vector<uint32_t>& Pixels() { return m_pixels; }
    const std::vector<uint32_t>& Pixels() const { return m_pixels; }

    // A copy of the area (x, y, width, height); parts outside give 0.
    PixelImage SubImage(int x, int y, int width, int height) const;
    // Copies source with its top-left corner at (x, y), clipped.
    void Paste(const PixelImage& source, int x, int y);
    // This image stretched (or shrunk) to width x height, nearest pixel.
    PixelImage Stretched(int width, int height) const;

    friend bool operator==(const PixelImage&, const PixelImage&) = default;

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<uint32_t> m_pixels;
};

// An icon: a colour image and a mask of the same size (0x00FFFFFF where the
// icon is transparent, 0 where it shows), with its hot spot in the centre.
struct IconImage {
    PixelImage colour;
    PixelImage mask;
    int hotSpotX = 0;
    int hotSpotY = 0;

    // An icon of the RGBA picture: the mask is white where alpha is 0.
    static IconImage FromPicture(const PixelImage& picture);
};
