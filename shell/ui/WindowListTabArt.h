#pragma once

// The document tabs' look with a window list that ends in "窗口(&W)...":
// the tab row's window-list button lists the open documents as usual and
// offers the windows dialog under them.

#include <wx/aui/tabart.h>
#include <wx/menu.h>

#include <functional>
#include <memory>

class WindowListTabArt final : public wxAuiGenericTabArt {
public:
    // The menu item that opens the windows dialog.
    static constexpr int kWindowsDialogItem = wxID_HIGHEST + 300;
    // The item of tab i is kFirstTabItem + i.
    static constexpr int kFirstTabItem = wxID_HIGHEST + 1000;

    explicit WindowListTabArt(std::function<void()> openWindowsDialog);

    wxAuiTabArt* Clone() override;
    int ShowDropDown(wxWindow* wnd, const wxAuiNotebookPageArray& pages, int activeIdx) override;

    // The list: one checkable item per tab (the active one checked), a
    // separator and the windows dialog's item.
    static std::unique_ptr<wxMenu> BuildMenu(const wxAuiNotebookPageArray& pages, int activeIdx);
    // What ShowDropDown returns for the chosen item: the tab's index, or -1
    // after opening the dialog or for no choice.
    int Choose(int item) const;

private:
    std::function<void()> m_openWindowsDialog;
};
