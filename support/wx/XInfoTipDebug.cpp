/*
 * Sets up the value tip's controller, its font defaulting to the dialog font with only the face
 * replaced.
 */
#include "support/wx/XInfoTipDebug.h"

namespace {

FontRequest ValueTipFont()
{
    FontRequest font = DesktopDialogFont();
    font.face = u"宋体";
    return font;
}

} // namespace

CXInfoTipDebug::CXInfoTipDebug(std::optional<FontRequest> font)
{
    SetController(std::make_unique<ValueTipController>(Host(), m_timers, font.value_or(ValueTipFont())));
}
