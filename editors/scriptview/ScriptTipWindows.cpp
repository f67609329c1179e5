#include "editors/scriptview/ScriptTipWindows.h"

#include <wx/popupwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/weakref.h>
#include <wx/window.h>

namespace {

constexpr int kTipPadding = 6;
constexpr int kGapBesideList = 2;
constexpr int kMaxTipWidth = 480;

// Plain tips: a popup of text for the item tip, the tooltip for hovering.
class PlainScriptTipWindows final : public IScriptTipWindows {
public:
    explicit PlainScriptTipWindows(wxWindow& editor) : m_editor(editor) {}
    ~PlainScriptTipWindows() override
    {
        // The popup goes with the editor when that is destroyed first.
        if (m_popup)
            m_popup->Destroy();
    }

    void ShowItemTip(const wxString& text, const wxRect& listRect) override
    {
        if (!m_popup)
            CreatePopup();
        m_text->SetLabel(text);
        m_text->Wrap(kMaxTipWidth);
        m_popup->GetSizer()->Fit(m_popup);
        m_popup->Position(wxPoint(listRect.GetRight() + kGapBesideList, listRect.GetTop()), wxSize(0, 0));
        m_popup->Show();
    }

    void HideItemTip() override
    {
        if (m_popup)
            m_popup->Hide();
    }

    bool IsItemTipShown() const override { return m_popup && m_popup->IsShown(); }
    wxString ItemTipText() const override { return m_text ? m_text->GetLabel() : wxString(); }

    void SetHoverTip(const wxString& text) override
    {
        if (text.empty())
            m_editor.UnsetToolTip();
        else
            m_editor.SetToolTip(text);
    }

private:
    void CreatePopup()
    {
        m_popup = new wxPopupWindow(&m_editor, wxBORDER_SIMPLE);
        m_popup->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK));
        m_text = new wxStaticText(m_popup, wxID_ANY, wxEmptyString);
        m_text->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_text, 0, wxALL, kTipPadding);
        m_popup->SetSizer(sizer);
    }

    wxWindow& m_editor;
    wxWeakRef<wxPopupWindow> m_popup;
    wxWeakRef<wxStaticText> m_text;
};

} // namespace

std::unique_ptr<IScriptTipWindows> MakeScriptTipWindows(wxWindow& editor)
{
    return std::make_unique<PlainScriptTipWindows>(editor);
}
