/*
 * Runs the dialog that asks for an archive's file name and save folder. The name and folder text
 * fields are laid out beside a browse button and an OK button, with Ctrl+B and plain Esc wired up.
 * OnOK hands both fields to CheckArchiveName and acts on its verdict. It stores the resulting path
 * and ends with wxID_OK only when the name is ready, or when the user accepts replacing an
 * existing file. Message boxes, the overwrite question and the folder picker all go through the
 * DialogServices the caller passes in.
 */
#include "packer/ui/InputNameDlg.h"

#include "packer/core/ArchiveName.h"
#include "packer/core/BundlewrightTexts.h"
#include "packer/ui/BundlewrightCommands.h"
#include "packer/ui/UiText.h"

#include <wx/accel.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace text = BundlewrightText;
using namespace BundlewrightId;

CInputNameDlg::CInputNameDlg(wxWindow* parent, const DialogServices& services, const wxString& fileName,
                             const wxString& saveFolder)
    : wxDialog(parent, IDD_INPUTNAME, ToWxText(text::kNameCaption), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
    , m_services(services)
{
    // The 380-DIP width of the name field sets the dialog's starting width.
    m_fileName = new wxTextCtrl(this, IDC_EDIT_FILENAME, fileName, wxDefaultPosition, FromDIP(wxSize(380, -1)));
    m_fileName->SetToolTip(ToWxText(u"打包后的文件名，不以 .zip 结尾时自动加上"));
    m_saveFolder = new wxTextCtrl(this, IDC_EDIT_SAVEDIR, saveFolder);
    m_saveFolder->SetToolTip(ToWxText(u"打包文件保存到的文件夹"));
    auto* browse = new wxButton(this, IDC_BUTTON_BROWSE, ToWxText(text::kBrowse));
    browse->SetToolTip(ToWxText(u"选择保存的文件夹 (Ctrl+B)"));
    auto* ok = new wxButton(this, wxID_OK, ToWxText(text::kOk));
    ok->SetToolTip(ToWxText(u"按这个名字打包 (Enter)；Esc 取消"));
    ok->SetDefault();

    // Three columns: label, text field, and a slot for the browse button.
    auto* fields = new wxFlexGridSizer(3, FromDIP(wxSize(8, 8)));
    // Only the text-field column takes extra width when the dialog is resized.
    fields->AddGrowableCol(1, 1);
    fields->Add(new wxStaticText(this, wxID_ANY, ToWxText(text::kFileNameLabel)), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(m_fileName, 1, wxEXPAND);
    // The name row has no button, so an empty cell keeps the grid's third column aligned for the
    // folder row.
    fields->AddSpacer(0);
    fields->Add(new wxStaticText(this, wxID_ANY, ToWxText(text::kSaveFolderLabel)), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(m_saveFolder, 1, wxEXPAND);
    fields->Add(browse, 0, wxALIGN_CENTER_VERTICAL);

    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(fields, 1, wxEXPAND | wxALL, FromDIP(12));
    layout->Add(ok, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(12));
    SetSizerAndFit(layout);
    // The fitted size becomes the minimum, so resizing can only enlarge the dialog.
    SetMinSize(GetSize());

    // Ctrl+B sends a menu event with the browse button's id, which is why OnBrowseSaveDir is bound
    // to wxEVT_MENU as well as wxEVT_BUTTON.
    wxAcceleratorEntry keys[] = {{wxACCEL_CTRL, 'B', IDC_BUTTON_BROWSE}};
    SetAcceleratorTable(wxAcceleratorTable(1, keys));
    Bind(wxEVT_BUTTON, &CInputNameDlg::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, &CInputNameDlg::OnBrowseSaveDir, this, IDC_BUTTON_BROWSE);
    Bind(wxEVT_MENU, &CInputNameDlg::OnBrowseSaveDir, this, IDC_BUTTON_BROWSE);
    // Esc and the title bar's close button cancel. Left to wxDialog, a
    // dialog without a Cancel button takes both as a press of OK.
    Bind(wxEVT_CHAR_HOOK, &CInputNameDlg::OnCharHook, this);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { EndModal(wxID_CANCEL); });
    CentreOnParent();
    m_fileName->SetFocus();
}

void CInputNameDlg::OnOK(wxCommandEvent&)
{
    const NameCheckResult result = CheckArchiveName(FromWxText(m_saveFolder->GetValue()),
                                                    FromWxText(m_fileName->GetValue()));
    switch (result.check) {
    case NameCheck::NameMissing:
        // A missing name only shows a message; the dialog stays open for another try.
        m_services.showMessage(this, ToWxText(text::kNameMissing), wxEmptyString);
        return;
    case NameCheck::AskOverwrite:
        // Declining to overwrite returns without ending the modal loop, so the user can change the
        // name.
        if (!m_services.askOkCancel(this, ToWxText(result.archivePath) + ToWxText(text::kOverwriteQuestion),
                                    ToWxText(text::kPromptCaption)))
            return;
        break;
    case NameCheck::Ready:
        break;
    }
    // ArchivePath is filled only on this path; a cancelled dialog leaves it empty.
    m_archivePath = result.archivePath;
    EndModal(wxID_OK);
}

void CInputNameDlg::OnCharHook(wxKeyEvent& event)
{
    // Only a bare Esc cancels; Shift+Esc or other keys are skipped on to normal handling, so Enter
    // still reaches the default OK button.
    if (event.GetKeyCode() == WXK_ESCAPE && event.GetModifiers() == wxMOD_NONE)
        EndModal(wxID_CANCEL);
    else
        event.Skip();
}

void CInputNameDlg::OnBrowseSaveDir(wxCommandEvent&)
{
    // chooseFolder gives no value when the user cancels, which leaves the field unchanged; a
    // chosen folder is stored with a trailing "/".
    if (const auto folder = m_services.chooseFolder(this, ToWxText(text::kChooseFolderTitle), m_saveFolder->GetValue()))
        m_saveFolder->SetValue(*folder + wxT("/"));
}
