/*
 * Builds the output pane's lists and routes their events. CKXListCtrl is a virtual list whose
 * rows, optional search hits and jump marks sit side by side by index. Each change calls Refill,
 * after which the control asks OnGetItemText and OnGetItemAttr for what it draws. COutputWnd puts
 * the output, variables and find lists in a notebook and binds double clicks and context menus on
 * them. Menu events are turned back into command ids before RunMenuCommand runs them. The hot row
 * set when a context menu opens decides which row the copy and jump commands act on.
 */
#include "shell/ui/OutputPane.h"

#include "shell/core/OutputMenus.h"
#include "shell/ui/MenuIds.h"
#include "shell/ui/WxText.h"

#include "platform/profile/ProfileStore.h"
#include "support/wx/ControlKeyGuards.h"
#include "support/wx/MessageBox.h"

#include <wx/aui/auibook.h>
#include <wx/clipbrd.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/utils.h>

using namespace CommandId;

namespace {

// Width in pixels of the single column that AppendColumn creates for each text list.
constexpr int kOutputColumnWidth = 1024;
constexpr int kFindColumnWidth = 1000;

// Splits 0xRRGGBB into bytes, so 0x7F0000 gives red 127, green 0 and blue 0; the casts drop any
// bits above the lowest 24.
wxColour colourOf(uint32_t rgb)
{
    return wxColour(static_cast<unsigned char>(rgb >> 16), static_cast<unsigned char>(rgb >> 8),
                    static_cast<unsigned char>(rgb));
}

std::u16string trimmed(std::u16string_view text)
{
    // Whitespace here is the space and the control units from tab through carriage return; other
    // Unicode spaces are kept.
    const auto isSpace = [](char16_t unit) { return unit == u' ' || (unit >= u'\t' && unit <= u'\r'); };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    // Only the ends are cut: two spaces, then "a b", then a line feed gives "a b".
    return std::u16string(text);
}

} // namespace

void KeepTabEventsInside(wxAuiNotebook* notebook)
{
    // The notebook itself must still see its tab strip's events (a click on
    // a tab reaches it as a page-changing event); only the main frame, which
    // would take them for its documents' tabs, must not.
    const auto keepInside = [](wxAuiNotebookEvent& event) {
        // StopPropagation keeps the event from travelling up to the frame, while Skip still lets
        // the notebook's own default handling run.
        event.StopPropagation();
        event.Skip();
    };
    notebook->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, keepInside);
    notebook->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGING, keepInside);
}

// wxLC_VIRTUAL means the control holds no items of its own; it draws every row from m_rows through
// the OnGetItem overrides.
CKXListCtrl::CKXListCtrl(wxWindow* parent, int id, int columnWidth)
    : wxListCtrl(parent, id, wxDefaultPosition, wxDefaultSize,
                 wxLC_REPORT | wxLC_VIRTUAL | wxLC_NO_HEADER | wxLC_SINGLE_SEL | wxBORDER_NONE)
{
    IgnoreKeysWithoutVisibleRow(*this);
    AppendColumn(wxEmptyString, wxLIST_FORMAT_LEFT, columnWidth);
    // The row under the pointer: the list's own window gets the motion. A
    // context menu keeps the row it was opened on (see COutputWnd).
    for (wxWindow* child : GetChildren())
        child->Bind(wxEVT_MOTION, &CKXListCtrl::TrackHotRow, this);
}

// The event comes from a child window, so its position goes to screen coordinates first; RowAt
// then maps it into the list's client area. Skip lets the control still handle the motion.
void CKXListCtrl::TrackHotRow(wxMouseEvent& event)
{
    if (auto* source = dynamic_cast<wxWindow*>(event.GetEventObject()))
        m_hotRow = RowAt(source->ClientToScreen(event.GetPosition()));
    event.Skip();
}

// Points that are not on an item, such as blank space below the last row, and indices at or past
// m_rows.size() both give nullopt.
std::optional<std::size_t> CKXListCtrl::RowAt(const wxPoint& screenPoint) const
{
    int flags = 0;
    const long item = HitTest(ScreenToClient(screenPoint), flags);
    if (item < 0 || static_cast<std::size_t>(item) >= m_rows.size() || !(flags & wxLIST_HITTEST_ONITEM))
        return std::nullopt;
    return static_cast<std::size_t>(item);
}

std::optional<std::size_t> CKXListCtrl::SelectedRow() const
{
    // Starting from -1 finds the first selected item, which under wxLC_SINGLE_SEL is the only one;
    // it is -1 when nothing is selected.
    const long item = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (item < 0 || static_cast<std::size_t>(item) >= m_rows.size())
        return std::nullopt;
    return static_cast<std::size_t>(item);
}

// m_hits gets an empty entry so that it stays index-aligned with m_rows; a mark records the new
// row's index, so the third row added is index 2.
void CKXListCtrl::AddLine(std::u16string_view text, bool mark)
{
    m_rows.emplace_back(text);
    m_hits.emplace_back();
    if (mark)
        m_marks.Record(static_cast<int32_t>(m_rows.size() - 1));
    Refill();
}

// The hit is stored beside its formatted text, so a later jump uses the hit and never has to parse
// the row.
void CKXListCtrl::AddFindRow(const ReferenceHit& hit)
{
    m_rows.push_back(FormatFindRow(hit));
    m_hits.emplace_back(hit);
    Refill();
}

// The hot row is dropped too, because it could otherwise point past the emptied list.
void CKXListCtrl::ClearRows()
{
    m_rows.clear();
    m_hits.clear();
    m_marks.Clear();
    m_hotRow.reset();
    Refill();
}

// Gives nullptr for rows out of range and for rows added through AddLine, which store an empty
// hit.
const ReferenceHit* CKXListCtrl::HitOf(std::size_t row) const
{
    return row < m_hits.size() && m_hits[row] ? &*m_hits[row] : nullptr;
}

uint32_t CKXListCtrl::RowColour(std::size_t row) const
{
    return m_marks.ColourOf(static_cast<int32_t>(row));
}

void CKXListCtrl::Refill()
{
    // SetItemCount tells the virtual control how many rows to request; EnsureVisible then scrolls
    // to the newest row, so each append follows the end of the list.
    SetItemCount(static_cast<long>(m_rows.size()));
    if (!m_rows.empty())
        EnsureVisible(static_cast<long>(m_rows.size() - 1));
    Refresh();
}

wxString CKXListCtrl::OnGetItemText(long item, long) const
{
    // Out-of-range rows draw as empty text; the column argument is ignored because there is only
    // one column.
    if (item < 0 || static_cast<std::size_t>(item) >= m_rows.size())
        return wxString();
    return ToWx(m_rows[static_cast<std::size_t>(item)]);
}

wxItemAttr* CKXListCtrl::OnGetItemAttr(long item) const
{
    // A single mutable attribute is refilled on each call and returned by pointer. No per-row
    // object is allocated, which is why the member must be mutable in this const method.
    m_attr.SetTextColour(colourOf(RowColour(static_cast<std::size_t>(item))));
    return &m_attr;
}

COutputWnd::COutputWnd(wxWindow* parent, JumpHandler jump, std::function<std::u16string()> projectName)
    : wxPanel(parent, wxID_ANY), m_jump(std::move(jump)), m_projectName(std::move(projectName))
{
    m_tabs = new wxAuiNotebook(this, 1, wxDefaultPosition, wxDefaultSize,
                               wxAUI_NB_BOTTOM | wxAUI_NB_TAB_MOVE | wxAUI_NB_SCROLL_BUTTONS);
    // Keeps the pane's tab switches from reaching the main frame, which would treat them as
    // changes to its document tabs.
    KeepTabEventsInside(m_tabs);
    m_output = new CKXListCtrl(m_tabs, 1, kOutputColumnWidth);
    m_variables = new CKXVarListCtrl(m_tabs, 2);
    m_find = new CKXListCtrl(m_tabs, 3, kFindColumnWidth);
    m_tabs->AddPage(m_output, ToWx(kOutputTabLabel), true);
    m_tabs->AddPage(m_variables, ToWx(kVariablesTabLabel), false);
    m_tabs->AddPage(m_find, ToWx(kFindTabLabel), false);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_tabs, 1, wxEXPAND);
    SetSizer(sizer);

    // Only the two text lists can jump; the variables list gets only the context menu.
    for (CKXListCtrl* list : {m_output, m_find}) {
        list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this, list](wxListEvent& event) {
            // GetIndex is negative when the activation names no row, and such an event is ignored.
            if (event.GetIndex() >= 0)
                JumpFromRow(*list, static_cast<std::size_t>(event.GetIndex()));
            event.Skip();
        });
        list->Bind(wxEVT_CONTEXT_MENU, &COutputWnd::OnContextMenu, this);
    }
    m_variables->Bind(wxEVT_CONTEXT_MENU, &COutputWnd::OnContextMenu, this);
    // Popup items carry ids from MenuItemIdFor, so they are mapped back before being compared with
    // command ids. Unknown or disabled commands are skipped on to other handlers.
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
        if (!RunMenuCommand(CommandIdOfMenuItem(event.GetId())))
            event.Skip();
    });
}

std::u16string COutputWnd::ActiveTabLabel() const
{
    const int page = m_tabs->GetSelection();
    // GetSelection is -1 when no page is selected, and that gives an empty label.
    return page < 0 ? std::u16string() : FromWx(m_tabs->GetPageText(static_cast<size_t>(page)));
}

void COutputWnd::BeginFindList()
{
    m_find->ClearRows();
    m_tabs->SetSelection(static_cast<size_t>(m_tabs->GetPageIndex(m_find)));
}

void COutputWnd::ShowOutputList()
{
    m_tabs->SetSelection(static_cast<size_t>(m_tabs->GetPageIndex(m_output)));
}

void COutputWnd::ShowVariables(VariableListContent content)
{
    m_variables->Model().SetContent(std::move(content));
    m_variables->Refill();
    m_tabs->SetSelection(static_cast<size_t>(m_tabs->GetPageIndex(m_variables)));
}

void COutputWnd::ClearVariables()
{
    m_variables->ClearVariables();
}

std::u16string COutputWnd::GetVariableTipText(std::string_view utf8Name) const
{
    return m_variables->Model().GetVariableTipText(utf8Name);
}

bool COutputWnd::IsMenuCommandChecked(int id) const
{
    // Only the hex display item is a check item; every other id reports unchecked.
    return id == ID_VAR_HEX_DISPLAY && m_variables->Model().HexDisplay();
}

bool COutputWnd::IsMenuCommandEnabled(int id) const
{
    // Snapshots the three lists' state here; the decision itself belongs to
    // IsOutputMenuItemEnabled.
    OutputListsState state;
    state.variablesHasSelectedRow = m_variables->SelectedRow().has_value();
    state.variablesHasIntegerRow = m_variables->Model().CanToggleHexDisplay();
    state.outputHasHotRow = m_output->HotRow().has_value();
    state.outputHasRows = m_output->RowCount() > 0;
    state.findHasSelectedRow = m_find->SelectedRow().has_value();
    state.findHasRows = m_find->RowCount() > 0;
    return IsOutputMenuItemEnabled(id, state);
}

bool COutputWnd::RunMenuCommand(int id)
{
    // A disabled command returns false just like an unknown one, so the menu handler skips the
    // event.
    if (!IsMenuCommandEnabled(id))
        return false;
    switch (id) {
    case ID_OUTPUT_COPY: CopyRow(*m_output, m_output->HotRow()); return true;
    case ID_OUTPUT_SAVE: SaveOutput(); return true;
    case ID_OUTPUT_CLEAR: m_output->ClearRows(); return true;
    case ID_FIND_GOTO_REFERENCE:
        // The row the menu was opened on, else the selected one.
        if (const auto row = m_find->HotRow() ? m_find->HotRow() : m_find->SelectedRow())
            JumpFromRow(*m_find, *row);
        return true;
    // Uses the same choice as the jump above: the hot row, else the selected row.
    case ID_FIND_COPY: CopyRow(*m_find, m_find->HotRow() ? m_find->HotRow() : m_find->SelectedRow()); return true;
    case ID_FIND_CLEAR: m_find->ClearRows(); return true;
    // The copies take the row under the pointer, else the selected one.
    case ID_VAR_COPY_VALUE:
        if (const auto row = m_variables->HotRow() ? m_variables->HotRow() : m_variables->SelectedRow())
            CopyText(m_variables->Model().CopyValueText(*row));
        return true;
    case ID_VAR_COPY_ROW:
        if (const auto row = m_variables->HotRow() ? m_variables->HotRow() : m_variables->SelectedRow())
            CopyText(m_variables->Model().CopyRowText(*row));
        return true;
    case ID_VAR_HEX_DISPLAY:
        m_variables->Model().ToggleHexDisplay();
        // Redraws the rows so their values appear in the new base.
        m_variables->Refresh();
        return true;
    default: return false;
    }
}

void COutputWnd::OnContextMenu(wxContextMenuEvent& event)
{
    // The menu depends on the front tab's label, not on which list raised the event.
    const std::span<const OutputMenuItem> items = OutputMenuFor(ActiveTabLabel());
    if (items.empty())
        return;
    // The row under the pointer when the menu opens is the menu's row.
    for (CKXListCtrl* list : {m_output, m_find})
        list->SetHotRow(event.GetPosition() == wxDefaultPosition ? std::nullopt : list->RowAt(event.GetPosition()));
    // A menu opened from the keyboard arrives with wxDefaultPosition, which clears both hot rows
    // above. The find commands then fall back to the selected row.
    wxMenu menu;
    for (const OutputMenuItem& item : items) {
        // In the menu table, an id of 0 marks a separator.
        if (item.id == 0) {
            menu.AppendSeparator();
        } else if (item.id == ID_VAR_HEX_DISPLAY) {
            // Item ids come from MenuItemIdFor because command ids can lie outside the range that
            // menu item ids allow.
            wxMenuItem* entry = menu.AppendCheckItem(MenuItemIdFor(item.id), ToWx(item.label));
            entry->Enable(IsMenuCommandEnabled(item.id));
            entry->Check(IsMenuCommandChecked(item.id));
        } else {
            menu.Append(MenuItemIdFor(item.id), ToWx(item.label))->Enable(IsMenuCommandEnabled(item.id));
        }
    }
    // PopupMenu blocks until the menu closes; the chosen item then arrives as wxEVT_MENU on this
    // panel.
    PopupMenu(&menu);
}

void COutputWnd::JumpFromRow(CKXListCtrl& list, std::size_t row)
{
    // A stale row index or a missing jump handler does nothing.
    if (row >= list.RowCount() || !m_jump)
        return;
    // A find row keeps its hit; its text is read only when it has none.
    std::optional<JumpTarget> target;
    if (const ReferenceHit* hit = list.HitOf(row))
        target = JumpOfReferenceHit(*hit);
    else
        target = ParseJumpRow(list.RowText(row));
    // A row with no hit and no text that parses gives no target, and nothing happens.
    if (target)
        m_jump(*target);
}

// As Unicode text: a conversion to a code page would lose the characters
// it cannot hold.
void COutputWnd::CopyRow(const CKXListCtrl& list, std::optional<std::size_t> row)
{
    // With no row, or a row past the end, nothing is copied.
    if (!row || *row >= list.RowCount())
        return;
    // If the clipboard cannot be opened, the copy is dropped without any message.
    wxClipboardLocker locker;
    if (!locker)
        return;
    wxTheClipboard->SetData(new wxTextDataObject(ToWx(trimmed(list.RowText(*row)))));
    // Flush hands the data to the system clipboard, so it stays after the program exits.
    wxTheClipboard->Flush();
}

// The variable list's values are copied as they are shown, untrimmed.
void COutputWnd::CopyText(std::u16string_view text)
{
    wxClipboardLocker locker;
    if (!locker)
        return;
    wxTheClipboard->SetData(new wxTextDataObject(ToWx(text)));
    wxTheClipboard->Flush();
}

bool COutputWnd::SaveOutputTo(const wxString& path)
{
    // The path is converted as UTF-8 for std::filesystem, and the bytes come from
    // OutputListFileBytes over a copy of the rows. The result feeds SaveOutput's error check.
    return platform::ProfileStore::ReplaceFileAtomically(std::filesystem::path(path.ToStdString(wxConvUTF8)),
                                                         OutputListFileBytes(m_output->Rows()));
}

void COutputWnd::SaveOutput()
{
    // Without a project-name callback, the default file name is built from an empty name.
    const std::u16string project = m_projectName ? m_projectName() : std::u16string();
    wxFileDialog dialog(this, wxFileSelectorPromptStr, wxEmptyString, ToWx(DefaultOutputFileName(project)),
                        ToWx(u"KX Saved Files (*.txt)|*.txt"), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK)
        return;
    wxString path = dialog.GetPath();
    // The check ignores case, so "log.TXT" stays as it is while "log" becomes "log.txt".
    if (!path.Lower().EndsWith(".txt"))
        path += ".txt";
    if (!SaveOutputTo(path)) {
        // On failure, an error box shows the path and nothing is opened.
        ShowMessageBox(ToWx(u"无法写入文件: ") + path, ToWx(u"Lumivaret"), wxOK | wxICON_ERROR, this);
        return;
    }
    // On success, the saved file opens in the desktop's default application.
    wxLaunchDefaultApplication(path);
}
