/*
 * Builds a modal dialog that shows the NewSourceFile presenter's file name, which can be edited,
 * and its location, which is read-only. On OK it writes the typed name back to the presenter and
 * closes only if the presenter's OnOK accepts it.
 */
#include "projects/ui/NewFileDialog.h"

#include "projects/newfile/NewSourceFile.h"
#include "projects/ui/ProjectWxText.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

using namespace newfileids;

// The presenter is held by reference, so it must outlive the dialog.
NewFileDialog::NewFileDialog(wxWindow* parent, NewSourceFile& presenter)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8("新建文件")), m_presenter(presenter)
{
    SetBackgroundColour(wxColour(0xDD, 0xE7, 0xF5));
    auto* fields = new wxFlexGridSizer(2, 6, 6);
    fields->AddGrowableCol(1);
    m_fileName = new wxTextCtrl(this, kFileName, ToWx(presenter.fileName), wxDefaultPosition, wxSize(320, -1));
    // The location is shown but never read back; only the file name returns to the presenter.
    auto* location = new wxTextCtrl(this, kLocation, ToWx(presenter.location), wxDefaultPosition, wxSize(320, -1),
                                    wxTE_READONLY);
    fields->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("文件名:")), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(m_fileName, 1, wxEXPAND);
    fields->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("位置:")), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(location, 1, wxEXPAND);

    auto* buttons = new wxStdDialogButtonSizer();
    auto* ok = new wxButton(this, wxID_OK, wxString::FromUTF8("确定"));
    ok->SetDefault(); // Enter in the name field creates the file
    buttons->AddButton(ok);
    buttons->AddButton(new wxButton(this, wxID_CANCEL, wxString::FromUTF8("取消")));
    buttons->Realize();

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(fields, 0, wxEXPAND | wxALL, 10);
    top->Add(buttons, 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(top);
    CentreOnParent();
    // This handler does not Skip, so wxDialog's own OK handling never runs and onOK alone decides
    // whether the dialog closes.
    Bind(wxEVT_BUTTON, &NewFileDialog::onOK, this, wxID_OK);
}

void NewFileDialog::onOK(wxCommandEvent&)
{
    m_presenter.fileName = FromWx(m_fileName->GetValue());
    // When OnOK refuses, the dialog stays open with the typed name still in place so it can be
    // corrected.
    if (m_presenter.OnOK())
        EndModal(wxID_OK);
}
