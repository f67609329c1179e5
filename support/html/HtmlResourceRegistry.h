#pragma once

// The images and strings that tooltip markup may name by id (the `idres`
// attribute of `bmp`, `icon`, `ilst` and `string`, and the table
// `background`). Only what the program registered here is drawn: markup
// cannot name a file, a library or a handle of its own.

#include "support/draw/PixelImage.h"

#include <map>
#include <string>

class HtmlResourceRegistry {
public:
    void RegisterBitmap(int id, PixelImage bitmap) { m_bitmaps[id] = std::move(bitmap); }
    void RegisterIcon(int id, IconImage icon) { m_icons[id] = std::move(icon); }
    void RegisterString(int id, std::u16string text) { m_strings[id] = std::move(text); }

    // Null, or empty text, for an id that was not registered (0 never is).
    const PixelImage* Bitmap(int id) const;
    const IconImage* Icon(int id) const;
    std::u16string String(int id) const;

private:
    std::map<int, PixelImage> m_bitmaps;
    std::map<int, IconImage> m_icons;
    std::map<int, std::u16string> m_strings;
};
