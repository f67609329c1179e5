/*
 * Builds an HtmlEnvironment from the current desktop settings. It starts from a
 * default-constructed environment and fills the system colour table by CSS keyword, then the
 * status font and the icon size from wxSystemSettings, and sets link opening to the browser
 * helper. Two local helpers convert wx colours and strings into the drawer's types. The settings
 * are read anew on each call, so each environment holds the values of its own moment.
 */
#include "support/wx/HtmlDesktopEnvironment.h"

#include "support/text/Utf8Codec.h"
#include "support/wx/DesktopBrowser.h"
#include "support/wx/WxImageAdapters.h"

#include <wx/settings.h>
#include <wx/utils.h>

namespace {

Colour FromWxColour(const wxColour& colour)
{
    // An invalid wxColour is never read; it becomes 0.
    return colour.IsOk() ? MakeColour(colour.Red(), colour.Green(), colour.Blue()) : 0;
}

std::u16string FromWxString(const wxString& text)
{
    // The buffer's length is passed explicitly rather than found by a terminator search, so a text
    // with embedded null characters converts whole.
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return support::FromUtf8(std::string_view(utf8.data(), utf8.length()));
}

} // namespace

HtmlEnvironment MakeDesktopHtmlEnvironment(std::function<FontRequest()> editorFont)
{
    HtmlEnvironment environment;
    // An empty function leaves the environment's default-constructed editor font in place.
    if (editorFont)
        environment.editorFont = std::move(editorFont);

    // Each lower-case CSS system colour keyword is paired with a wxSYS_COLOUR index; the keys are
    // stored exactly as written here.
    const std::pair<const char16_t*, wxSystemColour> colours[] = {
        {u"activeborder", wxSYS_COLOUR_ACTIVEBORDER},
        {u"activecaption", wxSYS_COLOUR_ACTIVECAPTION},
        {u"appworkspace", wxSYS_COLOUR_APPWORKSPACE},
        {u"background", wxSYS_COLOUR_BACKGROUND},
        {u"buttonface", wxSYS_COLOUR_BTNFACE},
        {u"buttonhighlight", wxSYS_COLOUR_BTNHIGHLIGHT},
        {u"buttonshadow", wxSYS_COLOUR_BTNSHADOW},
        {u"buttontext", wxSYS_COLOUR_BTNTEXT},
        {u"captiontext", wxSYS_COLOUR_CAPTIONTEXT},
        {u"graytext", wxSYS_COLOUR_GRAYTEXT},
        {u"highlight", wxSYS_COLOUR_HIGHLIGHT},
        {u"highlighttext", wxSYS_COLOUR_HIGHLIGHTTEXT},
        {u"inactiveborder", wxSYS_COLOUR_INACTIVEBORDER},
        {u"inactivecaption", wxSYS_COLOUR_INACTIVECAPTION},
        {u"inactivecaptiontext", wxSYS_COLOUR_INACTIVECAPTIONTEXT},
        {u"infobackground", wxSYS_COLOUR_INFOBK},
        {u"infotext", wxSYS_COLOUR_INFOTEXT},
        {u"menu", wxSYS_COLOUR_MENU},
        {u"menutext", wxSYS_COLOUR_MENUTEXT},
        {u"scrollbar", wxSYS_COLOUR_SCROLLBAR},
        {u"threeddarkshadow", wxSYS_COLOUR_3DDKSHADOW},
        {u"threedface", wxSYS_COLOUR_3DFACE},
        {u"threedhighlight", wxSYS_COLOUR_3DHIGHLIGHT},
        {u"threedlightshadow", wxSYS_COLOUR_3DLIGHT},
        {u"threedshadow", wxSYS_COLOUR_3DSHADOW},
        {u"window", wxSYS_COLOUR_WINDOW},
        {u"windowframe", wxSYS_COLOUR_WINDOWFRAME},
        {u"windowtext", wxSYS_COLOUR_WINDOWTEXT},
    };
    // Every one of the 28 names gets an entry, even when the desktop supplies no valid colour for
    // it (the entry is then 0).
    for (const auto& [name, index] : colours)
        environment.systemColours[name] = FromWxColour(wxSystemSettings::GetColour(index));

    const wxFont status = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    // For a font 13 pixels tall the height becomes -13; a reported height of 0 is raised to 1
    // first and gives -1, so the stored height is never zero or positive.
    if (status.IsOk()) {
        // A negative height is a character height in pixels, as font
        // heights in styles are.
        environment.statusFont.height = -std::max(status.GetPixelSize().GetHeight(), 1);
        environment.statusFont.weight = status.GetNumericWeight();
        // Any style other than normal, slanted as well as italic, counts as italic.
        environment.statusFont.italic = status.GetStyle() != wxFONTSTYLE_NORMAL;
        environment.statusFont.underline = status.GetUnderlined();
        environment.statusFont.strikeOut = status.GetStrikethrough();
        environment.statusFont.face = FromWxString(status.GetFaceName());
    } else {
        // Only the availability flag is cleared; the other font fields keep their defaults.
        environment.statusFont.available = false;
    }
    const int iconWidth = wxSystemSettings::GetMetric(wxSYS_ICON_X);
    const int iconHeight = wxSystemSettings::GetMetric(wxSYS_ICON_Y);
    // wx reports -1 for a metric it cannot supply; then the environment's default icon size stays.
    if (iconWidth > 0 && iconHeight > 0)
        environment.systemIconSize = {iconWidth, iconHeight};
    // The lambda captures nothing, so it stays usable for as long as the environment is kept.
    environment.openAddress = [](const std::u16string& address) { OpenWebAddress(ToWxString(address)); };
    return environment;
}
