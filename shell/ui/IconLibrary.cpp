/*
 * Turns an icon name into a bitmap bundle by trying three sources in turn: a compiled-in SVG for
 * prefixed names, the desktop theme for other names, and a drawn letter tile when neither yields
 * one. It also derives a faded grey form of any bitmap for disabled commands.
 */
#include "shell/ui/IconLibrary.h"

#include "shell/ui/WxText.h"

#include <wx/artprov.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>

#include <memory>

namespace {

// Stripped before the lookup, so "lumivaret-save" asks OwnIcon for "save".
constexpr std::string_view kOwnPrefix = "lumivaret-";

// A rounded tile in a colour of the label, with the label's first
// character on it.
wxBitmapBundle letterTile(std::u16string_view label, int size)
{
    static const wxColour colours[] = {wxColour(70, 130, 180), wxColour(60, 150, 90), wxColour(200, 120, 40),
                                       wxColour(140, 90, 170), wxColour(180, 70, 70)};
    // An empty label still yields one character, so first.front() below is always valid.
    const std::u16string first = label.empty() ? std::u16string(u"?") : std::u16string(label.substr(0, 1));
    wxBitmap bitmap(size, size, 32);
    bitmap.UseAlpha();
    {
        // The DC lives in its own scope so it lets go of the bitmap before the bitmap is wrapped
        // and returned.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxTRANSPARENT_BRUSH);
        dc.Clear();
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        if (gc) {
            // The colour comes from the first UTF-16 unit modulo five: 'A' (65) gives index 0, so
            // a letter always gets the same colour.
            gc->SetBrush(wxBrush(colours[first.front() % std::size(colours)]));
            gc->SetPen(*wxTRANSPARENT_PEN);
            gc->DrawRoundedRectangle(1, 1, size - 2, size - 2, size / 6.0);
            wxFont font(wxFontInfo(size / 2).Bold());
            gc->SetFont(font, *wxWHITE);
            double width = 0, height = 0;
            gc->GetTextExtent(ToWx(first), &width, &height);
            gc->DrawText(ToWx(first), (size - width) / 2, (size - height) / 2);
        }
    }
    return wxBitmapBundle(bitmap);
}

} // namespace

wxBitmap GreyedBitmap(const wxBitmap& bitmap)
{
    if (!bitmap.IsOk())
        return bitmap;
    wxImage image = bitmap.ConvertToImage().ConvertToGreyscale();
    // Gives the greyed image an alpha channel so the loop below has one to fade.
    if (!image.HasAlpha())
        image.InitAlpha();
    unsigned char* alpha = image.GetAlpha();
    for (int i = 0, count = image.GetWidth() * image.GetHeight(); i < count; ++i)
        alpha[i] = static_cast<unsigned char>(alpha[i] * 2 / 5);
    return wxBitmap(image);
}

wxBitmapBundle OwnIcon(std::string_view name, int size)
{
    const std::string_view svg = OwnIconSvg(name);
    if (svg.empty())
        return {};
    return wxBitmapBundle::FromSVG(std::string(svg).c_str(), wxSize(size, size));
}

wxBitmapBundle CommandIcon(const std::string& name, int size, std::u16string_view label)
{
    if (std::string_view(name).starts_with(kOwnPrefix)) {
        // An own name without an SVG skips the theme and goes straight to the letter tile.
        if (wxBitmapBundle own = OwnIcon(std::string_view(name).substr(kOwnPrefix.size()), size); own.IsOk())
            return own;
    } else if (!name.empty()) {
        const wxBitmapBundle themed = wxArtProvider::GetBitmapBundle(wxString::FromAscii(name.c_str()),
                                                                     wxART_TOOLBAR, wxSize(size, size));
        if (themed.IsOk())
            return themed;
    }
    return letterTile(label, size);
}
