/*
 * Turns a symbol image number into desktop-theme art. The bitmap is returned as given when it has
 * the asked size and scaled when it has another. A fully transparent bitmap is returned otherwise.
 */
#include "editors/scriptview/SymbolArt.h"

#include <wx/artprov.h>
#include <wx/image.h>

wxBitmap SymbolBitmap(int image, const wxSize& size)
{
    wxArtID id;
    switch (image) {
    case kFunctionMemberImage: id = wxART_GO_FORWARD; break;
    case kGlobalMemberImage: id = wxART_TIP; break;
    case kExportMemberImage: id = wxART_GO_UP; break;
    default: break;
    }
    wxBitmap bitmap = id.empty() ? wxBitmap() : wxArtProvider::GetBitmap(id, wxART_OTHER, size);
    if (bitmap.IsOk() && bitmap.GetSize() == size)
        return bitmap;
    if (bitmap.IsOk())
        return wxBitmap(bitmap.ConvertToImage().Scale(size.x, size.y, wxIMAGE_QUALITY_HIGH));
    // Every pixel's alpha is set to 0, so nothing shows.
    wxImage empty(size.x, size.y);
    empty.SetAlpha();
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x)
            empty.SetAlpha(x, y, 0);
    return wxBitmap(empty);
}
