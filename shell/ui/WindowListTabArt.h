#pragma once

// The document tabs' look with a window list that ends in "窗口(&W)...":
// the tab row's window-list button lists the open documents as usual and
// offers the windows dialog under them.

#include <wx/aui/tabart.h>
#include <wx/menu.h>

#include <functional>
#include <memory>
#include <unordered_map>

class WindowListTabArt final : public wxAuiGenericTabArt {
public:
    // The menu item that opens the windows dialog.
    static constexpr int kWindowsDialogItem = wxID_HIGHEST + 300;
    // The item of tab i is kFirstTabItem + i.
    static constexpr int kFirstTabItem = wxID_HIGHEST + 1000;

    explicit WindowListTabArt(std::function<void()> openWindowsDialog);

    wxAuiTabArt* Clone() override;
    int ShowDropDown(wxWindow* wnd, const wxAuiNotebookPageArray& pages, int activeIdx) override;

    // A tab's size is measured once per caption and kept: the notebook
    // measures every tab each time one is added, chosen or renamed, which
    // with hundreds of tabs costs more than opening the document. Changing
    // a font or the flags measures anew.
    wxSize GetTabSize(wxDC& dc, wxWindow* wnd, const wxString& caption, const wxBitmapBundle& bitmap, bool active,
                      int closeButtonState, int* xExtent) override;
    void SetFlags(unsigned int flags) override;
    void SetNormalFont(const wxFont& font) override;
    void SetSelectedFont(const wxFont& font) override;
    void SetMeasuringFont(const wxFont& font) override;

    // The list: one checkable item per tab (the active one checked), a
    // separator and the windows dialog's item.
    static std::unique_ptr<wxMenu> BuildMenu(const wxAuiNotebookPageArray& pages, int activeIdx);
    // What ShowDropDown returns for the chosen item: the tab's index, or -1
    // after opening the dialog or for no choice.
    int Choose(int item) const;

private:
    // Everything a tab's measured size depends on besides the fonts and
    // the flags.
    struct MeasuredTab {
        wxString caption;
        wxSize bitmap;
        bool active = false;
        int closeButtonState = 0;
        int fixedTabWidth = 0;
        double scale = 1;
        bool operator==(const MeasuredTab&) const = default;
    };
    struct MeasuredTabHash {
        std::size_t operator()(const MeasuredTab& tab) const;
    };
    struct Measure {
        wxSize size;
        int xExtent = 0;
    };

    std::function<void()> m_openWindowsDialog;
    std::unordered_map<MeasuredTab, Measure, MeasuredTabHash> m_measured;
};
