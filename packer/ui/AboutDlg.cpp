/*
 * Builds the about box: a row with the stock package icon, when the theme has one, beside the
 * version text, above a right-aligned default OK button. Margins go through FromDIP so they scale
 * with the screen, and the box fits its contents and centres on its parent.
 */
#include "packer/ui/AboutDlg.h"

#include "packer/core/BundlewrightTexts.h"
#include "packer/ui/UiText.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace text = BundlewrightText;

CAboutDlg::CAboutDlg(wxWindow* parent)
    : wxDialog(parent, 100, ToWxText(text::kAboutCaption))
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    const wxBitmapBundle icon = wxArtProvider::GetBitmapBundle(wxT("package-x-generic"), wxART_MESSAGE_BOX);
    if (icon.IsOk())
        row->Add(new wxStaticBitmap(this, wxID_ANY, icon), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(12));
    row->Add(new wxStaticText(this, wxID_ANY, ToWxText(text::kAboutText)), 0, wxALIGN_CENTER_VERTICAL);

    // wxID_OK lets the default dialog handling end ShowModal, so no handler is bound.
    auto* ok = new wxButton(this, wxID_OK, ToWxText(text::kOk));
    ok->SetToolTip(ToWxText(u"关闭 (Enter)"));
    ok->SetDefault();
    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(row, 0, wxALL, FromDIP(16));
    layout->Add(ok, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(12));
    SetSizerAndFit(layout);
    CentreOnParent();
}
