#pragma once

// The small pictures of a script's symbols, shared by the member list above
// each editor and the project tree so a function, a global variable and an
// exported function look the same wherever they are listed. They come from
// the desktop theme, scaled to the asked size when the theme has none.

#include "editors/assist/MemberList.h"

#include <wx/bitmap.h>
#include <wx/gdicmn.h>

// The picture of a symbol image number (kFunctionMemberImage,
// kGlobalMemberImage, kExportMemberImage; the project tree numbers its
// symbol nodes the same); an empty, transparent bitmap for other numbers.
wxBitmap SymbolBitmap(int image, const wxSize& size = wxSize(16, 16));
