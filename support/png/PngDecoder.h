#pragma once

// CPngDecoder turns a PNG file held in memory into 8-bit RGBA pixels, rows
// top to bottom, each pixel R, G, B, A. It reads every colour type and bit
// depth of the PNG standard, both interlace methods and the tRNS chunk, and
// keeps the high byte of 16-bit samples. It checks no CRC and no Adler-32
// value and skips every ancillary chunk.
//
// Failures are reported in `error` (numbers in support/png/PngError.h).
// A failed decoding leaves an empty image: width and height 0 and an empty
// output, never a size with a short buffer. Decode never reads outside the
// input or its own buffers, whatever the bytes; it inflates no more than the
// image's scanlines, and an allocation that fails is an error, not an
// exception.

#include <cstddef>
#include <cstdint>
#include <vector>

class CPngDecoder {
public:
    // From IHDR.
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t colourType = 0;
    uint32_t bitDepth = 0;
    uint32_t compressionMethod = 0;
    uint32_t filterMethod = 0;
    uint32_t interlaceMethod = 0;
    // The tRNS key colour of grey and RGB images (grey: all three the same).
    uint32_t keyRed = 0;
    uint32_t keyGreen = 0;
    uint32_t keyBlue = 0;
    bool keyDefined = false;
    // 4 bytes per entry: R, G, B, A.
    std::vector<uint8_t> palette;
    uint32_t error = 0;

    // Decodes the bytes into out (cleared first). Afterwards width, height
    // and error tell the result.
    void Decode(std::vector<uint8_t>& out, const uint8_t* in, std::size_t size);

private:
    uint32_t ReadHeader(const uint8_t* in, std::size_t size);
    uint32_t ReadChunks(const uint8_t* in, std::size_t size, std::vector<uint8_t>& idat);
    uint32_t ReadTransparency(const uint8_t* data, uint32_t length);
    uint32_t CheckSizes() const;
    unsigned BitsPerPixel() const;
    uint64_t ScanlineBytes() const;
    uint32_t Unfilter(std::vector<uint8_t>& out, const std::vector<uint8_t>& scanlines) const;
    uint32_t UnfilterInterlaced(std::vector<uint8_t>& out, const std::vector<uint8_t>& scanlines) const;
    uint32_t ConvertToRgba(std::vector<uint8_t>& out, const std::vector<uint8_t>& image) const;
    uint32_t DecodeImage(std::vector<uint8_t>& out, const uint8_t* in, std::size_t size);
};
