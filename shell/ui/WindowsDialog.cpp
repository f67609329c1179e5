/*
 * Connects the windows dialog to the document manager. OpenEditorDocuments turns each open
 * wxDocument into a row keyed by its address, and it finds documents again by looking that key up
 * among the manager's current documents, so a key whose document has closed finds nothing and is
 * skipped. CWindowsDlg shows the presenter's rows in a multi-select list box and copies every
 * selection change into the presenter. Activate, save and close all go through the presenter.
 * After a save or a close the dialog refills the list from the presenter, so the rows, the
 * selection and the button states match the documents that remain.
 */
#include "shell/ui/WindowsDialog.h"

#include "shell/ui/DocumentClosing.h"
#include "shell/ui/WxText.h"

#include <wx/aui/tabmdi.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>

#include <algorithm>

// ---- OpenEditorDocuments ---------------------------------------------------

std::vector<OpenDocumentRow> OpenEditorDocuments::List()
{
    std::vector<OpenDocumentRow> rows;
    for (wxDocument* document : m_manager.GetDocumentsVector()) {
        // The key is the document's address, which ties a row to one document for as long as that
        // document is open; the name, file name and modified flag are read at the time of listing.
        rows.push_back({reinterpret_cast<std::uintptr_t>(document), FromWx(document->GetUserReadableName()),
                        FromWx(document->GetFilename()), document->IsModified()});
    }
    return rows;
}

wxDocument* OpenEditorDocuments::Find(std::uintptr_t key) const
{
    // The key is looked up in the manager's current documents and never cast back to a pointer, so
    // a document closed since the rows were listed gives nullptr.
    const wxDocVector documents = m_manager.GetDocumentsVector();
    const auto found = std::find_if(documents.begin(), documents.end(), [key](wxDocument* document) {
        return reinterpret_cast<std::uintptr_t>(document) == key;
    });
    return found == documents.end() ? nullptr : *found;
}

void OpenEditorDocuments::Activate(std::uintptr_t key)
{
    wxDocument* document = Find(key);
    // An unknown key, or a document with no view, leaves nothing to bring forward, and the call
    // does nothing.
    wxView* view = document ? document->GetFirstView() : nullptr;
    if (!view)
        return;
    // When the frame is an AUI MDI child, its tab is made active first; any other frame only has
    // its view activated.
    if (auto* child = dynamic_cast<wxAuiMDIChildFrame*>(view->GetFrame()))
        child->Activate();
    view->Activate(true);
}

bool OpenEditorDocuments::Save(std::uintptr_t key)
{
    wxDocument* document = Find(key);
    // The result is false both for an unknown key and when the document's Save reports failure.
    return document && document->Save();
}

bool OpenEditorDocuments::Close(const std::vector<std::uintptr_t>& keys)
{
    // Keys that are no longer found are dropped; when none remain, there is nothing to close and
    // the call reports success.
    std::vector<wxDocument*> documents;
    for (const std::uintptr_t key : keys) {
        if (wxDocument* document = Find(key))
            documents.push_back(document);
    }
    // One close for all of them: each is asked about before the first
    // goes, and 取消 keeps them all open.
    return documents.empty() || CloseDocuments(m_manager, documents, UnsavedChanges::AskFirst);
}

// ---- CWindowsDlg -----------------------------------------------------------

CWindowsDlg::CWindowsDlg(wxWindow* parent, WindowsDialogPresenter& presenter)
    : wxDialog(parent, wxID_ANY, ToWx(u"窗口"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_presenter(presenter)
{
    // wxLB_EXTENDED lets several rows be selected with Shift and Ctrl, which matches the
    // presenter's multi-row selection.
    m_list = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(380, 260), 0, nullptr,
                           wxLB_EXTENDED | wxLB_HSCROLL);
    m_activate = new wxButton(this, ID_ACTIVATE, ToWx(u"激活(&A)"));
    m_save = new wxButton(this, ID_SAVE, ToWx(u"保存(&S)"));
    m_close = new wxButton(this, ID_CLOSE_WINDOWS, ToWx(u"关闭窗口(&C)"));
    // This button has wxID_CANCEL and is also the escape id, so both it and the Escape key end the
    // dialog without any action of their own.
    auto* done = new wxButton(this, wxID_CANCEL, ToWx(u"确定"));

    auto* buttons = new wxBoxSizer(wxVERTICAL);
    for (wxButton* button : {m_activate, m_save, m_close, done})
        buttons->Add(button, 0, wxEXPAND | wxBOTTOM, 6);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_list, 1, wxEXPAND | wxALL, 10);
    row->Add(buttons, 0, wxTOP | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(row);
    // Enter triggers the activate button.
    m_activate->SetDefault();
    SetEscapeId(wxID_CANCEL);

    // Each selection change reaches the presenter before the buttons are updated, so the buttons
    // always act on the selection the user sees.
    m_list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { TakeSelection(); });
    // A double click first takes the clicked selection and then activates; the dialog closes only
    // when the presenter reports that an activation happened.
    m_list->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) {
        TakeSelection();
        if (m_presenter.ActivateSelected())
            EndModal(wxID_OK);
    });
    m_activate->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (m_presenter.ActivateSelected())
            EndModal(wxID_OK);
    });
    // Save and close keep the dialog open; rebuilding the list shows the new modified marks and
    // removes rows for closed documents.
    m_save->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_presenter.SaveSelected();
        FillList();
    });
    m_close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_presenter.CloseSelected();
        FillList();
    });

    // The list is filled only after every button exists, because FillList also enables and
    // disables the buttons.
    FillList();
    CentreOnParent();
}

wxButton* CWindowsDlg::Button(int id) const
{
    switch (id) {
    case ID_ACTIVATE: return m_activate;
    case ID_SAVE: return m_save;
    case ID_CLOSE_WINDOWS: return m_close;
    // Any other id, such as wxID_CANCEL, is looked up among the dialog's children; the result is
    // nullptr when that child is not a button.
    default: return dynamic_cast<wxButton*>(FindWindow(id));
    }
}

void CWindowsDlg::FillList()
{
    // Clear drops the list box's selection. The presenter's selection is then put back row by row;
    // in a multi-select list box SetSelection adds a row without deselecting the others, and it
    // sends no event back to the presenter.
    m_list->Clear();
    for (const OpenDocumentRow& row : m_presenter.Rows())
        m_list->Append(ToWx(WindowsDialogPresenter::RowText(row)));
    for (const std::size_t row : m_presenter.Selection())
        m_list->SetSelection(static_cast<int>(row));
    UpdateButtons();
}

void CWindowsDlg::TakeSelection()
{
    // List-box positions equal row indexes, because FillList appends the rows in the presenter's
    // order.
    wxArrayInt selected;
    m_list->GetSelections(selected);
    std::vector<std::size_t> rows;
    for (const int row : selected)
        rows.push_back(static_cast<std::size_t>(row));
    m_presenter.Select(rows);
    UpdateButtons();
}

void CWindowsDlg::UpdateButtons()
{
    m_activate->Enable(m_presenter.CanActivate());
    m_save->Enable(m_presenter.CanSave());
    m_close->Enable(m_presenter.CanClose());
}
