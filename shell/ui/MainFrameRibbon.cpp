// The main frame's ribbon: built from the command table, its clicks turned
// into the frame's commands, its menus, and the application looks.

#include "shell/ui/MainFrame.h"

#include "shell/core/SavedAccount.h"
#include "shell/core/ShellCommands.h"
#include "shell/ui/WxText.h"

#include "platform/config/ConfigStore.h"

#include <wx/artprov.h>
#include <wx/dcmemory.h>
#include <wx/menu.h>
#include <wx/ribbon/art.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/page.h>
#include <wx/ribbon/panel.h>
#include <wx/utils.h>

using namespace CommandId;

namespace {

constexpr int kLargeIcon = 32;

// A theme icon where the desktop has one, else a plain tile in the panel's
// colour, so the ribbon never depends on an icon theme being installed.
wxBitmap buttonBitmap(const CommandRow* row, std::size_t panelIndex)
{
    if (row && !row->icon.empty()) {
        const wxBitmap themed = wxArtProvider::GetBitmap(wxString::FromAscii(row->icon.c_str()), wxART_TOOLBAR,
                                                         wxSize(kLargeIcon, kLargeIcon));
        if (themed.IsOk())
            return themed;
    }
    wxBitmap bitmap;
    static const wxColour tiles[] = {wxColour(70, 130, 180), wxColour(60, 150, 90), wxColour(200, 120, 40),
                                     wxColour(140, 90, 170), wxColour(180, 70, 70)};
    bitmap.Create(kLargeIcon, kLargeIcon, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxTRANSPARENT_BRUSH);
    dc.SetBrush(wxBrush(tiles[panelIndex % std::size(tiles)]));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRoundedRectangle(2, 2, kLargeIcon - 4, kLargeIcon - 4, 5);
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

void appendMenu(wxMenu& menu, const std::vector<CommandMenuEntry>& entries, wxItemKind kind)
{
    for (const CommandMenuEntry& entry : entries)
        menu.Append(entry.id, ToWx(entry.label), wxEmptyString, kind)->Enable(entry.enabled);
}

} // namespace

bool CMainFrame::CreateRibbon()
{
    m_ribbon = new wxRibbonBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                               wxRIBBON_BAR_FLOW_HORIZONTAL | wxRIBBON_BAR_SHOW_PAGE_LABELS
                                   | wxRIBBON_BAR_SHOW_PANEL_EXT_BUTTONS | wxRIBBON_BAR_SHOW_HELP_BUTTON);
    std::size_t panelIndex = 0;
    std::size_t startPage = 0;
    for (const RibbonCategorySpec& category : RibbonLayout()) {
        if (category.label == kStartCategory)
            startPage = m_ribbon->GetPageCount();
        auto* page = new wxRibbonPage(m_ribbon, wxID_ANY, ToWx(category.label));
        for (const RibbonPanelSpec& panelSpec : category.panels) {
            auto* panel = new wxRibbonPanel(page, wxID_ANY, ToWx(panelSpec.label), wxNullBitmap, wxDefaultPosition,
                                            wxDefaultSize, wxRIBBON_PANEL_NO_AUTO_MINIMISE);
            auto* bar = new wxRibbonButtonBar(panel);
            for (const RibbonButtonSpec& button : panelSpec.buttons) {
                const CommandRow* row = m_shell.Commands().Find(button.id);
                const wxBitmap bitmap = buttonBitmap(row, panelIndex);
                const wxString tip = row ? ToWx(row->tip) : ToWx(button.label);
                if (button.kind == RibbonButtonKind::Dropdown)
                    bar->AddDropdownButton(button.id, ToWx(button.label), bitmap, tip);
                else
                    bar->AddButton(button.id, ToWx(button.label), bitmap, tip);
                m_ribbonButtons.push_back({button.id, category.label, panelSpec.label, button.label, bar});
            }
            ++panelIndex;
        }
    }
    if (!m_ribbon->Realize())
        return false;
    m_ribbon->SetActivePage(startPage);
    m_ribbon->Bind(wxEVT_RIBBONBUTTONBAR_CLICKED, &CMainFrame::OnRibbonButton, this);
    m_ribbon->Bind(wxEVT_RIBBONBUTTONBAR_DROPDOWN_CLICKED, &CMainFrame::OnRibbonDropdown, this);
    m_ribbon->Bind(wxEVT_RIBBONBAR_HELP_CLICK, [this](wxRibbonBarEvent&) { m_shell.Commands().Run(ID_APP_ABOUT); });
    m_dockManager.AddPane(m_ribbon, wxAuiPaneInfo()
                                        .Name("ribbon")
                                        .Top()
                                        .Layer(10)
                                        .CaptionVisible(false)
                                        .PaneBorder(false)
                                        .Dockable(false)
                                        .Floatable(false)
                                        .Movable(false)
                                        .Resizable(false)
                                        .MinSize(-1, m_ribbon->GetBestSize().y)
                                        .BestSize(-1, m_ribbon->GetBestSize().y));
    return true;
}

void CMainFrame::OnRibbonButton(wxRibbonButtonBarEvent& event)
{
    wxCommandEvent command(wxEVT_MENU, event.GetId());
    command.SetEventObject(this);
    ProcessWindowEvent(command);
}

void CMainFrame::OnRibbonDropdown(wxRibbonButtonBarEvent& event)
{
    const CommandRow* row = m_shell.Commands().Find(event.GetId());
    if (!row || !row->menu)
        return;
    wxMenu menu;
    const std::vector<CommandMenuEntry> entries = row->menu();
    // The menu's items carry their own rows' check marks, read by the
    // frame's update handler while the menu is open.
    wxItemKind kind = wxITEM_NORMAL;
    if (!entries.empty()) {
        const CommandRow* itemRow = m_shell.Commands().Find(entries.front().id);
        if (itemRow && itemRow->checked)
            kind = itemRow->radio ? wxITEM_RADIO : wxITEM_CHECK;
    }
    appendMenu(menu, entries, kind);
    event.PopupMenu(&menu);
}

void CMainFrame::OnApplicationLook(int lookId)
{
    wxBusyCursor busy;
    m_nAppLook = lookId;
    if (m_ribbon) {
        wxRibbonArtProvider* art = m_ribbon->GetArtProvider();
        switch (lookId) {
        case ID_VIEW_APPLOOK_OFF_2007_BLACK:
            art->SetColourScheme(wxColour(96, 96, 104), wxColour(242, 160, 60), wxColour(70, 70, 78));
            break;
        case ID_VIEW_APPLOOK_OFF_2007_SILVER:
            art->SetColourScheme(wxColour(200, 206, 214), wxColour(242, 200, 90), wxColour(150, 160, 172));
            break;
        case ID_VIEW_APPLOOK_OFF_2007_AQUA:
            art->SetColourScheme(wxColour(150, 205, 205), wxColour(250, 210, 90), wxColour(90, 160, 160));
            break;
        case ID_VIEW_APPLOOK_WINDOWS_7:
            art->SetColourScheme(wxColour(194, 216, 241), wxColour(255, 223, 114), wxColour(0, 0, 0));
            break;
        default: // the blue look, also for ids without a look of their own
            art->SetColourScheme(wxColour(120, 165, 225), wxColour(255, 216, 107), wxColour(80, 120, 190));
            break;
        }
        m_ribbon->Refresh();
    }
    Refresh();
    Update();
    platform::ConfigStore::WriteInt(RegistryKey::kWorkspace, RegistryKey::kApplicationLook, lookId);
}
