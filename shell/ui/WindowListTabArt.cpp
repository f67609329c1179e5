/*
 * A wxAuiGenericTabArt that caches tab measurements and replaces the notebook's window-list
 * drop-down with a menu of the tabs plus an item that opens a windows dialog. GetTabSize keys a
 * hash map on every input of the measurement and calls the base measurement only on a miss. The
 * font and flag setters empty the map because they change every size. ShowDropDown builds the
 * menu, pops it up at the pointer and maps the chosen item back to a page index through Choose.
 */
#include "shell/ui/WindowListTabArt.h"

#include "shell/ui/WxText.h"

#include <wx/aui/auibook.h>
#include <wx/utils.h>

namespace {

// Upper bound on cached measurements before the whole cache is dropped.
constexpr std::size_t kMeasuredTabsKept = 4096;

} // namespace

WindowListTabArt::WindowListTabArt(std::function<void()> openWindowsDialog)
    : m_openWindowsDialog(std::move(openWindowsDialog))
{
}

wxAuiTabArt* WindowListTabArt::Clone()
{
    // The copy carries the cache and the dialog callback with it.
    return new WindowListTabArt(*this);
}

std::size_t WindowListTabArt::MeasuredTabHash::operator()(const MeasuredTab& tab) const
{
    // Caption hash combined with each remaining field by multiplying by 31.
    std::size_t hash = std::hash<std::wstring>()(tab.caption.ToStdWstring());
    for (const int part : {tab.bitmap.x, tab.bitmap.y, int(tab.active), tab.closeButtonState, tab.fixedTabWidth})
        hash = hash * 31 + std::hash<int>()(part);
    return hash * 31 + std::hash<double>()(tab.scale);
}

wxSize WindowListTabArt::GetTabSize(wxDC& dc, wxWindow* wnd, const wxString& caption, const wxBitmapBundle& bitmap,
                                    bool active, int closeButtonState, int* xExtent)
{
    // The DPI scale and fixed tab width are part of the key, so the same caption at another scale
    // or width is measured again; a tab without a bitmap keys an empty size.
    const MeasuredTab tab{caption,           bitmap.IsOk() ? bitmap.GetDefaultSize() : wxSize(), active,
                          closeButtonState, m_fixedTabWidth, wnd ? wnd->GetDPIScaleFactor() : 1.0};
    auto found = m_measured.find(tab);
    if (found == m_measured.end()) {
        // Captions that come and go (renamed, closed documents) are not
        // kept for ever.
        if (m_measured.size() >= kMeasuredTabsKept)
            m_measured.clear();
        Measure measure;
        measure.size = wxAuiGenericTabArt::GetTabSize(dc, wnd, caption, bitmap, active, closeButtonState,
                                                      &measure.xExtent);
        found = m_measured.emplace(tab, measure).first;
    }
    if (xExtent)
        *xExtent = found->second.xExtent;
    return found->second.size;
}

void WindowListTabArt::SetFlags(unsigned int flags)
{
    m_measured.clear();
    wxAuiGenericTabArt::SetFlags(flags);
}

void WindowListTabArt::SetNormalFont(const wxFont& font)
{
    m_measured.clear();
    wxAuiGenericTabArt::SetNormalFont(font);
}

void WindowListTabArt::SetSelectedFont(const wxFont& font)
{
    m_measured.clear();
    wxAuiGenericTabArt::SetSelectedFont(font);
}

void WindowListTabArt::SetMeasuringFont(const wxFont& font)
{
    m_measured.clear();
    wxAuiGenericTabArt::SetMeasuringFont(font);
}

std::unique_ptr<wxMenu> WindowListTabArt::BuildMenu(const wxAuiNotebookPageArray& pages, int activeIdx)
{
    auto menu = std::make_unique<wxMenu>();
    for (size_t i = 0; i < pages.GetCount(); ++i) {
        // A "&" in a file name is shown, not taken as a mnemonic.
        wxString caption = pages.Item(i).caption;
        caption.Replace("&", "&&");
        // Item id is kFirstTabItem plus the page index: the third page gets kFirstTabItem + 2,
        // which Choose maps back to 2.
        menu->AppendCheckItem(kFirstTabItem + static_cast<int>(i), caption);
    }
    if (activeIdx >= 0 && static_cast<size_t>(activeIdx) < pages.GetCount())
        menu->Check(kFirstTabItem + activeIdx, true);
    // The separator appears only when at least one tab item is above it.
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
        // -1 means no page was chosen; any id below kFirstTabItem also gives -1.
        return -1;
    }
    return item >= kFirstTabItem ? item - kFirstTabItem : -1;
}

int WindowListTabArt::ShowDropDown(wxWindow* wnd, const wxAuiNotebookPageArray& pages, int activeIdx)
{
    const std::unique_ptr<wxMenu> menu = BuildMenu(pages, activeIdx);
    // The menu pops up at the pointer, converted to the window's client coordinates.
    const int item = wnd->GetPopupMenuSelectionFromUser(*menu, wnd->ScreenToClient(wxGetMousePosition()));
    return Choose(item);
}
