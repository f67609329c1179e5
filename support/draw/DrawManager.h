#pragma once

// CPPDrawManager: the drawing toolkit of the rich tooltips and the HTML
// drawer. It draws images (bitmaps, icons, cells of image strips) with
// transparent colours, image effects and drop shadows, blends areas by
// opacity or per-pixel alpha, paints frames and lines in several styles,
// tiles blocks, and fills backgrounds (solid, 64-band gradients, generated
// textures on a palette bitmap).
//
// Everything is computed per pixel in software over PixelImage copies of
// the areas concerned, read from and written back to the DrawSurface. Null
// or empty images draw nothing; sizes of 0 or less draw nothing; nothing is
// reported. One object per drawer, used on the UI thread.

#include "support/draw/CeXDib.h"
#include "support/draw/DrawSurface.h"
#include "support/draw/DrawTypes.h"
#include "support/draw/PixelImage.h"

#include <cstdint>
#include <optional>

// Image effect bits.
inline constexpr uint32_t EffectGrey = 0x0001;
inline constexpr uint32_t EffectDarken = 0x0002;
inline constexpr uint32_t EffectLighten = 0x0004;
inline constexpr uint32_t EffectSilhouette = 0x0008;
inline constexpr uint32_t EffectShadow = 0x0100;
inline constexpr uint32_t EffectSoftShadow = 0x0200;
inline constexpr uint32_t EffectInvert = 0x8000;

// Frame and line styles; any other number draws solid.
inline constexpr int kPenSolid = 1;
inline constexpr int kPenDashed = 2;
inline constexpr int kPenDotted = 3;
inline constexpr int kPenDashDot = 4;
inline constexpr int kPenDashDotDot = 5;
inline constexpr int kPenDouble = 6;

// Background effects: 0 solid, 1-6 gradients, 7-15 textures.
inline constexpr int kBackgroundSolid = 0;
inline constexpr int kBackgroundHGradient = 1;
inline constexpr int kBackgroundVGradient = 2;
inline constexpr int kBackgroundHCGradient = 3;
inline constexpr int kBackgroundVCGradient = 4;
inline constexpr int kBackground3HGradient = 5;
inline constexpr int kBackground3VGradient = 6;
inline constexpr int kBackgroundNoise = 7;
inline constexpr int kBackgroundDiagShade = 8;
inline constexpr int kBackgroundHShade = 9;
inline constexpr int kBackgroundVShade = 10;
inline constexpr int kBackgroundHBump = 11;
inline constexpr int kBackgroundVBump = 12;
inline constexpr int kBackgroundSoftBump = 13;
inline constexpr int kBackgroundHardBump = 14;
inline constexpr int kBackgroundMetal = 15;

// How an image is drawn: transparent colour, effects and shadow.
struct ImageDrawOptions {
    bool useTransparentColour = false;
    Colour transparentColour = 0;
    uint32_t effects = 0;
    bool shadow = false;
    int shadowOffsetX = 0;
    int shadowOffsetY = 0;
    int shadowDepthX = 0;
    int shadowDepthY = 0;
    Colour effectColour = 0;
};

class CPPDrawManager {
public:
    virtual ~CPPDrawManager() { m_texture.Clear(); }

    void PaintBitmap(DrawSurface& target, int x, int y, int width, int height, const PixelImage* bitmap,
                     const ImageDrawOptions& options);
    void PaintIcon(DrawSurface& target, int x, int y, int width, int height, const IconImage* icon,
                   const ImageDrawOptions& options);
    void PaintListImage(DrawSurface& target, int x, int y, int width, int height, const PixelImage* strip, int index,
                        int cellWidth, int cellHeight, const ImageDrawOptions& options);
    void PaintShadow(DrawSurface& target, int x, int y, int width, int height, const PixelImage& shadowMask, bool soft,
                     int depthX, int depthY);
    std::optional<PixelImage> MakeEffectBitmap(const PixelImage& bitmap, int width, int height, uint32_t effects,
                                               bool useTransparentColour, Colour transparentColour,
                                               Colour effectColour);
    void BlendBitBlt(DrawSurface& source, DrawSurface& target, int x, int y, int width, int height, int percent);
    void AlphaBlendBitBlt(DrawSurface& source, DrawSurface& target, int x, int y, int width, int height);
    void AlphaBlendBitBlt(const PixelImage& source, DrawSurface& target, int x, int y, int width, int height);
    std::optional<IconImage> ResizeIcon(const IconImage& icon, int width, int height);
    void IconSize(const IconImage* icon, DrawSize& size);
    void BitmapSize(const PixelImage* bitmap, DrawSize& size);
    void PaintFrame(DrawSurface& target, int left, int top, int right, int bottom, Colour topLeft,
                    Colour bottomRight, int style, int penWidth);
    void PaintLine(DrawSurface& target, int x1, int y1, int x2, int y2, int penWidth, Colour colour, int style);
    void TileBlock(DrawSurface& target, int x, int y, int width, int height, const PixelImage& source, int sourceX,
                   int sourceY, int blockWidth, int blockHeight);

    // Background fills.
    void FillBackground(DrawSurface& target, const DrawRect& rect, int effect, Colour start, Colour middle, Colour end,
                        int granularity, int tintPercent);
    void FillBands(DrawSurface& target, const DrawRect& rect, Colour start, Colour end, bool horizontal);
    // Fills the texture canvas with a width x height texture; false when
    // the effect is not a texture or the area cannot be rendered.
    bool RenderTexture(const DrawRect& area, int effect, int granularity, int tintPercent, Colour start, Colour middle,
                       Colour end);

    bool HasAlpha() const { return m_hasAlpha; }
    const CCeXDib& TextureCanvas() const { return m_texture; }

private:
    void PutImage(DrawSurface& target, int x, int y, const PixelImage& mask, const PixelImage& image);
    void PaintShadowOrOffset(DrawSurface& target, int& x, int& y, int width, int height, const PixelImage& maskSource,
                             bool useTransparentColour, Colour transparentColour, const ImageDrawOptions& options);

    CCeXDib m_texture;
    bool m_hasAlpha = false;
};
