/*
 * Read-only lookups into the registry's maps by id. An id of 0, an unregistered id, an empty
 * bitmap or an icon with an empty colour image all give null. The pointers point into the maps,
 * and registering the same id again replaces the value they point at.
 */
#include "support/html/HtmlResourceRegistry.h"

const PixelImage* HtmlResourceRegistry::Bitmap(int id) const
{
    const auto found = m_bitmaps.find(id);
    return id != 0 && found != m_bitmaps.end() && !found->second.Empty() ? &found->second : nullptr;
}

const IconImage* HtmlResourceRegistry::Icon(int id) const
{
    const auto found = m_icons.find(id);
    return id != 0 && found != m_icons.end() && !found->second.colour.Empty() ? &found->second : nullptr;
}

std::u16string HtmlResourceRegistry::String(int id) const
{
    const auto found = m_strings.find(id);
    return id != 0 && found != m_strings.end() ? found->second : std::u16string();
}
