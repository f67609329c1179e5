/*
 * Converts between PixelImage's packed 32-bit pixels and wxImage's separate RGB and alpha planes,
 * and turns colours and UTF-16 text into their wx forms. Pixels are copied in storage order, so
 * pixel i maps to RGB bytes 3i to 3i+2 and alpha byte i.
 */
#include "support/wx/WxImageAdapters.h"

#include "support/draw/PixelHelpers.h"
#include "support/text/Utf8Codec.h"

wxImage ToWxImage(const PixelImage& picture, bool withAlpha)
{
    wxImage image(picture.Width(), picture.Height(), false);
    // An image that failed to be made is returned as is, without touching its data.
    if (!image.IsOk())
        return image;
    if (withAlpha)
        image.SetAlpha();
    unsigned char* rgb = image.GetData();
    unsigned char* alpha = withAlpha ? image.GetAlpha() : nullptr;
    for (std::size_t i = 0; i < picture.Pixels().size(); ++i) {
        const uint32_t pixel = picture.Pixels()[i];
        rgb[i * 3] = static_cast<unsigned char>(PixelRed(pixel));
        rgb[i * 3 + 1] = static_cast<unsigned char>(PixelGreen(pixel));
        rgb[i * 3 + 2] = static_cast<unsigned char>(PixelBlue(pixel));
        if (alpha)
            alpha[i] = static_cast<unsigned char>(PixelAlpha(pixel));
    }
    return image;
}

PixelImage FromWxImage(const wxImage& image)
{
    if (!image.IsOk())
        return {};
    PixelImage picture(image.GetWidth(), image.GetHeight());
    const unsigned char* rgb = image.GetData();
    const unsigned char* alpha = image.HasAlpha() ? image.GetAlpha() : nullptr;
    // Alpha goes in the top byte; without an alpha plane that byte is 0.
    for (std::size_t i = 0; i < picture.Pixels().size(); ++i)
        picture.Pixels()[i] = (uint32_t{alpha ? alpha[i] : 0u} << 24) | MakePixel(rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]);
    return picture;
}

wxBitmap ToWxBitmap(const PngImage& png)
{
    if (png.empty())
        return wxBitmap();
    const PixelImage picture =
        PixelImage::FromRgba(png.pixels.data(), static_cast<int>(png.width), static_cast<int>(png.height));
    return wxBitmap(ToWxImage(picture, true));
}

wxColour ToWxColour(Colour colour)
{
    // Only red, green and blue are passed, so the wxColour is opaque.
    return wxColour(static_cast<unsigned char>(RedOf(colour)), static_cast<unsigned char>(GreenOf(colour)),
                    static_cast<unsigned char>(BlueOf(colour)));
}

wxString ToWxString(std::u16string_view text)
{
    // Passing through UTF-8 decodes surrogate pairs whatever width wxString uses inside.
    const std::string utf8 = support::ToUtf8(text);
    return wxString::FromUTF8(utf8.data(), utf8.size());
}
