/*
 * Shows the completion item tip in a popup window that is made on first use. The popup is parented
 * on the editor and holds one static text, wrapped and padded, just to the right of the list. The
 * hover tip and the value tip are both the editor's own tooltip. Both window pointers are weak
 * references, so they read as null once the editor has destroyed the popup.
 */
#include "editors/scriptview/PlainScriptTipWindows.h"

#include <wx/popupwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/window.h>

namespace {

// Space in pixels around the text inside the popup's plain border.
constexpr int kTipPadding = 6;
constexpr int kGapBesideList = 2;
constexpr int kMaxTipWidth = 480;

} // namespace

PlainScriptTipWindows::~PlainScriptTipWindows()
{
    // The popup goes with the editor when that is destroyed first.
    if (m_popup)
        m_popup->Destroy();
}

void PlainScriptTipWindows::ShowItemTip(const wxString& text, const wxRect& listRect)
{
    // Later calls reuse the popup and only change its text and place.
    if (!m_popup)
        CreatePopup();
    m_text->SetLabel(text);
    // Wrapping before Fit keeps a long description from making the popup wider than 480 pixels.
    m_text->Wrap(kMaxTipWidth);
    // The sizer fits the popup to the wrapped text plus the padding on each side.
    m_popup->GetSizer()->Fit(m_popup);
    // With a list rectangle whose right edge is at 300, the tip's left edge goes to 302, level
    // with the list's top row; the zero size makes that point itself the anchor.
    m_popup->Position(wxPoint(listRect.GetRight() + kGapBesideList, listRect.GetTop()), wxSize(0, 0));
    m_popup->Show();
}

void PlainScriptTipWindows::HideItemTip()
{
    if (m_popup)
        m_popup->Hide();
}

bool PlainScriptTipWindows::IsItemTipShown() const
{
    return m_popup && m_popup->IsShown();
}

wxString PlainScriptTipWindows::ItemTipText() const
{
    return m_text ? m_text->GetLabel() : wxString();
}

void PlainScriptTipWindows::SetHoverTip(const wxString& text)
{
    // Empty text removes the tooltip rather than leaving an empty one to pop up.
    if (text.empty())
        m_editor.UnsetToolTip();
    else
        m_editor.SetToolTip(text);
}

void PlainScriptTipWindows::CreatePopup()
{
    m_popup = new wxPopupWindow(&m_editor, wxBORDER_SIMPLE);
    m_popup->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK));
    m_text = new wxStaticText(m_popup, wxID_ANY, wxEmptyString);
    m_text->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_text, 0, wxALL, kTipPadding);
    m_popup->SetSizer(sizer);
}
