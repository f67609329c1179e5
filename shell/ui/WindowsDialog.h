#pragma once

// The windows dialog ("窗口", command 131): the open documents in a list
// where several rows can be selected, with 激活, 保存 and 关闭窗口 for the
// selected ones. The logic is WindowsDialogPresenter; OpenEditorDocuments
// lets it reach the documents of a document manager.

#include "shell/core/WindowsDialogPresenter.h"

#include <wx/dialog.h>
#include <wx/docview.h>

class wxButton;
class wxListBox;

// The documents of the manager, in the order they were opened.
class OpenEditorDocuments final : public IOpenDocuments {
public:
    explicit OpenEditorDocuments(wxDocManager& manager) : m_manager(manager) {}
    std::vector<OpenDocumentRow> List() override;
    void Activate(std::uintptr_t key) override;
    bool Save(std::uintptr_t key) override;
    bool Close(const std::vector<std::uintptr_t>& keys) override;

private:
    wxDocument* Find(std::uintptr_t key) const;
    wxDocManager& m_manager;
};

class CWindowsDlg final : public wxDialog {
public:
    enum { ID_ACTIVATE = wxID_HIGHEST + 310, ID_SAVE, ID_CLOSE_WINDOWS };

    CWindowsDlg(wxWindow* parent, WindowsDialogPresenter& presenter);

    wxListBox* List() const { return m_list; }
    wxButton* Button(int id) const;

private:
    void FillList();
    void TakeSelection();
    void UpdateButtons();

    WindowsDialogPresenter& m_presenter;
    wxListBox* m_list = nullptr;
    wxButton* m_activate = nullptr;
    wxButton* m_save = nullptr;
    wxButton* m_close = nullptr;
};
