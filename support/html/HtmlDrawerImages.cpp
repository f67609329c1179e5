// CPPHtmlDrawer: the image tags bmp, icon and ilst, drawn from the resource
// registry through the draw manager, and image-strip animations.

#include "support/html/HtmlDrawer.h"

#include <algorithm>

using namespace html;

namespace {

// Largest side in pixels an image may take after scaling; ImageSide clamps every computed width or
// height into 0 to this value.
constexpr int kLargestImageSide = 10000;
// Cap on recorded animated strips. Past it, measuring records no more entries, and drawing only
// reads entries that exist.
constexpr std::size_t kLargestAnimationCount = 1000;

// With percent set, value is a percentage of the image's own side: size 32, value 50 gives
// MulDiv(32, 50, 100) = 16. Otherwise value is taken as the side itself, so a value of 0 gives
// side 0.
int ImageSide(int size, int value, int percent)
{
    return std::clamp(percent ? MulDiv(size, value, 100) : value, 0, kLargestImageSide);
}

} // namespace

// Each letter ORs in one flag and any other letter is ignored. 's' counts only when a shadow
// offset is set, and becomes a soft shadow when m_shadowKind is 1. For example "gs" with offset
// (2, 2) and kind 0 gives EffectGrey | EffectShadow.
uint32_t CPPHtmlDrawer::ImageEffects(std::u16string_view letters) const
{
    uint32_t effects = 0;
    for (char16_t letter : letters) {
        if (letter == u'g')
            effects |= EffectGrey;
        else if (letter == u'd')
            effects |= EffectDarken;
        else if (letter == u'l')
            effects |= EffectLighten;
        else if (letter == u's' && (m_shadowOffsetX != 0 || m_shadowOffsetY != 0))
            effects |= m_shadowKind == 1 ? EffectSoftShadow : EffectShadow;
    }
    return effects;
}

HtmlImageParams CPPHtmlDrawer::ReadImageParams(std::u16string_view attributes)
{
    HtmlImageParams params;
    for (const auto& attribute : ParseAttributes(attributes)) {
        const std::u16string& name = attribute.first;
        const std::u16string& value = attribute.second;
        // The field's current value is the default, so an empty value keeps it and "50%" halves it
        // through the percentage branch of GetLengthUnit.
        const auto length = [&](int current) { return GetLengthUnit(current, value, false); };
        if (name == u"index") {
            params.index = length(params.index);
        } else if (name == u"idres") {
            params.idres = length(params.idres);
        } else if (name == u"iddll") {
            params.iddll = length(params.iddll);
        } else if (name == u"handle") {
            params.handle = length(params.handle);
        } else if (name == u"cx") {
            params.cx = length(params.cx);
        } else if (name == u"cy") {
            params.cy = length(params.cy);
        } else if (name == u"speed") {
            params.speed = length(params.speed);
        } else if (name == u"width" || name == u"height") {
            // A percentage keeps only the bare number plus a flag, and ImageSide later scales the
            // image's own side by it: width="50%" stores 50 with widthPercent 1. Any other value
            // is resolved as a length and clears the flag.
            const bool percent = !value.empty() && value.back() == u'%';
            const int size = percent ? LeadingInteger(value) : length(name == u"width" ? params.width : params.height);
            (name == u"width" ? params.width : params.height) = size;
            (name == u"width" ? params.widthPercent : params.heightPercent) = percent ? 1 : 0;
        } else if (name == u"mask") {
            // Any mask attribute turns the transparent colour on; an empty or unknown colour keeps
            // the previous mask colour.
            params.mask = 1;
            params.maskColour = GetStyleColor(params.maskColour, value);
        } else if (name == u"style") {
            // style sets the hovered effects too, so an image without hotstyle looks the same when
            // hovered. A hotstyle written before style is overwritten by it.
            params.effects = params.hotEffects = ImageEffects(value);
        } else if (name == u"hotstyle") {
            params.hotEffects = ImageEffects(value);
        } else if (name == u"file") {
            params.file = value;
        } else if (name == u"srcdll") {
            params.srcdll = value;
        }
    }
    return params;
}

// Kind 19 takes an icon, kind 18 a whole bitmap, and any other kind one cell of a bitmap strip.
// Measuring only reserves space on the line; drawing wraps the same way, then paints at the
// aligned position.
void CPPHtmlDrawer::PlaceImage(Flow& flow, int kind, std::u16string_view attributes)
{
    HtmlImageParams params = ReadImageParams(attributes);
    // Only ids registered by the program draw; files, modules and handles
    // named by markup are never opened.
    const PixelImage* bitmap = nullptr;
    const IconImage* icon = nullptr;
    if (m_registry != nullptr) {
        bitmap = kind == 19 ? nullptr : m_registry->Bitmap(params.idres);
        icon = kind == 19 ? m_registry->Icon(params.idres) : nullptr;
    }
    // An id with no registered image places nothing and takes no space.
    if (bitmap == nullptr && icon == nullptr)
        return;

    int w = 0;
    int h = 0;
    int cellWidth = 0;
    int cellHeight = 0;
    std::optional<IconImage> sizedIcon;
    if (kind == 18) {
        DrawSize size;
        m_drawManager.BitmapSize(bitmap, size);
        w = ImageSide(size.cx, params.width, params.widthPercent);
        h = ImageSide(size.cy, params.height, params.heightPercent);
    } else if (kind == 19) {
        // The icon's wanted size starts from the system icon size. The resized icon's own size is
        // then used, which may differ from what was asked.
        const int wantW = ImageSide(m_env.systemIconSize.cx, params.width, params.widthPercent);
        const int wantH = ImageSide(m_env.systemIconSize.cy, params.height, params.heightPercent);
        sizedIcon = m_drawManager.ResizeIcon(*icon, wantW, wantH);
        if (!sizedIcon)
            return;
        DrawSize size;
        m_drawManager.IconSize(&*sizedIcon, size);
        w = size.cx;
        h = size.cy;
    } else {
        cellWidth = params.cx;
        cellHeight = params.cy;
        // Missing cell sizes are filled in: with neither given the cell is a square of the strip's
        // shorter side, so a 160x32 strip gives 32x32 cells. With one given, the other copies it.
        if (cellWidth == 0 && cellHeight == 0)
            cellWidth = cellHeight = std::min(bitmap->Width(), bitmap->Height());
        else if (cellWidth == 0)
            cellWidth = cellHeight;
        else if (cellHeight == 0)
            cellHeight = cellWidth;
        if (cellWidth <= 0 || cellHeight <= 0)
            return; // a strip without a cell size takes no space
        // The cell count is computed in 64 bits so the product cannot overflow: 160/32 * 32/32 = 5
        // cells.
        const int64_t cells = int64_t{bitmap->Width() / cellWidth} * (bitmap->Height() / cellHeight);
        if (cells <= 0)
            return;
        // Measuring appends one entry per animated strip. Drawing advances m_animationIndex once
        // per animated strip and shows that entry's current frame. Both passes must meet the
        // strips in the same order, and the index must be -1 when a drawing pass starts.
        if (params.speed > 0) {
            if (m_mode == kModeMeasuring) {
                if (m_animations.size() < kLargestAnimationCount)
                    m_animations.push_back({params.index, static_cast<int>(std::min<int64_t>(cells, 1 << 30)), 0,
                                            params.speed});
            } else if (++m_animationIndex >= 0 && static_cast<std::size_t>(m_animationIndex) < m_animations.size()) {
                params.index = m_animations[m_animationIndex].currentFrame;
            }
        }
        // An index outside the strip's cells places nothing.
        if (params.index < 0 || params.index >= cells)
            return;
        w = ImageSide(cellWidth, params.width, params.widthPercent);
        h = ImageSide(cellHeight, params.height, params.heightPercent);
    }

    const uint32_t shadowBits = EffectShadow | EffectSoftShadow;
    int spaceW = w;
    int spaceH = h;
    // Shadow room is reserved when either the normal or the hovered effects have a shadow, so
    // hovering does not move the layout: 16x16 with offset (3, 3) takes 19x19.
    if (((params.effects | params.hotEffects) & shadowBits) && w != 0 && h != 0) {
        spaceW += m_shadowOffsetX;
        spaceH += m_shadowOffsetY;
    }
    // Wrapping happens only when the width is limited and the line already holds content, so an
    // image that starts a line is placed even if too wide.
    if (m_maxWidth != 0 && flow.available != 0 && SpaceLeft(flow) < spaceW && LineHasContent(flow)) {
        m_line.wrapped = 1;
        EndLine(flow, 1);
        if (flow.stopped)
            return;
    }
    // Measuring keeps the tallest item as the line height and advances x past the image.
    if (m_mode == kModeMeasuring) {
        m_line.align = m_style.textAlign;
        m_line.height = std::max(m_line.height, spaceH);
        flow.x += spaceW;
        return;
    }
    // In drawing mode a flow flagged noRecord stops at the image instead of drawing it.
    if (flow.noRecord) {
        flow.stopped = true;
        return;
    }
    int top = flow.y;
    switch (m_style.verticalAlign) {
    case kHtmlVAlignTop:
        break;
    case kHtmlVAlignMiddle:
        top += (m_line.height - spaceH) / 2;
        break;
    case kHtmlVAlignBottom:
        top += m_line.height - spaceH;
        break;
    default:
        // Baseline alignment puts the image's bottom on the baseline: line height 20, descent 4
        // and image height 12 move the top down by 4.
        top += m_line.height - m_line.descent - spaceH;
        break;
    }
    // The hot area covers the shadow room as well as the image.
    if (m_style.linkKind != kHtmlLinkNone)
        AddHotArea({flow.x, top, flow.x + spaceW, top + spaceH});
    // A linked image is hot when its link number is the hovered one, and then it is drawn with
    // hotEffects.
    const bool hot = m_style.linkKind != kHtmlLinkNone && m_linkNumber == m_hoveredLink;
    ImageDrawOptions options;
    options.useTransparentColour = params.mask != 0;
    options.transparentColour = params.maskColour;
    options.effects = hot ? params.hotEffects : params.effects;
    options.shadow = (options.effects & shadowBits) != 0;
    options.shadowOffsetX = m_shadowOffsetX;
    options.shadowOffsetY = m_shadowOffsetY;
    options.shadowDepthX = m_shadowDepthX;
    options.shadowDepthY = m_shadowDepthY;
    options.effectColour = m_shadowColour;
    if (w != 0 && h != 0) {
        if (kind == 18)
            m_drawManager.PaintBitmap(*m_surface, flow.x, top, w, h, bitmap, options);
        else if (kind == 19)
            m_drawManager.PaintIcon(*m_surface, flow.x, top, w, h, &*sizedIcon, options);
        else
            m_drawManager.PaintListImage(*m_surface, flow.x, top, w, h, bitmap, params.index, cellWidth, cellHeight,
                                         options);
    }
    // A zero-sized image is not painted but still advances by its reserved width, which is 0 then.
    flow.x += spaceW;
}
