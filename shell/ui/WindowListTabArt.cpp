#include "shell/ui/WindowListTabArt.h"

#include "shell/ui/WxText.h"

#include <wx/aui/auibook.h>
#include <wx/utils.h>

WindowListTabArt::WindowListTabArt(std::function<void()> openWindowsDialog)
    : m_openWindowsDialog(std::move(openWindowsDialog))
{
}

wxAuiTabArt* WindowListTabArt::Clone()
{
    return new WindowListTabArt(*this);
}

std::unique_ptr<wxMenu> WindowListTabArt::BuildMenu(const wxAuiNotebookPageArray& pages, int activeIdx)
{
    auto menu = std::make_unique<wxMenu>();
    for (size_t i = 0; i < pages.GetCount(); ++i) {
        // A "&" in a file name is shown, not taken as a mnemonic.
        wxString caption = pages.Item(i).caption;
        caption.Replace("&", "&&");
        menu->AppendCheckItem(kFirstTabItem + static_cast<int>(i), caption);
    }
    if (activeIdx >= 0 && static_cast<size_t>(activeIdx) < pages.GetCount())
        menu->Check(kFirstTabItem + activeIdx, true);
    if (pages.GetCount() > 0)
        menu->AppendSeparator();
    menu->Append(kWindowsDialogItem, ToWx(u"窗口(&W)..."));
    return menu;
}

int WindowListTabArt::Choose(int item) const
{
    if (item == kWindowsDialogItem) {
        if (m_openWindowsDialog)
            m_openWindowsDialog();
        return -1;
    }
    return item >= kFirstTabItem ? item - kFirstTabItem : -1;
}

int WindowListTabArt::ShowDropDown(wxWindow* wnd, const wxAuiNotebookPageArray& pages, int activeIdx)
{
    const std::unique_ptr<wxMenu> menu = BuildMenu(pages, activeIdx);
    const int item = wnd->GetPopupMenuSelectionFromUser(*menu, wnd->ScreenToClient(wxGetMousePosition()));
    return Choose(item);
}
