#pragma once

// Conversions between the support library's images and wxWidgets' ones.

#include "support/draw/DrawTypes.h"
#include "support/draw/PixelImage.h"
#include "support/png/PngImageFile.h"

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/image.h>
#include <wx/string.h>

#include <string>
#include <string_view>

// With an alpha channel taken from the pixels' alpha bytes when withAlpha.
wxImage ToWxImage(const PixelImage& image, bool withAlpha);
// Alpha bytes from the image's alpha channel, or 0 without one.
PixelImage FromWxImage(const wxImage& image);
// The decoded PNG as a bitmap with alpha; an invalid bitmap for an empty image.
wxBitmap ToWxBitmap(const PngImage& png);

wxColour ToWxColour(Colour colour);
wxString ToWxString(std::u16string_view text);
