// The main frame's ribbon: built from the command table, its clicks turned
// into the frame's commands, its menus, and the application looks.

#include "shell/ui/MainFrame.h"

#include "shell/core/SavedAccount.h"
#include "shell/core/ShellCommands.h"
#include "shell/ui/CollapsedPanelPopups.h"
#include "shell/ui/IconLibrary.h"
#include "shell/ui/MenuIds.h"
#include "shell/ui/FrontDocument.h"
#include "shell/ui/TabRowButton.h"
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
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <algorithm>
#include <vector>

using namespace CommandId;

namespace {

constexpr int kLargeIcon = 32;
constexpr int kSmallIcon = 16;

std::vector<wxWindow*> shownTopLevelWindows()
{
    std::vector<wxWindow*> shown;
    for (wxWindow* window : wxTopLevelWindows)
        if (window->IsShown())
            shown.push_back(window);
    return shown;
}

// A click on the ribbon takes the keyboard focus; once the clicked command
// has run, the keys go to the active document again, unless the command
// left a window of its own in front (a dialog it keeps open) or put the
// focus somewhere itself.
void returnFocusFromRibbon(CMainFrame& frame, const std::vector<wxWindow*>& shownBefore)
{
    if (frame.IsBeingDeleted() || !frame.IsShown())
        return;
    for (wxWindow* window : wxTopLevelWindows)
        if (window != &frame && window->IsShown() &&
            std::find(shownBefore.begin(), shownBefore.end(), window) == shownBefore.end())
            return;
    wxWindow* focus = wxWindow::FindFocus();
    if (focus && focus != &frame && !(frame.Ribbon() && frame.Ribbon()->IsDescendant(focus)))
        return;
    FocusFrontDocument(frame);
}

void appendMenu(wxMenu& menu, const std::vector<CommandMenuEntry>& entries, wxItemKind kind)
{
    for (const CommandMenuEntry& entry : entries)
        menu.Append(entry.id == wxID_ANY ? wxID_ANY : MenuItemIdFor(entry.id), ToWx(entry.label), wxEmptyString, kind)
            ->Enable(entry.enabled);
}

// A panel's button bar, never narrower than the panel's caption needs.
// Where the buttons' own layouts are narrower, the bar takes the caption's
// width; where the room runs out below it, the bar has no smaller size, so
// the page collapses the panel to one button that opens it (the ribbon's
// own minimised panel) rather than cutting the caption into the next one.
class CaptionWideButtonBar final : public wxRibbonButtonBar {
public:
    CaptionWideButtonBar(wxRibbonPanel* panel, const wxString& caption) : wxRibbonButtonBar(panel), m_caption(caption)
    {
    }

    // The smallest of the bar's layouts that is as wide as the caption, or
    // the widest, widened.
    wxSize GetMinSize() const override
    {
        const int floor = CaptionWidth();
        wxSize size = wxRibbonButtonBar::GetMinSize();
        while (size.x < floor) {
            const wxSize larger = wxRibbonButtonBar::DoGetNextLargerSize(wxHORIZONTAL, size);
            if (larger.x <= size.x)
                break;
            size = larger;
        }
        size.x = std::max(size.x, floor);
        return size;
    }

protected:
    wxSize DoGetBestSize() const override
    {
        wxSize size = wxRibbonButtonBar::DoGetBestSize();
        size.x = std::max(size.x, CaptionWidth());
        return size;
    }

    wxSize DoGetNextSmallerSize(wxOrientation direction, wxSize relativeTo) const override
    {
        const wxSize smaller = wxRibbonButtonBar::DoGetNextSmallerSize(direction, relativeTo);
        return smaller.x < CaptionWidth() ? relativeTo : smaller;
    }

    wxSize DoGetNextLargerSize(wxOrientation direction, wxSize relativeTo) const override
    {
        wxSize larger = wxRibbonButtonBar::DoGetNextLargerSize(direction, relativeTo);
        larger.x = std::max(larger.x, CaptionWidth());
        return larger;
    }

private:
    // The caption in the panels' label font with a margin on either side,
    // in the bar's width (the panel's border lies around it).
    int CaptionWidth() const
    {
        if (!m_art)
            return 0;
        const wxFont font = m_art->GetFont(wxRIBBON_ART_PANEL_LABEL_FONT);
        int width = 0;
        GetTextExtent(m_caption, &width, nullptr, nullptr, nullptr, &font);
        return width + FromDIP(12);
    }

    wxString m_caption;
};

} // namespace

bool CMainFrame::CreateRibbon()
{
    m_ribbon = new wxRibbonBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                               wxRIBBON_BAR_FLOW_HORIZONTAL | wxRIBBON_BAR_SHOW_PAGE_LABELS);
    m_panelPopups = std::make_unique<CollapsedPanelPopups>(*this);
    std::size_t startPage = 0;
    for (const RibbonCategorySpec& category : RibbonLayout()) {
        if (category.label == kStartCategory)
            startPage = m_ribbon->GetPageCount();
        auto* page = new wxRibbonPage(m_ribbon, wxID_ANY, ToWx(category.label));
        for (const RibbonPanelSpec& panelSpec : category.panels) {
            // Collapsed for want of room, a panel shows its first button's image.
            wxBitmap collapsedImage;
            if (!panelSpec.buttons.empty()) {
                const RibbonButtonSpec& lead = panelSpec.buttons.front();
                const CommandRow* row = m_shell.Commands().Find(lead.id);
                collapsedImage = CommandIcon(row ? row->icon : std::string(), kSmallIcon, lead.label)
                                     .GetBitmap(wxSize(kSmallIcon, kSmallIcon));
            }
            auto* panel = new wxRibbonPanel(page, wxID_ANY, ToWx(panelSpec.label), collapsedImage);
            m_panelPopups->Attach(*panel);
            auto* bar = new CaptionWideButtonBar(panel, ToWx(panelSpec.label));
            // The bar's own handlers: a collapsed panel opens its buttons in
            // a window of their own, out of the ribbon's reach.
            bar->Bind(wxEVT_RIBBONBUTTONBAR_CLICKED, &CMainFrame::OnRibbonButton, this);
            bar->Bind(wxEVT_RIBBONBUTTONBAR_DROPDOWN_CLICKED, &CMainFrame::OnRibbonDropdown, this);
            // Every button explains itself, also while it cannot run.
            bar->SetShowToolTipsForDisabled(true);
            for (const RibbonButtonSpec& button : panelSpec.buttons) {
                const CommandRow* row = m_shell.Commands().Find(button.id);
                const std::string icon = row ? row->icon : std::string();
                const wxBitmap large = CommandIcon(icon, kLargeIcon, button.label).GetBitmap(wxSize(kLargeIcon, kLargeIcon));
                const wxBitmap small = CommandIcon(icon, kSmallIcon, button.label).GetBitmap(wxSize(kSmallIcon, kSmallIcon));
                const wxString tip = row ? ToWx(row->tip) : ToWx(button.label);
                // The greyed forms are made here, from images with an alpha
                // channel, so a disabled button is grey in every look.
                bar->AddButton(button.id, ToWx(button.label), large, small, GreyedBitmap(large), GreyedBitmap(small),
                               button.kind == RibbonButtonKind::Dropdown ? wxRIBBON_BUTTON_DROPDOWN
                                                                         : wxRIBBON_BUTTON_NORMAL,
                               tip);
                m_ribbonButtons.push_back({button.id, category.label, panelSpec.label, button.label, bar, large, small,
                                           GreyedBitmap(large), GreyedBitmap(small), true});
            }
        }
    }
    if (!m_ribbon->Realize())
        return false;
    m_ribbon->SetActivePage(startPage);
    CreateTabRowButtons();
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        event.Skip();
        RefreshRibbonButtonStates();
        LogRibbonGeometry();
    });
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
    wxRibbonButtonBar* bar = event.GetBar();
    if (!m_panelPopups->IsInPopup(bar)) {
        RunRibbonCommand(event.GetId(), bar);
        return;
    }
    // A button of a collapsed panel's popup: the popup goes first, as a
    // menu does, once the bar is done with the click (closing it destroys
    // the window around the bar); then the command runs.
    CallAfter([this, id = event.GetId(), bar] {
        m_panelPopups->Close();
        RunRibbonCommand(id, bar);
    });
}

void CMainFrame::RunRibbonCommand(int id, wxRibbonButtonBar* bar)
{
    const std::vector<wxWindow*> shownBefore = shownTopLevelWindows();
    wxCommandEvent command(wxEVT_MENU, id);
    command.SetEventObject(this);
    ProcessWindowEvent(command);
    returnFocusFromRibbon(*this, shownBefore);
    ReleaseRibbonHighlight(bar);
}

// A modal dialog run by a button's command, or the menu of a drop-down
// button (closed by a choice or dismissed), kept the bar from seeing the
// pointer leave: the button would stay highlighted, its label unreadable,
// and its panel's caption too, until the pointer passed over them again.
void CMainFrame::ReleaseRibbonHighlight(wxRibbonButtonBar* bar)
{
    const wxPoint pointer = wxGetMousePosition();
    for (wxWindow* window : {static_cast<wxWindow*>(bar), bar ? bar->GetParent() : nullptr}) {
        if (!window || window->GetScreenRect().Contains(pointer))
            continue;
        wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
        leave.SetEventObject(window);
        leave.SetPosition(window->ScreenToClient(pointer));
        window->ProcessWindowEvent(leave);
    }
}

// The ribbon greys a disabled button's label but, in some looks, not its
// image; the button gets its greyed images here, so it looks disabled in
// every look.
void CMainFrame::RefreshRibbonButtonStates()
{
    for (RibbonButtonRecord& record : m_ribbonButtons) {
        const bool enabled = IsCommandEnabled(record.id);
        if (enabled == record.shownEnabled)
            continue;
        record.shownEnabled = enabled;
        if (enabled)
            record.bar->SetButtonIcon(record.id, record.large, record.small, record.largeGrey, record.smallGrey);
        else
            record.bar->SetButtonIcon(record.id, record.largeGrey, record.smallGrey, record.largeGrey, record.smallGrey);
        record.bar->EnableButton(record.id, enabled);
        record.bar->Refresh();
    }
}

bool CMainFrame::IsRibbonButtonGreyed(int id) const
{
    for (const RibbonButtonRecord& record : m_ribbonButtons) {
        if (record.id == id)
            return !record.shownEnabled;
    }
    return false;
}

// New, open and save at the left of the tabs; the looks and "关于" at
// their right.
void CMainFrame::CreateTabRowButtons()
{
    const auto make = [this](const RibbonButtonSpec& button, bool withLabel) {
        const CommandRow* row = m_shell.Commands().Find(button.id);
        const bool dropdown = button.kind == RibbonButtonKind::Dropdown;
        auto* control = new TabRowButton(m_ribbon, button.id,
                                         CommandIcon(row ? row->icon : std::string(), kSmallIcon, button.label),
                                         withLabel ? ToWx(button.label) : wxString(),
                                         row ? ToWx(row->tip) : ToWx(button.label), dropdown,
                                         [this](int id) { return IsCommandEnabled(id); });
        if (dropdown)
            control->SetDropdownHandler([this](TabRowButton& source) { ShowCommandMenu(source.CommandId(), &source); });
        // The tab row's own gradient behind the button: the row spans the
        // ribbon's width down to where its pages begin.
        control->SetBackgroundPainter([this](wxDC& dc, TabRowButton& source) {
            if (m_ribbon->GetPageCount() == 0)
                return;
            const wxPoint at = source.GetPosition();
            const int rowHeight = m_ribbon->GetPage(0)->GetPosition().y;
            m_ribbon->GetArtProvider()->DrawTabCtrlBackground(
                dc, m_ribbon, wxRect(-at.x, -at.y, m_ribbon->GetClientSize().x, rowHeight));
        });
        m_tabRowButtons[button.id] = control;
        return control;
    };
    for (const RibbonButtonSpec& button : QuickAccessButtons())
        make(button, false);
    for (const RibbonButtonSpec& button : ::TabRowButtons())
        make(button, true);
    m_ribbon->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        CallAfter([this] { PlaceTabRowButtons(); });
    });
    PlaceTabRowButtons();
}

void CMainFrame::PlaceTabRowButtons()
{
    if (!m_ribbon)
        return;
    constexpr int kGap = 2;
    // The buttons fit inside the tab row, centred in its height.
    const int rowHeight = m_ribbon->GetPageCount() ? m_ribbon->GetPage(0)->GetPosition().y : 0;
    const auto place = [rowHeight](TabRowButton* control, int x) {
        const wxSize best = control->GetBestSize();
        const int height = rowHeight > 4 ? std::min(best.y, rowHeight - 2) : best.y;
        control->SetSize(x, std::max(0, (rowHeight - height) / 2), best.x, height);
    };
    int left = 4;
    for (const RibbonButtonSpec& button : QuickAccessButtons()) {
        TabRowButton* control = m_tabRowButtons[button.id];
        place(control, left);
        left += control->GetSize().x + kGap;
    }
    int right = m_ribbon->GetClientSize().x - 4;
    const auto buttons = ::TabRowButtons();
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
        TabRowButton* control = m_tabRowButtons[it->id];
        right -= control->GetBestSize().x;
        place(control, right);
        right -= kGap;
    }
    m_ribbon->SetTabCtrlMargins(left + 8, m_ribbon->GetClientSize().x - right + 8);
    m_tabRowPlacedForWidth = m_ribbon->GetClientSize().x;
}

bool CMainFrame::IsTabRowLaidOut() const
{
    return m_ribbon && m_ribbon->GetSize().x == GetClientSize().x
           && m_tabRowPlacedForWidth == m_ribbon->GetClientSize().x;
}

// For the end-to-end test, which clicks the ribbon like a user but cannot
// see where a custom-drawn button is: the screen rectangles of the page
// tabs' row (from its first tab on), of the shown page's buttons and of the
// buttons in the tabs' row, written again whenever they change.
void CMainFrame::LogRibbonGeometry()
{
    if (!m_shownText.IsOn() || !m_ribbon || !m_ribbon->IsShownOnScreen() || m_ribbon->GetPageCount() == 0)
        return;
    const auto rectText = [](const wxRect& rect) {
        return FromWx(wxString::Format("%d %d %d %d", rect.x, rect.y, rect.width, rect.height));
    };
    const int rowHeight = m_ribbon->GetPage(0)->GetPosition().y;
    int firstTab = 0;
    for (const RibbonButtonSpec& button : QuickAccessButtons())
        firstTab = std::max(firstTab, m_tabRowButtons[button.id]->GetRect().GetRight() + 1);
    const wxPoint origin = m_ribbon->GetScreenPosition();
    std::vector<std::pair<const char*, std::u16string>> lines;
    lines.emplace_back("ribbon-tabs", rectText(wxRect(origin.x + firstTab, origin.y,
                                                      m_ribbon->GetClientSize().x - firstTab, rowHeight)));
    for (const RibbonButtonRecord& record : m_ribbonButtons) {
        if (!record.bar->IsShownOnScreen())
            continue;
        wxRect rect = record.bar->GetItemRect(record.id);
        rect.SetPosition(record.bar->ClientToScreen(rect.GetPosition()));
        lines.emplace_back("ribbon-button", FromWx(wxString::Format("%d ", record.id)) + rectText(rect));
    }
    for (const auto& [id, control] : m_tabRowButtons)
        lines.emplace_back("ribbon-button", FromWx(wxString::Format("%d ", id)) + rectText(control->GetScreenRect()));
    std::u16string all;
    for (const auto& line : lines)
        all += line.second + u'\n';
    if (all == m_loggedRibbonGeometry)
        return;
    m_loggedRibbonGeometry = std::move(all);
    for (const auto& [kind, text] : lines)
        m_shownText.Write(kind, text);
}

void CMainFrame::ShowCommandMenu(int id, wxWindow* under)
{
    const CommandRow* row = m_shell.Commands().Find(id);
    if (!row || !row->menu)
        return;
    wxMenu menu;
    const std::vector<CommandMenuEntry> entries = row->menu();
    wxItemKind kind = wxITEM_NORMAL;
    if (!entries.empty()) {
        const CommandRow* itemRow = m_shell.Commands().Find(entries.front().id);
        if (itemRow && itemRow->checked)
            kind = itemRow->radio ? wxITEM_RADIO : wxITEM_CHECK;
    }
    appendMenu(menu, entries, kind);
    PopupMenu(&menu, ScreenToClient(under->ClientToScreen(wxPoint(0, under->GetSize().y))));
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
    ReleaseRibbonHighlight(event.GetBar());
    // Chosen or dismissed, the menu ends a collapsed panel's popup too.
    if (m_panelPopups->IsInPopup(event.GetBar()))
        m_panelPopups->CloseSoon();
}

void CMainFrame::OnApplicationLook(int lookId)
{
    wxBusyCursor busy;
    m_nAppLook = lookId;
    if (m_ribbon) {
        wxRibbonArtProvider* art = m_ribbon->GetArtProvider();
        const auto labels = [art](const wxColour& label, const wxColour& disabled) {
            art->SetColour(wxRIBBON_ART_BUTTON_BAR_LABEL_COLOUR, label);
            art->SetColour(wxRIBBON_ART_BUTTON_BAR_LABEL_DISABLED_COLOUR, disabled);
        };
        switch (lookId) {
        case ID_VIEW_APPLOOK_OFF_2007_BLACK:
            art->SetColourScheme(wxColour(96, 96, 104), wxColour(242, 160, 60), wxColour(70, 70, 78));
            labels(wxColour(245, 245, 245), wxColour(150, 150, 156));
            break;
        case ID_VIEW_APPLOOK_OFF_2007_SILVER:
            art->SetColourScheme(wxColour(200, 206, 214), wxColour(242, 200, 90), wxColour(150, 160, 172));
            labels(wxColour(20, 20, 24), wxColour(140, 144, 150));
            break;
        case ID_VIEW_APPLOOK_OFF_2007_AQUA:
            art->SetColourScheme(wxColour(150, 205, 205), wxColour(250, 210, 90), wxColour(90, 160, 160));
            labels(wxColour(10, 40, 40), wxColour(110, 140, 140));
            break;
        case ID_VIEW_APPLOOK_WINDOWS_7:
            art->SetColourScheme(wxColour(194, 216, 241), wxColour(255, 223, 114), wxColour(0, 0, 0));
            labels(wxColour(0, 0, 0), wxColour(140, 150, 165));
            break;
        default: // the blue look, also for ids without a look of their own
            art->SetColourScheme(wxColour(120, 165, 225), wxColour(255, 216, 107), wxColour(80, 120, 190));
            labels(wxColour(10, 30, 70), wxColour(130, 145, 170));
            break;
        }
        // The tab-row buttons draw on the tab row's colour, with its text colour.
        m_ribbon->SetBackgroundColour(art->GetColour(wxRIBBON_ART_TAB_CTRL_BACKGROUND_COLOUR));
        m_ribbon->SetForegroundColour(art->GetColour(wxRIBBON_ART_TAB_LABEL_COLOUR));
        for (const auto& [id, control] : m_tabRowButtons)
            control->Refresh();
        m_ribbon->Refresh();
    }
    Refresh();
    Update();
    platform::ConfigStore::WriteInt(RegistryKey::kWorkspace, RegistryKey::kApplicationLook, lookId);
}
