/*
 * Computes the fraction filled, the caption text and the rectangles and caption position of a
 * progress bar from its range, position, client size and orientation. LayOutProgressBar calls
 * ProgressFraction and places the bar and caption inside a frame inset by 2 pixels on every side.
 * ProgressCaption is separate, so the caller builds and measures the caption first and passes its
 * size in.
 */
#include "support/controls/ProgressBarLayout.h"

#include <algorithm>
#include <string>

double ProgressFraction(int lower, int upper, int position)
{
    if (upper == lower)
        return 0.0;
    const double low = std::min(lower, upper);
    const double high = std::max(lower, upper);
    const double clamped = std::clamp(static_cast<double>(position), low, high);
    // Dividing by upper - lower rather than high - low keeps a reversed range working: lower 100,
    // upper 0, position 25 gives (25 - 100) / (0 - 100) = 0.75.
    return (clamped - lower) / (static_cast<double>(upper) - lower);
}

std::u16string ProgressCaption(std::u16string_view windowText, double fraction, bool showPercentage)
{
    std::u16string caption(windowText);
    if (showPercentage) {
        // Adding 0.5 before truncating rounds to the nearest percent: 0.426 gives 43.
        const std::string percent = std::to_string(static_cast<int>(fraction * 100 + 0.5));
        // The ASCII digits widen one by one into char16_t.
        caption.append(percent.begin(), percent.end());
        caption += u"% ";
    }
    return caption;
}

ProgressBarLayout LayOutProgressBar(const ProgressBarInput& input, int textWidth, int textHeight)
{
    ProgressBarLayout layout;
    layout.fraction = ProgressFraction(input.lower, input.upper, input.position);
    layout.inner = {2, 2, input.width - 2, input.height - 2};
    const BarRect& inner = layout.inner;
    if (!input.vertical) {
        switch (input.alignment) {
        case CaptionAlignment::Start: layout.textX = inner.left; break;
        case CaptionAlignment::End: layout.textX = inner.right - textWidth; break;
        // Width 104 gives inner 2 to 102, and a 40-wide caption centres at 2 + (102 - 40 - 2) / 2
        // = 32.
        case CaptionAlignment::Centre: layout.textX = inner.left + (inner.right - textWidth - inner.left) / 2; break;
        }
        layout.textY = inner.top + (inner.bottom - textHeight - inner.top) / 2;
        // Truncation means a fraction of 0.25 over an inner width of 100 fills 25 pixels, from 2
        // to 27.
        const int filled = static_cast<int>((inner.right - inner.left) * layout.fraction);
        layout.bar = {inner.left, inner.top, inner.left + filled, inner.bottom};
    } else {
        switch (input.alignment) {
        case CaptionAlignment::Start: layout.textY = inner.bottom; break;
        // The rotated caption's width runs along the height, so End starts the baseline textWidth
        // below the top and the text ends at the top.
        case CaptionAlignment::End: layout.textY = inner.top + textWidth; break;
        case CaptionAlignment::Centre: layout.textY = inner.bottom - (inner.bottom - textWidth - inner.top) / 2; break;
        }
        layout.textX = inner.left + (inner.right - textHeight - inner.left) / 2;
        const int filled = static_cast<int>((inner.bottom - inner.top) * layout.fraction);
        // A vertical bar fills upward from the inner bottom.
        layout.bar = {inner.left, inner.bottom - filled, inner.right, inner.bottom};
    }
    return layout;
}
