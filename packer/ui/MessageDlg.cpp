/*
 * Builds the tool's message box and a guard that strips tooltips while a modal box is up. The box
 * lays out an optional information icon, the message, an optional smaller detail line and an OK
 * button. Its width is widened to what the caption needs. TooltipsHidden records and removes the
 * tooltips of a whole window tree when constructed, and puts them back when destroyed.
 */
#include "packer/ui/MessageDlg.h"

#include "packer/core/BundlewrightTexts.h"
#include "packer/ui/UiText.h"
#include "support/wx/MessageBox.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/tooltip.h>

namespace text = BundlewrightText;

CMessageDlg::CMessageDlg(wxWindow* parent, const wxString& message, const wxString& detail, const wxString& caption)
    : wxDialog(parent, wxID_ANY, caption)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    const wxBitmapBundle icon = wxArtProvider::GetBitmapBundle(wxART_INFORMATION, wxART_MESSAGE_BOX);
    // The icon is added only when the art provider supplies one for this theme.
    if (icon.IsOk())
        row->Add(new wxStaticBitmap(this, wxID_ANY, icon), 0, wxALIGN_TOP | wxRIGHT, FromDIP(12));
    auto* texts = new wxBoxSizer(wxVERTICAL);
    texts->Add(new wxStaticText(this, wxID_ANY, message));
    // An empty detail adds no widget and no gap.
    if (!detail.empty()) {
        auto* small = new wxStaticText(this, wxID_ANY, detail);
        small->SetFont(small->GetFont().Smaller());
        texts->Add(small, 0, wxTOP, FromDIP(6));
    }
    row->Add(texts, 1, wxALIGN_CENTER_VERTICAL);

    auto* ok = new wxButton(this, wxID_OK, ToWxText(text::kOk));
    ok->SetDefault();
    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(row, 1, wxEXPAND | wxALL, FromDIP(16));
    layout->Add(ok, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(12));
    SetSizer(layout);
    // The caption-based minimum is set before Fit, so Fit grows the box to at least that width.
    layout->SetMinSize(wxSize(CaptionWidth(), -1));
    Fit();
    CentreOnParent();
}

int CMessageDlg::CaptionWidth() const
{
    return MessageBoxTitleWidth(*this, GetTitle());
}

// Starting at the top-level parent covers every tooltip in the window, not only the ones below the
// given child.
TooltipsHidden::TooltipsHidden(wxWindow* window)
{
    if (window)
        Hide(wxGetTopLevelParent(window));
}

void TooltipsHidden::Hide(wxWindow* window)
{
    if (!window)
        return;
    if (wxToolTip* tip = window->GetToolTip()) {
        // The tip text is kept before UnsetToolTip drops the tooltip object.
        m_hidden.emplace_back(window, tip->GetTip());
        window->UnsetToolTip();
    }
    for (wxWindow* child : window->GetChildren())
        Hide(child);
}

TooltipsHidden::~TooltipsHidden()
{
    // Weak references turn null for windows destroyed in the meantime, and those are skipped.
    for (auto& [window, tip] : m_hidden) {
        if (window)
            window->SetToolTip(tip);
    }
}
