#pragma once

// The packaging dialog "Lumivaret应用中心文件打包工具": the folder field, the
// entry list with its menu (add a file, remove the selected entry, about),
// "选择文件夹", "开始打包", "取消打包" and the progress bar. A folder dropped
// on the dialog or chosen fills the list. "开始打包" runs one pack on a
// worker thread; the worker reaches the windows only through calls it hands
// to the UI thread and waits for. "取消打包", enabled while a pack runs,
// stops it. The dialog cannot be closed while a pack runs.
// The logic lives in BundlewrightPresenter and PackListedItems.

#include "packer/core/BundlewrightPresenter.h"
#include "packer/ui/DialogServices.h"

#include <wx/dialog.h>

#include <memory>
#include <thread>

class PackUi;
class wxGauge;
class wxListBox;
class wxTextCtrl;

class CBundlewrightDlg : public wxDialog {
public:
    explicit CBundlewrightDlg(wxWindow* parent, DialogServices services = DialogServices::Desktop());
    ~CBundlewrightDlg() override;

    // What a drop on the dialog does with the dropped paths.
    void OnDropFiles(const wxArrayString& paths);

    const BundlewrightPresenter& Presenter() const { return m_presenter; }
    const DialogServices& Services() const { return m_services; }
    wxListBox* EntryList() const { return m_entryList; }
    wxGauge* Progress() const { return m_progress; }

private:
    void CreateControls();
    void BindCommands();
    void ShowEntries();
    void LoadChosenFolder(const wxString& folder);

    void OnStartPack(wxCommandEvent& event);
    void OnCancelPack(wxCommandEvent& event);
    void OnChooseFolder(wxCommandEvent& event);
    void OnAddFile(wxCommandEvent& event);
    void OnRemoveSelected(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnListMenu(wxContextMenuEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnClose(wxCloseEvent& event);

    DialogServices m_services;
    BundlewrightPresenter m_presenter;
    std::unique_ptr<PackUi> m_packUi;
    std::thread m_worker;
    wxTextCtrl* m_folder = nullptr;
    wxListBox* m_entryList = nullptr;
    wxGauge* m_progress = nullptr;
};
