#pragma once

// Per-pixel helpers on 0xAARRGGBB values. Their results have alpha 0
// (DarkenPixel and LightenPixel return the pixel unchanged, alpha included,
// for factors outside their range). Channel products are truncated toward
// zero.

#include <cstdint>

uint32_t GreyPixel(uint32_t pixel);
uint32_t DarkenPixel(uint32_t pixel, double factor);
uint32_t LightenPixel(uint32_t pixel, double factor);
// Each channel: sourceWeight x source + targetWeight x target, kept to 0..255.
uint32_t MixPixels(uint32_t target, uint32_t source, double sourceWeight, double targetWeight);

constexpr unsigned PixelRed(uint32_t pixel) { return (pixel >> 16) & 0xFF; }
constexpr unsigned PixelGreen(uint32_t pixel) { return (pixel >> 8) & 0xFF; }
constexpr unsigned PixelBlue(uint32_t pixel) { return pixel & 0xFF; }
constexpr unsigned PixelAlpha(uint32_t pixel) { return pixel >> 24; }
constexpr uint32_t MakePixel(unsigned red, unsigned green, unsigned blue)
{
    return ((red & 0xFF) << 16) | ((green & 0xFF) << 8) | (blue & 0xFF);
}
