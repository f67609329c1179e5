/*
 * Implements CPPDrawManager's drawing of images, shadows, blends, frames, lines and tiles. Image
 * painting follows one path. PaintListImage cuts a cell and calls PaintBitmap; PaintBitmap and
 * PaintIcon bring the image to size and build display images with MakeEffectBitmap.
 * PaintShadowOrOffset then draws a shadow or shifts the position, and PutImage finishes the draw.
 * m_hasAlpha is shared state: it is cleared at the start of PaintBitmap and PaintIcon, set by
 * MakeEffectBitmap when a pixel has a nonzero alpha byte, and read by PutImage, so
 * MakeEffectBitmap must run before PutImage.
 */
#include "support/draw/DrawManager.h"

#include "support/draw/PixelHelpers.h"

#include <algorithm>
#include <vector>

namespace {

constexpr uint32_t kRgbMask = 0x00FFFFFF;

// kPenSolid, kPenDouble and any unknown number all fall to the solid pattern.
LineStyle PenStyle(int style)
{
    switch (style) {
    case kPenDashed:
        return LineStyle::Dash;
    case kPenDotted:
        return LineStyle::Dot;
    case kPenDashDot:
        return LineStyle::DashDot;
    case kPenDashDotDot:
        return LineStyle::DashDotDot;
    default:
        return LineStyle::Solid;
    }
}

// The image at the target size: the same pixels when the sizes agree,
// stretched otherwise.
PixelImage AtSize(const PixelImage& image, int width, int height)
{
    if (image.Width() == width && image.Height() == height)
        return image;
    return image.Stretched(width, height);
}

// Sums of every kw x kh window (kw, kh odd) around each pixel of the
// shadow mask's blue bytes, the area outside the mask counting as 255,
// divided by kw x kh x 255: 1 where the window is all white.
std::vector<double> ShadowMap(const PixelImage& mask, int kw, int kh)
{
    const int width = mask.Width();
    const int height = mask.Height();
    const int halfW = (kw - 1) / 2;
    const int halfH = (kh - 1) / 2;
    // Pixels outside the mask count as white, which the map turns into 1 for those parts of a
    // window.
    const auto blueAt = [&](int x, int y) -> int64_t {
        return (x < 0 || y < 0 || x >= width || y >= height) ? 255 : PixelBlue(mask.At(x, y));
    };
    // Row sums over the window's width, for the rows above and below too.
    const int extendedHeight = height + 2 * halfH;
    std::vector<int64_t> rowSums(static_cast<std::size_t>(extendedHeight) * width);
    // Horizontal sliding window. The sum for x = 0 covers -halfW..halfW; each later step adds the
    // pixel entering on the right and drops the one leaving on the left. With kw 3, x = 0 sums
    // columns -1..1 and x = 1 sums 0..2.
    for (int ey = 0; ey < extendedHeight; ++ey) {
        const int y = ey - halfH;
        int64_t sum = 0;
        for (int x = -halfW; x <= halfW; ++x)
            sum += blueAt(x, y);
        for (int x = 0; x < width; ++x) {
            rowSums[static_cast<std::size_t>(ey) * width + x] = sum;
            sum += blueAt(x + halfW + 1, y) - blueAt(x - halfW, y);
        }
    }
    std::vector<double> map(static_cast<std::size_t>(width) * height);
    const double scale = double(kw) * kh * 255;
    // Vertical pass over the row sums. Extended row ey holds image row ey - halfH, so rows 0..kh-1
    // form the window for y = 0, which then slides down one row per step.
    for (int x = 0; x < width; ++x) {
        int64_t sum = 0;
        for (int ey = 0; ey < kh; ++ey)
            sum += rowSums[static_cast<std::size_t>(ey) * width + x];
        for (int y = 0; y < height; ++y) {
            map[static_cast<std::size_t>(y) * width + x] = double(sum) / scale;
            // The guard stops the slide after the last row: height 4 and kh 3 give 6 extended
            // rows, and at y = 3 the next index, 6, would be past the end.
            if (y + kh < extendedHeight)
                sum += rowSums[static_cast<std::size_t>(y + kh) * width + x] - rowSums[static_cast<std::size_t>(y) * width + x];
        }
    }
    return map;
}

} // namespace

std::optional<PixelImage> CPPDrawManager::MakeEffectBitmap(const PixelImage& bitmap, int width, int height,
                                                          uint32_t effects, bool useTransparentColour,
                                                          Colour transparentColour, Colour effectColour)
{
    // Sizes of 0 or less give no image, which every caller here treats as nothing to draw.
    if (width <= 0 || height <= 0)
        return std::nullopt;
    PixelImage result = bitmap.SubImage(0, 0, width, height);
    const uint32_t transparentPixel = ColourToPixel(transparentColour);
    const uint32_t silhouettePixel = ColourToPixel(effectColour);
    const uint32_t invert = (effects & EffectInvert) ? kRgbMask : 0;
    // Effects apply in a fixed order: grey, then darken, then lighten, and a silhouette replaces
    // the colour. Invert comes last and also reaches transparent pixels, whose colour bits are 0,
    // so with EffectInvert they become white.
    for (uint32_t& c : result.Pixels()) {
        // Any alpha byte in the image switches PutImage to alpha blending for this draw.
        if (PixelAlpha(c) != 0)
            m_hasAlpha = true;
        uint32_t d = 0;
        if (!(useTransparentColour && c == transparentPixel)) {
            d = (effects & EffectGrey) ? GreyPixel(c) : c;
            if (effects & EffectDarken)
                d = DarkenPixel(d, 0.75);
            if (effects & EffectLighten)
                d = LightenPixel(d, 0.25);
            if (effects & EffectSilhouette)
                d = silhouettePixel;
        }
        // The source's alpha byte is kept; only the colour bits are replaced.
        c = (c & ~kRgbMask) | ((d & kRgbMask) ^ invert);
    }
    return result;
}

void CPPDrawManager::PutImage(DrawSurface& target, int x, int y, const PixelImage& mask, const PixelImage& image)
{
    // With per-pixel alpha the mask is ignored and the image is blended by its own alpha bytes.
    if (m_hasAlpha) {
        AlphaBlendBitBlt(image, target, x, y, image.Width(), image.Height());
        return;
    }
    // The mask keeps the target where it is white; the image, black where
    // it is transparent, is added over the cleared rest.
    PixelImage area = target.ReadPixels(x, y, image.Width(), image.Height());
    std::vector<uint32_t>& pixels = area.Pixels();
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = (pixels[i] & mask.Pixels()[i]) | image.Pixels()[i];
    target.WritePixels(x, y, area);
}

void CPPDrawManager::PaintShadowOrOffset(DrawSurface& target, int& x, int& y, int width, int height,
                                         const PixelImage& maskSource, bool useTransparentColour,
                                         Colour transparentColour, const ImageDrawOptions& options)
{
    if (!options.shadow)
        return;
    const int shadowX = x + options.shadowOffsetX;
    const int shadowY = y + options.shadowOffsetY;
    // With the shadow option on but neither shadow effect, no shadow is drawn; instead x and y
    // move by the offset, so the image itself is drawn displaced. When a shadow is drawn, x and y
    // stay put and only the shadow goes to the offset position.
    if (!(options.effects & (EffectShadow | EffectSoftShadow))) {
        x = shadowX;
        y = shadowY;
        return;
    }
    const std::optional<PixelImage> shadowMask =
        MakeEffectBitmap(maskSource, width, height, EffectSilhouette | EffectInvert, useTransparentColour,
                         transparentColour, options.effectColour ^ 0xFFFFFF);
    if (shadowMask)
        PaintShadow(target, shadowX, shadowY, width, height, *shadowMask, (options.effects & EffectSoftShadow) != 0,
                    options.shadowDepthX, options.shadowDepthY);
}

void CPPDrawManager::PaintBitmap(DrawSurface& target, int x, int y, int width, int height, const PixelImage* bitmap,
                                 const ImageDrawOptions& options)
{
    // The reset keeps alpha seen in an earlier image from changing how this one is put.
    m_hasAlpha = false;
    if (bitmap == nullptr || bitmap->Empty() || width <= 0 || height <= 0)
        return;
    // The mask and the display image come from the same sized copy, so their pixels line up with
    // the area that PutImage reads.
    const PixelImage copy = AtSize(*bitmap, width, height);
    // Transparent pixels end up white (0 inverted) and keep the target; the others become the
    // inverted silhouette colour.
    const auto mask = MakeEffectBitmap(copy, width, height, EffectSilhouette | EffectInvert,
                                       options.useTransparentColour, options.transparentColour, kWhite);
    const auto image = MakeEffectBitmap(copy, width, height, options.effects, options.useTransparentColour,
                                        options.transparentColour, options.effectColour);
    if (!mask || !image)
        return;
    // This call must come after the effect bitmaps, which set m_hasAlpha, and before PutImage,
    // because it may move x and y.
    PaintShadowOrOffset(target, x, y, width, height, copy, options.useTransparentColour, options.transparentColour,
                        options);
    PutImage(target, x, y, *mask, *image);
}

void CPPDrawManager::PaintIcon(DrawSurface& target, int x, int y, int width, int height, const IconImage* icon,
                               const ImageDrawOptions& options)
{
    m_hasAlpha = false;
    if (icon == nullptr || width <= 0 || height <= 0)
        return;
    DrawSize size;
    // IconSize reports twice the hot spot, which ResizeIcon sets to half the width and height.
    IconSize(icon, size);
    const std::optional<IconImage> working =
        size == DrawSize{width, height} ? std::optional<IconImage>(*icon) : ResizeIcon(*icon, width, height);
    if (!working || working->colour.Empty() || working->mask.Empty())
        return;
    const bool silhouette = (options.effects & EffectSilhouette) != 0;
    // A silhouette is drawn from the mask with white as the transparent colour; otherwise the
    // colour image is drawn with black as the transparent colour.
    const PixelImage& source = silhouette ? working->mask : working->colour;
    const Colour sourceTransparent = silhouette ? kWhite : kBlack;
    const auto image =
        MakeEffectBitmap(source, width, height, options.effects, true, sourceTransparent, options.effectColour);
    if (!image)
        return;
    PaintShadowOrOffset(target, x, y, width, height, working->mask, true, kWhite, options);
    // The icon's own mask is used here, not one built by MakeEffectBitmap.
    PutImage(target, x, y, working->mask.SubImage(0, 0, width, height), *image);
}

void CPPDrawManager::PaintListImage(DrawSurface& target, int x, int y, int width, int height, const PixelImage* strip,
                                    int index, int cellWidth, int cellHeight, const ImageDrawOptions& options)
{
    if (strip == nullptr || cellWidth <= 0 || cellHeight <= 0)
        return;
    const int columns = strip->Width() / cellWidth;
    const int rows = strip->Height() / cellHeight;
    // int64_t keeps columns x rows from overflowing. Cells are numbered row by row: with 4
    // columns, index 6 is column 2 of row 1.
    if (columns == 0 || rows == 0 || index < 0 || int64_t{index} >= int64_t{columns} * rows)
        return;
    const PixelImage cell =
        strip->SubImage(cellWidth * (index % columns), cellHeight * (index / columns), cellWidth, cellHeight);
    PaintBitmap(target, x, y, width, height, &cell, options);
}

void CPPDrawManager::PaintShadow(DrawSurface& target, int x, int y, int width, int height, const PixelImage& shadowMask,
                                 bool soft, int depthX, int depthY)
{
    if (width <= 0 || height <= 0)
        return;
    PixelImage area = target.ReadPixels(x, y, width, height);
    // Hard shadow: each target pixel is darkened by the factor taken from the mask's blue byte
    // divided by 255.
    if (!soft) {
        const PixelImage mask = shadowMask.SubImage(0, 0, width, height);
        for (std::size_t i = 0; i < area.Pixels().size(); ++i)
            area.Pixels()[i] = DarkenPixel(area.Pixels()[i], PixelBlue(mask.Pixels()[i]) / 255.0);
        target.WritePixels(x, y, area);
        return;
    }
    // The blur window is odd-sized and at least 1 x 1.
    const int kw = std::max(depthX % 2 == 0 ? depthX + 1 : depthX, 1);
    const int kh = std::max(depthY % 2 == 0 ? depthY + 1 : depthY, 1);
    // The mask starts all white, and the shadow shape, shrunk by the window size, is centred in it
    // so the blur can spread inside the area. If the area is not larger than the window, the mask
    // stays all white.
    PixelImage mask(width, height, 0x00FFFFFF);
    if (width - kw > 0 && height - kh > 0)
        mask.Paste(shadowMask.Stretched(width - kw, height - kh), kw / 2, kh / 2);
    const std::vector<double> map = ShadowMap(mask, kw, kh);
    for (std::size_t i = 0; i < area.Pixels().size(); ++i)
        area.Pixels()[i] = DarkenPixel(area.Pixels()[i], map[i]);
    target.WritePixels(x, y, area);
}

void CPPDrawManager::BlendBitBlt(DrawSurface& source, DrawSurface& target, int x, int y, int width, int height,
                                 int percent)
{
    if (width <= 0 || height <= 0)
        return;
    const PixelImage from = source.ReadPixels(0, 0, width, height);
    // At 100 percent or more the source simply replaces the target; a negative percent counts as
    // 0.
    if (percent >= 100) {
        target.WritePixels(x, y, from);
        return;
    }
    const double weight = std::max(percent, 0) / 100.0;
    PixelImage area = target.ReadPixels(x, y, width, height);
    for (std::size_t i = 0; i < area.Pixels().size(); ++i)
        area.Pixels()[i] = MixPixels(area.Pixels()[i], from.Pixels()[i], weight, 1 - weight);
    target.WritePixels(x, y, area);
}

void CPPDrawManager::AlphaBlendBitBlt(DrawSurface& source, DrawSurface& target, int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    AlphaBlendBitBlt(source.ReadPixels(0, 0, width, height), target, x, y, width, height);
}

void CPPDrawManager::AlphaBlendBitBlt(const PixelImage& source, DrawSurface& target, int x, int y, int width,
                                      int height)
{
    if (width <= 0 || height <= 0)
        return;
    const PixelImage from = source.SubImage(0, 0, width, height);
    PixelImage area = target.ReadPixels(x, y, width, height);
    for (std::size_t i = 0; i < area.Pixels().size(); ++i) {
        // The per-pixel weight comes from the source's alpha byte, scaling 0 to 255 into 0 to 1.
        const double alpha = PixelAlpha(from.Pixels()[i]) / 255.0;
        area.Pixels()[i] = MixPixels(area.Pixels()[i], from.Pixels()[i], alpha, 1 - alpha);
    }
    target.WritePixels(x, y, area);
}

std::optional<IconImage> CPPDrawManager::ResizeIcon(const IconImage& icon, int width, int height)
{
    if (icon.colour.Empty() || width <= 0 || height <= 0)
        return std::nullopt;
    IconImage resized;
    resized.colour = icon.colour.Stretched(width, height);
    resized.mask = icon.mask.Empty() ? PixelImage(width, height) : icon.mask.Stretched(width, height);
    // The hot spot is put at the centre, so IconSize, which doubles it, reports the new size.
    resized.hotSpotX = width / 2;
    resized.hotSpotY = height / 2;
    return resized;
}

void CPPDrawManager::IconSize(const IconImage* icon, DrawSize& size)
{
    if (icon == nullptr || icon->colour.Empty())
        return;
    // A null icon or one with an empty colour image leaves size unchanged.
    size = {icon->hotSpotX * 2, icon->hotSpotY * 2};
}

void CPPDrawManager::BitmapSize(const PixelImage* bitmap, DrawSize& size)
{
    if (bitmap == nullptr)
        return;
    // A null bitmap leaves size unchanged.
    size = {bitmap->Width(), bitmap->Height()};
}

void CPPDrawManager::PaintFrame(DrawSurface& target, int left, int top, int right, int bottom, Colour topLeft,
                                Colour bottomRight, int style, int penWidth)
{
    if (penWidth <= 0)
        return;
    const LineStyle pen = PenStyle(style);
    // Every edge moves inward by half the pen width; penWidth 5 moves each edge by 2.
    const int half = penWidth / 2;
    left += half;
    top += half;
    right -= half;
    bottom -= half;
    const auto path = [&](Colour colour, DrawPoint a, DrawPoint b, DrawPoint c) {
        target.DrawLine(a, b, colour, penWidth, pen);
        target.DrawLine(b, c, colour, penWidth, pen);
    };
    const int inside = 2 * penWidth;
    // The top-left colour draws the left and top edges, and the bottom-right colour draws the
    // right and bottom edges. For kPenDouble, a second frame is drawn 2 x penWidth further inside
    // in the same colours.
    path(topLeft, {left, bottom}, {left, top}, {right, top});
    if (style == kPenDouble)
        path(topLeft, {left + inside, bottom - inside}, {left + inside, top + inside}, {right - inside, top + inside});
    path(bottomRight, {right, top}, {right, bottom}, {left, bottom});
    if (style == kPenDouble)
        path(bottomRight, {right - inside, top + inside}, {right - inside, bottom - inside},
             {left + inside, bottom - inside});
}

void CPPDrawManager::PaintLine(DrawSurface& target, int x1, int y1, int x2, int y2, int penWidth, Colour colour,
                               int style)
{
    if (penWidth <= 0)
        return;
    const LineStyle pen = PenStyle(style);
    target.DrawLine({x1, y1}, {x2, y2}, colour, penWidth, pen);
    if (style != kPenDouble)
        return;
    const int apart = 2 * penWidth;
    // The second line of a double line sits 2 x penWidth away. A vertical line is copied to the
    // right, a horizontal one below, and a slanted one both right and down.
    const int dx = x1 == x2 ? apart : (y1 == y2 ? 0 : apart);
    const int dy = x1 == x2 ? 0 : apart;
    target.DrawLine({x1 + dx, y1 + dy}, {x2 + dx, y2 + dy}, colour, penWidth, pen);
}

void CPPDrawManager::TileBlock(DrawSurface& target, int x, int y, int width, int height, const PixelImage& source,
                               int sourceX, int sourceY, int blockWidth, int blockHeight)
{
    // A block of no size would never fill the area.
    if (width <= 0 || height <= 0 || blockWidth <= 0 || blockHeight <= 0)
        return;
    const PixelImage block = source.SubImage(sourceX, sourceY, blockWidth, blockHeight);
    PixelImage tiled(width, height);
    // The block repeats by taking each row and column modulo its size: with blockWidth 4, column 9
    // reads block column 1.
    for (int row = 0; row < height; ++row) {
        const uint32_t* from = block.Row(row % blockHeight);
        uint32_t* to = tiled.Row(row);
        for (int column = 0; column < width; ++column)
            to[column] = from[column % blockWidth];
    }
    target.WritePixels(x, y, tiled);
}
