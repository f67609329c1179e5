// The background fills of CPPDrawManager: solid, gradients of 64 bands,
// and the textures generated on the palette bitmap.

#include "support/draw/DrawManager.h"

#include "support/draw/TextureRandom.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

// The texture formulas divide by 32767 / W and 32767 / H: larger areas
// cannot be rendered and get the solid start colour instead.
constexpr int kLargestTextureSide = 32767;

// One channel of band k of 64, a weighted mean truncated toward zero: a 0, b 255, k 32 gives 255 x
// 32 / 64 = 127. FillBands stops k at 63, so the last band is 255 x 63 / 64 = 251, not b itself.
unsigned BandChannel(unsigned a, unsigned b, int k)
{
    return (a * (64 - k) + b * k) / 64;
}

Colour BandColour(Colour a, Colour b, int k)
{
    return MakeColour(BandChannel(RedOf(a), RedOf(b), k), BandChannel(GreenOf(a), GreenOf(b), k),
                      BandChannel(BlueOf(a), BlueOf(b), k));
}

// Per channel: (from x (steps - k) + to x k) / steps.
CCeXDib::PaletteEntry RampEntry(Colour from, Colour to, int k, int steps)
{
    const auto channel = [&](unsigned a, unsigned b) { return static_cast<uint8_t>((a * (steps - k) + b * k) / steps); };
    // The entry is filled in the order blue, green, red, 0; k 0 gives from exactly and k = steps
    // gives to exactly.
    return {channel(BlueOf(from), BlueOf(to)), channel(GreenOf(from), GreenOf(to)), channel(RedOf(from), RedOf(to)), 0};
}

int Cube(int t)
{
    return t * t * t;
}

// Writes one texture pattern over the bitmap. The formulas follow the
// texture's definition: r is the row counted from the bottom, x the column;
// divisions truncate toward zero and each value is kept modulo 256.
class TexturePattern {
public:
    // g is the low byte of granularity and m_span the range between g and 255 - g. m_m, the noise
    // width 2g, is kept at least 1, so the divisor 32767 / m_m in Noise is never zero; at most it
    // is 510, giving 64.
    TexturePattern(CCeXDib& dib, int granularity)
        : m_dib(dib), m_width(dib.Width()), m_height(dib.Height()), m_g(granularity & 0xFF),
          m_span(255 - 2 * m_g), m_m(m_g == 0 ? 1 : 2 * m_g)
    {
    }

    // Writes a palette index into each pixel. RenderTexture lays the palette from end at index 0
    // through middle to start at 255, so higher values are nearer start. Other effect values write
    // nothing.
    void Write(int effect)
    {
        const int W = m_width;
        const int H = m_height;
        const int g = m_g;
        switch (effect) {
        case kBackgroundNoise:
            Each([&](int, int) { return 128 + Noise(); });
            break;
        case kBackgroundDiagShade: {
            const int s = m_span / 2;
            Each([&](int x, int r) { return g + s * (W - x) / W + s * r / H + Noise(); });
            break;
        }
        case kBackgroundHShade:
            // With g 0 and H 256, row r gets 255 x r / 256, so values rise from 0 at the bottom
            // row to 254 at the top before noise.
            Each([&](int, int r) { return g + m_span * r / H + Noise(); });
            break;
        case kBackgroundVShade:
            Each([&](int x, int) { return g + m_span * (W - x) / W + Noise(); });
            break;
        case kBackgroundHBump:
            // With g 0 the depth is 128, and t 127 gives 128 + 127^3 / 16384 = 128 + 125 = 253,
            // while t -127 gives 3; a larger g flattens the bump.
            Each([&](int, int r) { return Bump(255 * r / H - 127, 128 - g) + Noise(); });
            break;
        case kBackgroundVBump:
            Each([&](int x, int) { return Bump(255 * (W - x) / W - 127, 128 - g) + Noise(); });
            break;
        case kBackgroundSoftBump:
            Each([&](int x, int r) {
                const int ty = 255 * r / H - 127;
                const int tx = 255 * (W - x) / W - 127;
                const int v = 128 + (Cube(ty) / 16384 + Cube(tx) / 16384) * (128 - g) / 128;
                return std::clamp(v, g, 255 - g) + Noise();
            });
            break;
        case kBackgroundHardBump:
            WriteHardBump();
            break;
        case kBackgroundMetal:
            WriteMetal();
            break;
        default:
            break;
        }
    }

private:
    // Divides the random value into steps of 32767 / m_m and shifts them down by g, so the noise
    // is spread around zero instead of only brightening.
    int Noise() { return TextureRandom::Next() / (32767 / m_m) - m_g; }
    static int Bump(int t, int depth) { return 128 + (Cube(t) / 16384) * depth / 128; }

    uint8_t& Pixel(int x, int r) { return m_dib.RowFromBottom(r)[x]; }

    void Each(const std::function<int(int, int)>& value)
    {
        for (int r = 0; r < m_height; ++r)
            for (int x = 0; x < m_width; ++x)
                Pixel(x, r) = static_cast<uint8_t>(value(x, r));
    }

    // Lays a horizontal bump of depth (64 - g) x 2, then replaces the pixels outside two curved
    // edges. edge bends from W / 2 - w at the middle row to W / 2 at the top and bottom rows. For
    // W 120, H 100 and the middle row, w is 16 and edge 44: columns 0..15 get (255 - g) - 8x,
    // columns 105..119 get 8 x (120 - x) + g, and 16..104 keep the bump.
    void WriteHardBump()
    {
        const int W = m_width;
        const int H = m_height;
        const int g = m_g;
        Each([&](int, int r) { return 128 + (Cube(255 * r / H - 127) / 16384) * (64 - g) * 2 / 128 + Noise(); });
        // TextureAreaRenderable keeps W at least 6, so w is at least 1 for the divisions by w.
        // int64 keeps H x H and yy x w x yy from overflowing.
        const int w = std::min(W / 6, 16);
        const int64_t quarterSquare = (int64_t{H} * H) / 4;
        for (int r = 0; r < H; ++r) {
            const int64_t yy = r - H / 2;
            const int64_t edge = (yy * w * yy) / quarterSquare + W / 2 - w;
            for (int x = 0; x < W; ++x) {
                const int xx = x - W / 2;
                int value = Pixel(x, r);
                if (xx + edge < 0)
                    value = (255 - g) - 128 * x / w;
                else if (edge < xx)
                    value = 128 * (W - x) / w + g;
                Pixel(x, r) = static_cast<uint8_t>(value + Noise());
            }
        }
    }

    // Starts from 0 and scatters 200 diagonal strokes, each of one random value v. One stroke runs
    // down and left from (x0, y0), counted from the top; its partner runs up and right from the
    // mirrored column W - x0. Then a diagonal shade of half of m_span - 40 is added, with noise
    // that is only added and not centred by g.
    void WriteMetal()
    {
        const int W = m_width;
        const int H = m_height;
        Each([](int, int) { return 0; });
        const auto setFromTop = [&](int x, int rowFromTop, int value) {
            if (x >= 0 && x < W && rowFromTop >= 0 && rowFromTop < H)
                Pixel(x, H - 1 - rowFromTop) = static_cast<uint8_t>(value);
        };
        for (int stroke = 0; stroke < 200; ++stroke) {
            // Each divisor is at least 1 because TextureAreaRenderable caps W and H at 32767.
            const int x0 = TextureRandom::Next() / (32767 / W);
            const int y0 = TextureRandom::Next() / (32767 / H);
            const int n = (TextureRandom::Next() / (32767 / std::min(W, H))) / 2;
            const int v = TextureRandom::Next() / 819;
            for (int j = 0; j < n; ++j) {
                if (x0 - j > 0 && y0 + j < H)
                    setFromTop(x0 - j, y0 + j, v);
                if (x0 + j < W && y0 - j > 0)
                    setFromTop(W - x0 + j, y0 - j, v);
            }
        }
        const int s = (m_span - 40) / 2;
        for (int r = 0; r < H; ++r)
            for (int x = 0; x < W; ++x)
                Pixel(x, r) = static_cast<uint8_t>(Pixel(x, r) + s * (W - x) / W + s * r / H +
                                                   TextureRandom::Next() / (32767 / m_m));
    }

    CCeXDib& m_dib;
    int m_width;
    int m_height;
    int m_g;
    int m_span;
    int m_m;
};

// Whether the texture formulas can run over a W x H area.
bool TextureAreaRenderable(int effect, int W, int H)
{
    if (W <= 0 || H <= 0 || W > kLargestTextureSide || H > kLargestTextureSide)
        return false;
    // "hardbump" divides by W / 6 and by H x H / 4.
    return effect != kBackgroundHardBump || (W >= 6 && H >= 2);
}

} // namespace

// Gradient effects go straight to FillBands. Texture effects render into m_texture at the
// rectangle's size and paint it at the rectangle's corner. An empty rectangle draws nothing. Any
// other effect, or a texture that cannot be rendered because it is too large or the bitmap is not
// created, gets a solid fill of start.
void CPPDrawManager::FillBackground(DrawSurface& target, const DrawRect& rect, int effect, Colour start, Colour middle,
                                    Colour end, int granularity, int tintPercent)
{
    const int W = rect.Width();
    const int H = rect.Height();
    switch (effect) {
    case kBackgroundHGradient:
    case kBackgroundVGradient:
        FillBands(target, rect, start, end, effect == kBackgroundHGradient);
        return;
    case kBackgroundHCGradient:
    case kBackgroundVCGradient:
    case kBackground3HGradient:
    case kBackground3VGradient: {
        const bool horizontal = effect == kBackgroundHCGradient || effect == kBackground3HGradient;
        const bool threeColour = effect == kBackground3HGradient || effect == kBackground3VGradient;
        DrawRect first = rect;
        DrawRect second = rect;
        // The split is at W / 2 or H / 2, so an odd size gives the extra pixel to the second half:
        // W 5 gives 2 and 3. Centred gradients run start to end and back to start; three-colour
        // ones run start to middle, then middle to end.
        if (horizontal)
            first.right = second.left = rect.left + W / 2;
        else
            first.bottom = second.top = rect.top + H / 2;
        FillBands(target, first, start, threeColour ? middle : end, horizontal);
        FillBands(target, second, threeColour ? middle : end, threeColour ? end : start, horizontal);
        return;
    }
    default:
        break;
    }
    // Relies on the texture effects lying between kBackgroundNoise and kBackgroundMetal by value.
    if (effect >= kBackgroundNoise && effect <= kBackgroundMetal) {
        if (W <= 0 || H <= 0)
            return;
        if (RenderTexture({0, 0, W, H}, effect, granularity, tintPercent, start, middle, end)) {
            m_texture.Paint(target, rect.left, rect.top);
            return;
        }
    }
    if (W > 0 && H > 0)
        target.FillRect(rect, start);
}

// Cuts the extent at k x extent / 64 and fills band k with BandColour(start, end, k). Under 64
// pixels several k share an edge and are skipped: an extent of 10 gives k 6 the pixels 0..1 (60 >>
// 6 = 0, 70 >> 6 = 1), while k 0..5 draw nothing.
void CPPDrawManager::FillBands(DrawSurface& target, const DrawRect& rect, Colour start, Colour end, bool horizontal)
{
    const int64_t extent = horizontal ? rect.Width() : rect.Height();
    for (int k = 0; k < 64; ++k) {
        // Arithmetic shifts, as for the band edges of an empty rectangle.
        const int from = static_cast<int>((k * extent) >> 6);
        const int to = static_cast<int>(((k + 1) * extent) >> 6);
        if (to <= from)
            continue;
        DrawRect band = rect;
        if (horizontal) {
            band.left = rect.left + from;
            band.right = rect.left + to;
        } else {
            band.top = rect.top + from;
            band.bottom = rect.top + to;
        }
        if (band.Width() > 0 && band.Height() > 0)
            target.FillRect(band, BandColour(start, end, k));
    }
}

// A false result makes FillBackground fall back to the solid fill. The palette is laid before the
// pattern, so the pattern's byte values index it directly.
bool CPPDrawManager::RenderTexture(const DrawRect& area, int effect, int granularity, int tintPercent, Colour start,
                                   Colour middle, Colour end)
{
    const int W = area.Width();
    const int H = area.Height();
    if (effect < kBackgroundNoise || effect > kBackgroundMetal || !TextureAreaRenderable(effect, W, H))
        return false;
    if (m_texture.Create(W, H) == nullptr)
        return false;
    auto& palette = m_texture.Palette();
    // Entries 0..128 ramp from end to middle. The second loop overwrites 128 with its first step
    // towards start and ends at 255 = start, so index 128 holds middle x 127/128 + start / 128,
    // not middle itself.
    for (int k = 0; k <= 128; ++k)
        palette[k] = RampEntry(end, middle, k, 128);
    for (int m = 1; m <= 128; ++m)
        palette[127 + m] = RampEntry(middle, start, m, 128);
    m_texture.TintPalette(tintPercent, start);
    TexturePattern(m_texture, granularity).Write(effect);
    return true;
}
