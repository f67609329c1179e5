// The main frame's ribbon: built from the command table, its clicks turned
// into the frame's commands, its menus, and the application looks.

#include "shell/ui/MainFrame.h"

#include "shell/core/SavedAccount.h"
#include "shell/core/ShellCommands.h"
#include "shell/ui/LumivaretApp.h"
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

wxArtID artFor(int id)
{
    switch (id) {
    case ID_FILE_NEW: return wxART_NEW;
    case ID_FILE_OPEN: return wxART_FILE_OPEN;
    case ID_FILE_SAVE: return wxART_FILE_SAVE;
    case ID_FILE_CLOSE: return wxART_CLOSE;
    case ID_APP_EXIT: return wxART_QUIT;
    case ID_APP_ABOUT: return wxART_HELP;
    case ID_EDIT_CUT: return wxART_CUT;
    case ID_EDIT_COPY: return wxART_COPY;
    case ID_EDIT_PASTE: return wxART_PASTE;
    case ID_EDIT_DELETE: return wxART_DELETE;
    case ID_EDIT_UNDO: return wxART_UNDO;
    case ID_EDIT_REDO: return wxART_REDO;
    case ID_EDIT_FIND: return wxART_FIND_AND_REPLACE;
    case ID_EDIT_GOBACK: return wxART_GO_BACK;
    case ID_EDIT_GOFORWARD: return wxART_GO_FORWARD;
    case ID_KX_OPENBUILD: return wxART_FOLDER_OPEN;
    case ID_FILE_RECENT_LIST: return wxART_FILE_OPEN;
    case ID_KX_OPENSTARTVIEW: return wxART_GO_HOME;
    case ID_KX_BAKMANAGER: return wxART_HARDDISK;
    default: return wxART_EXECUTABLE_FILE;
    }
}

// A theme icon where the desktop has one, else a plain tile in the panel's
// colour, so the ribbon never depends on an icon theme being installed.
wxBitmap buttonBitmap(int id, std::size_t panelIndex)
{
    wxBitmap bitmap = wxArtProvider::GetBitmap(artFor(id), wxART_TOOLBAR, wxSize(kLargeIcon, kLargeIcon));
    if (bitmap.IsOk())
        return bitmap;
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

void appendMenu(wxMenu& menu, std::span<const MenuItemSpec> items, wxItemKind kind)
{
    for (const MenuItemSpec& item : items)
        menu.Append(item.id, ToWx(item.label), wxEmptyString, kind);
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
                const wxBitmap bitmap = buttonBitmap(button.id, panelIndex);
                if (button.kind == RibbonButtonKind::Dropdown)
                    bar->AddDropdownButton(button.id, ToWx(button.label), bitmap);
                else
                    bar->AddButton(button.id, ToWx(button.label), bitmap);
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
    m_ribbon->Bind(wxEVT_RIBBONBAR_HELP_CLICK, [this](wxRibbonBarEvent&) { RunCommand(ID_APP_ABOUT); });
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
    wxMenu menu;
    switch (event.GetId()) {
    case ID_VIEW_MORE:
        appendMenu(menu, ViewMoreMenu(), wxITEM_CHECK);
        break;
    case ID_VIEW_LOOKS:
        appendMenu(menu, LookMenu(), wxITEM_RADIO);
        break;
    case ID_FILE_RECENT_LIST: {
        std::vector<std::u16string> files;
        wxGetApp().GetRecentFiles(files);
        for (std::size_t i = 0; i < files.size(); ++i)
            menu.Append(ID_FILE_MRU_FIRST + static_cast<int>(i), ToWx(files[i]));
        if (files.empty())
            menu.Append(wxID_ANY, ToWx(u"最近使用的文档"))->Enable(false);
        break;
    }
    default:
        return;
    }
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
