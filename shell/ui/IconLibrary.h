#pragma once

// The icons of the commands, panes and document tabs. A name that begins
// with "lumivaret-" is one of the program's own SVG icons (compiled in);
// any other name is a freedesktop icon name looked up in the desktop's icon
// theme through wxArtProvider. A name that gives nothing (no theme, no such
// icon) becomes a tile with the label's first character, so every command
// still has an icon of its own.

#include <wx/bmpbndl.h>

#include <string>
#include <string_view>

// The SVG text of one of the program's own icons (without "lumivaret-");
// empty when there is none.
std::string_view OwnIconSvg(std::string_view name);

// The image of a disabled command: grey and faded, whatever the image's
// colours (the toolkit's own disabled form keeps the colours).
wxBitmap GreyedBitmap(const wxBitmap& bitmap);

wxBitmapBundle CommandIcon(const std::string& name, int size, std::u16string_view label);
// The program's own icon of that name (without "lumivaret-"); an empty
// bundle when there is none.
wxBitmapBundle OwnIcon(std::string_view name, int size);
