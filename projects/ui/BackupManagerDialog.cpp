/*
 * Builds the backup manager's window: a notebook with one report list per backup page, where the
 * automatic page also carries the switch, the minutes field and, when the manager gives one, the
 * off notice. Every list action goes to the page's model first (header click, note edit,
 * selection, restore, delete), and the list is then refilled from the model's rows. The event
 * lambdas capture a Page by reference, which holds because both pages are members of the dialog.
 * The caller reads AutoRun and MinutesText once the dialog has closed.
 */
#include "projects/ui/BackupManagerDialog.h"

#include "projects/ui/ProjectMenuItemIds.h"
#include "projects/ui/ProjectWxText.h"

#include "support/controls/LabelWrap.h"
#include "support/wx/ControlKeyGuards.h"
#include "support/wx/XSuperTooltip.h"

#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <algorithm>

using namespace backupmanagerids;

namespace {

// The column index taken as the time column, which MakeListPage widens to fit a full timestamp.
constexpr int kTimeColumn = 2;
// The least dialog width, and also the base of the off notice's wrap width (620 - 40 = 580 DIP).
constexpr int kDialogWidth = 620; // DIP

std::optional<std::size_t> selectedRow(wxListCtrl* list)
{
    // With wxLC_SINGLE_SEL at most one item is selected; searching from -1 gives the first
    // selected index, or -1 when none is selected, which becomes nullopt.
    const long item = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (item < 0)
        return std::nullopt;
    return static_cast<std::size_t>(item);
}

// The list's rows window (below its header), which gets the mouse: the
// tallest child.
wxWindow* rowsWindow(wxListCtrl* list)
{
    // With no children the list itself is returned. Otherwise the header is shorter than the rows
    // area, so the tallest child wins; a strict greater-than keeps the first of equal heights.
    wxWindow* rows = list;
    int height = -1;
    for (wxWindow* child : list->GetChildren()) {
        if (child->GetSize().y > height) {
            height = child->GetSize().y;
            rows = child;
        }
    }
    return rows;
}

// The column under x (in the rows window, scrolling included); -1 for none.
int columnAt(wxListCtrl* list, long item, int x)
{
    // Returns the first column whose cell rectangle holds x, edges included; -1 when x lies past
    // every cell or no rectangle can be had.
    for (int column = 0; column < list->GetColumnCount(); ++column) {
        wxRect cell;
        if (list->GetSubItemRect(item, column, cell) && x >= cell.GetLeft() && x <= cell.GetRight())
            return column;
    }
    return -1;
}

} // namespace

BackupManagerDialog::BackupManagerDialog(wxWindow* parent, BackupManager& manager)
    : wxDialog(parent, wxID_ANY, ToWx(kBackupManagerTitle), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_manager(manager)
{
    // The pages need their models before MakeListPage, which reads Kind, ColumnTitles and Rows
    // from them.
    m_manual.model = &manager.Manual();
    m_automatic.model = &manager.Automatic();
    m_tabs = new wxNotebook(this, kTabs);
    // The manual page comes first and is the one shown.
    m_tabs->AddPage(MakeListPage(m_tabs, m_manual), ToWx(kBackupManagerTabs[0]), true);
    m_tabs->AddPage(MakeAutoPage(m_tabs), ToWx(kBackupManagerTabs[1]));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_tabs, 1, wxEXPAND | wxALL, 6);
    SetSizer(sizer);
    // Room for everything the pages hold (a cause of several lines too).
    const wxSize fits = GetBestSize();
    // At least 620 by 400 DIP, or more when the best size asks for it. For example, at 150%
    // scaling FromDIP(620) is 930 px, and a best width of 1000 px keeps 1000.
    SetSize(wxSize(std::max(FromDIP(kDialogWidth), fits.x), std::max(FromDIP(400), fits.y)));
    // Esc closes the dialog although it has no cancel button.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        // When shown modeless, Esc is skipped on instead of ending the dialog.
        if (event.GetKeyCode() == WXK_ESCAPE && IsModal())
            EndModal(wxID_CANCEL);
        else
            event.Skip();
    });
    CentreOnParent();
}

BackupManagerDialog::~BackupManagerDialog()
{
    // The tips made with new in MakeListPage are destroyed here; a page without a tip is skipped.
    for (Page* page : {&m_manual, &m_automatic}) {
        if (page->tip)
            page->tip->Destroy();
    }
}

wxWindow* BackupManagerDialog::MakeListPage(wxWindow* parent, Page& page)
{
    auto* panel = new wxPanel(parent);
    // The two lists get distinct ids: 1086 for manual and 2086 for automatic.
    const int id = page.model->Kind() == BackupKind::Manual ? kList : kList + 1000;
    page.list = new wxListCtrl(panel, id, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL);
    // The list scrolls: its rows never make the dialog taller.
    page.list->SetMinSize(page.list->FromDIP(wxSize(200, 100)));
    IgnoreKeysWithoutVisibleRow(*page.list);
    const std::vector<std::u16string> titles = page.model->ColumnTitles();
    for (std::size_t column = 0; column < titles.size(); ++column)
        page.list->AppendColumn(ToWx(titles[column]), wxLIST_FORMAT_LEFT,
                                page.list->FromDIP(page.model->ColumnWidth(static_cast<int>(column))));
    // The time must show whole whatever the font: widen its column to fit.
    const int timeWidth = page.list->GetTextExtent(wxString::FromUTF8("0000-00-00 00:00:00")).x + page.list->FromDIP(16);
    if (page.list->GetColumnWidth(kTimeColumn) < timeWidth)
        page.list->SetColumnWidth(kTimeColumn, timeWidth);
    // page.list is already set, so PageOf(kind) reaches this very page.
    FillList(page.model->Kind());

    // The model re-sorts on a header click, and the list is rebuilt in the new order.
    page.list->Bind(wxEVT_LIST_COL_CLICK, [this, &page](wxListEvent& event) {
        page.model->OnColumnClick(event.GetColumn());
        FillList(page.model->Kind());
    });
    page.list->Bind(wxEVT_CONTEXT_MENU, [this, &page](wxContextMenuEvent&) { OnContextMenu(page); });
    // Only manual rows take a note, so only the manual list handles a double click.
    if (page.model->Kind() == BackupKind::Manual) {
        page.list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this, &page](wxListEvent& event) {
            if (event.GetIndex() < 0)
                return;
            page.model->OnEditNote(static_cast<std::size_t>(event.GetIndex()));
            FillList(page.model->Kind());
        });
    }
    // The note tip follows the mouse over the rows.
    wxWindow* rows = rowsWindow(page.list);
    page.rows = rows;
    page.tip = new CXSuperTooltip();
    // InitStyle runs only when Create succeeds, but page.tip stays set either way, so OnMouse
    // still relays to it.
    if (page.tip->Create(rows))
        page.tip->InitStyle();
    // Motion refiles the tool and leaving clears tipText; the button presses only pass through to
    // the tip's RelayEvent.
    const auto relay = [this, &page](wxMouseEvent& event) { OnMouse(page, event); };
    rows->Bind(wxEVT_MOTION, relay);
    rows->Bind(wxEVT_LEFT_DOWN, relay);
    rows->Bind(wxEVT_RIGHT_DOWN, relay);
    rows->Bind(wxEVT_LEAVE_WINDOW, relay);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(page.list, 1, wxEXPAND);
    panel->SetSizer(sizer);
    return panel;
}

wxWindow* BackupManagerDialog::MakeAutoPage(wxWindow* parent)
{
    auto* panel = new wxPanel(parent);
    // The automatic list is built by the same MakeListPage, nested inside this panel above the
    // settings.
    wxWindow* list = MakeListPage(panel, m_automatic);
    m_autoRun = new wxCheckBox(panel, kAutoRunCheck, ToWx(kAutoBackupCheckLabel));
    m_autoRun->SetValue(m_manager.InitialRun());
    // Only a click is the user's choice; the value shown is not.
    m_autoRun->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
        // Any click marks the choice, even one that is toggled back, so AutoRun then reports the
        // value shown. Skip lets the checkbox event go on.
        m_autoRunClicked = true;
        event.Skip();
    });
    // The validator lets only digits be typed; the field can still be empty, and MinutesText hands
    // it back unparsed.
    m_minutes = new wxTextCtrl(panel, kMinutesEdit, ToWx(m_manager.InitialMinutes()), wxDefaultPosition,
                               wxSize(panel->FromDIP(60), -1), 0, wxTextValidator(wxFILTER_DIGITS));
    auto* settings = new wxBoxSizer(wxHORIZONTAL);
    settings->Add(m_autoRun, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 16);
    settings->Add(new wxStaticText(panel, wxID_ANY, ToWx(kAutoBackupIntervalLabel)), 0, wxALIGN_CENTER_VERTICAL);
    settings->Add(m_minutes, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 4);
    settings->Add(new wxStaticText(panel, wxID_ANY, ToWx(kAutoBackupMinutesLabel)), 0, wxALIGN_CENTER_VERTICAL);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(list, 1, wxEXPAND);
    sizer->Add(settings, 0, wxALL, 8);
    // Off for this run by an error: the switch shows off, and this says why.
    // The cause names a folder, a path without blanks: it is broken into
    // lines that fit the page, anywhere it must.
    if (const std::u16string notice = m_manager.OffNotice(); !notice.empty()) {
        m_offNotice = new wxStaticText(panel, kAutoOffNotice, wxEmptyString);
        const int width = panel->FromDIP(kDialogWidth - 40);
        // WrapLabel measures with m_offNotice's own font, so the control must exist before this
        // lambda runs. The width is 580 DIP, scaled.
        m_offNotice->SetLabelText(ToWx(WrapLabel(notice, width, [this](std::u16string_view text) {
            return m_offNotice->GetTextExtent(ToWx(text)).x;
        })));
        sizer->Add(m_offNotice, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    }
    panel->SetSizer(sizer);
    return panel;
}

wxListCtrl* BackupManagerDialog::List(BackupKind kind) const
{
    return kind == BackupKind::Manual ? m_manual.list : m_automatic.list;
}

void BackupManagerDialog::FillList(BackupKind kind)
{
    Page& page = PageOf(kind);
    // Each model row becomes the list item of the same index, which selectedRow, NoteTip and the
    // model's Select rely on. Cells beyond the list's column count are not shown.
    page.list->DeleteAllItems();
    const int columns = page.list->GetColumnCount();
    long item = 0;
    for (const BackupRow& row : page.model->Rows()) {
        page.list->InsertItem(item, ToWx(row.Cell(0)));
        for (int column = 1; column < columns; ++column)
            page.list->SetItem(item, column, ToWx(row.Cell(column)));
        ++item;
    }
}

void BackupManagerDialog::OnContextMenu(Page& page)
{
    // The model's selection is synced from the list before the menu, so HasSelection greys both
    // entries when no row is selected.
    page.model->Select(selectedRow(page.list));
    const int restoreItem = projectmenus::MenuItemId(kRestoreCommand);
    const int deleteItem = projectmenus::MenuItemId(kDeleteCommand);
    wxMenu menu;
    menu.Append(restoreItem, wxString::FromUTF8("还原"));
    menu.Append(deleteItem, wxString::FromUTF8("删除"));
    menu.Enable(restoreItem, page.model->HasSelection());
    menu.Enable(deleteItem, page.model->HasSelection());
    // A dismissed menu returns an id matching neither entry, so nothing runs.
    const int chosen = page.list->GetPopupMenuSelectionFromUser(menu);
    if (chosen == restoreItem)
        RunCommand(page.model->Kind(), kRestoreCommand);
    else if (chosen == deleteItem)
        RunCommand(page.model->Kind(), kDeleteCommand);
}

void BackupManagerDialog::RunCommand(BackupKind kind, int command)
{
    Page& page = PageOf(kind);
    // The selection is synced again because callers may invoke RunCommand directly, without the
    // menu.
    page.model->Select(selectedRow(page.list));
    if (command == kRestoreCommand) {
        // A restore lists the rows anew when its backup had gone.
        if (page.model->OnRestore())
            FillList(kind);
    } else if (command == kDeleteCommand) {
        // A delete always refills the list.
        page.model->OnDelete();
        FillList(kind);
    }
}

void BackupManagerDialog::OnMouse(Page& page, wxMouseEvent& event)
{
    // With no tip, the event is passed on untouched.
    if (!page.tip)
        return event.Skip();
    // The tool is filed anew on every move, before the tip sees the move:
    // a move inside a shown tip hides it and drops the tools, and the tip
    // of the note under the mouse shows again once the mouse rests.
    if (event.GetEventType() == wxEVT_MOTION) {
        int flags = 0;
        const long item = page.list->HitTest(event.GetPosition(), flags);
        // A column is looked up only for a hit item; a miss gives the pair (nullopt, -1).
        const int column = item >= 0 ? columnAt(page.list, item, event.GetPosition().x) : -1;
        const std::optional<std::size_t> row
            = item >= 0 ? std::optional<std::size_t>(static_cast<std::size_t>(item)) : std::nullopt;
        // An empty note means no tool is filed, so no tip can show.
        const std::u16string note = page.model->NoteTip(row, column);
        page.tip->HideTooltip();
        page.tip->RemoveAllTools();
        page.tipText = note;
        if (!note.empty()) {
            SuperTooltipInfo info = CXSuperTooltip::ProgramLook(page.rows, note);
            page.tip->AddSuperTool(info);
        }
    } else if (event.GetEventType() == wxEVT_LEAVE_WINDOW) {
        // Leaving the rows clears tipText, so TipText reports no note.
        page.tipText.clear();
    }
    // When the tip does not take the event, Skip lets the list's own mouse handling run.
    if (!page.tip->RelayEvent(event))
        event.Skip();
}

std::optional<bool> BackupManagerDialog::AutoRun() const
{
    // nullopt unless the switch was clicked during this dialog.
    return m_autoRunClicked ? std::optional<bool>(m_autoRun->GetValue()) : std::nullopt;
}

wxString BackupManagerDialog::MinutesText() const
{
    return m_minutes->GetValue();
}
