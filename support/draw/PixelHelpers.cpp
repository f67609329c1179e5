/*
 * Scales, greys and mixes the RGB channels of a pixel, rebuilding each result with MakePixel.
 * Every channel computed in floating point passes through ClampChannel, which truncates it into
 * 0..255.
 */
#include "support/draw/PixelHelpers.h"

#include <algorithm>

namespace {

unsigned ClampChannel(double value)
{
    if (!(value > 0)) // also catches NaN
        return 0;
    return value >= 255 ? 255u : static_cast<unsigned>(value);
}

} // namespace

uint32_t GreyPixel(uint32_t pixel)
{
    // The weights sum to 1; the sum is truncated, so red 200 alone gives 0.299 x 200 = 59.8, which
    // becomes 59.
    const double grey = 0.299 * PixelRed(pixel) + 0.587 * PixelGreen(pixel) + 0.114 * PixelBlue(pixel);
    const unsigned g = static_cast<unsigned>(grey) & 0xFF;
    return MakePixel(g, g, g);
}

uint32_t DarkenPixel(uint32_t pixel, double factor)
{
    if (factor >= 1)
        return pixel;
    const auto scale = [factor](unsigned channel) { return ClampChannel(factor * channel); };
    return MakePixel(scale(PixelRed(pixel)), scale(PixelGreen(pixel)), scale(PixelBlue(pixel)));
}

uint32_t LightenPixel(uint32_t pixel, double factor)
{
    if (factor > 1)
        return pixel;
    // Adds factor times the channel and caps the sum at 255: factor 0.5 on channel 200 gives 300,
    // kept to 255. A negative factor darkens instead.
    const auto scale = [factor](unsigned channel) { return ClampChannel(std::min((1 + factor) * channel, 255.0)); };
    return MakePixel(scale(PixelRed(pixel)), scale(PixelGreen(pixel)), scale(PixelBlue(pixel)));
}

uint32_t MixPixels(uint32_t target, uint32_t source, double sourceWeight, double targetWeight)
{
    const auto mix = [&](unsigned s, unsigned t) { return ClampChannel(sourceWeight * s + targetWeight * t); };
    return MakePixel(mix(PixelRed(source), PixelRed(target)), mix(PixelGreen(source), PixelGreen(target)),
                     mix(PixelBlue(source), PixelBlue(target)));
}
